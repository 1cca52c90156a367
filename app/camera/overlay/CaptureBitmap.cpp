#include "camera/overlay/CaptureBitmap.h"

#include "context/AppContext.h"
#include "context/ProjectSession.h"
#include "prefs/Preferences.h"

#include "cutsettings/LayerTables.h"
#include "device/WorkspaceExtents.h"
#include "document/ProjectDocument.h"
#include "shapes/BitmapShape.h"
#include "undo/UndoHistory.h"
#include "undo/UndoImportShape.h"

#include <QDebug>
#include <QImage>

#include <algorithm>
#include <cmath>
#include <memory>

int captureDotsPerMetre(QSize image, const Point2& bed)
{
    if (!(bed.x > 0.0f) || !(bed.y > 0.0f))
        return 0;
    const float across = float(image.width()) * 4.0f * 1000.0f / bed.x;
    const float down = float(image.height()) * 4.0f * 1000.0f / bed.y;
    return std::max(int(std::trunc(across)), int(std::trunc(down)));
}

bool addCaptureAsBitmap(AppContext& context, const QImage& image)
{
    ProjectDocument* document = context.document();
    const Point2 bed = context.project().workspace().workAreaSize;
    const int dpm = captureDotsPerMetre(image.size(), bed);
    // A bed without a size would place the picture at an infinite scale.
    if (!document || dpm <= 0) {
        qWarning().noquote() << "STREAM: CaptureImage has no bed size or project - nothing added";
        return false;
    }
    auto bitmap = std::make_unique<BitmapShape>();
    bitmap->cutSetting = layerSettingAt(currentLayerIndex(), true);
    QImage picture = image;
    picture.setDotsPerMeterX(dpm);
    picture.setDotsPerMeterY(dpm);
    if (!bitmap->SetImage(picture, true, false))
        return false;
    bitmap->updateBounds();
    const Rect2 bounds = bitmap->Bounds();
    bitmap->Translate(Point2(bed.x / 2.0f - (bounds.x + bounds.w / 2.0f), bed.y / 2.0f - (bounds.y + bounds.h / 2.0f)));
    const bool select = !context.preferences() || context.preferences()->SelectImportedShapes;
    context.undo().push(new UndoImportShape(document, bitmap.release(), captureShapeName, select, nullptr));
    document->RegisterSharedGeometry();
    return true;
}
