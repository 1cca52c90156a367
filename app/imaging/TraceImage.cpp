#include "imaging/TraceImage.h"

#include "canvas/EditWindow.h"
#include "context/AppContext.h"
#include "dialogs/TraceImageDialog.h"
#include "files/AutosaveKeeper.h"

#include "document/ProjectDocument.h"
#include "shapes/BitmapShape.h"
#include "shapes/GroupShape.h"
#include "shapes/path/PathShape.h"
#include "undo/UndoDeleteShapes.h"
#include "undo/UndoHistory.h"
#include "undo/UndoImportShape.h"
#include "undo/UndoSelection.h"

#include <QCoreApplication>

namespace {

// Maps the tracer's pixels (x right, y down the rows, corners on whole
// numbers) onto the image's place on the workspace, where y is up and the
// image's row 0 is its top edge.
XForm pixelsToWorkspace(const BitmapShape& image)
{
    XForm place;
    place.scale(image.width / float(image.sourceImage.width()), -image.height / float(image.sourceImage.height()));
    place.translate({-image.halfWidth, image.halfHeight});
    return place * image.GetWorldTransform();
}

bool isDocumentShape(const AppContext& context, BitmapShape* image)
{
    const EditWindow* canvas = context.canvas();
    return !(canvas && canvas->backgroundOverlay() == image);
}

} // namespace

BitmapShape* traceableSelection(const AppContext& context)
{
    const QList<Shape*>& shapes = context.selection().list.shapes;
    if (shapes.isEmpty() || shapes.first()->GetType() != ShapeKind::Bitmap)
        return nullptr;
    auto* image = static_cast<BitmapShape*>(shapes.first());
    const QImage& pixels = image->sourceImage;
    const bool usable = !pixels.isNull() && pixels.format() != QImage::Format_Invalid && pixels.width() > 0 &&
                        pixels.height() > 0 && image->width > 0.0f && image->height > 0.0f;
    return usable ? image : nullptr;
}

void traceImage(AppContext& context, BitmapShape* image)
{
    ProjectDocument* document = context.document();
    if (!image || !document)
        return;
    const AutosavePause noAutosave(context.autosave());
    TraceImageDialog dialog(context.preferences(), context.dialogParent());
    dialog.setWindowFlag(Qt::Window);
    dialog.setSourceImage(image);
    if (dialog.exec() != QDialog::Accepted)
        return;
    const QList<PathShape*> paths = dialog.takeResults();
    if (paths.isEmpty())
        return;
    auto* group = new GroupShape;
    group->SetTransform(pixelsToWorkspace(*image));
    for (PathShape* path : paths) {
        group->AddChild(path, false);
        path->invalidate(); // its bounds follow the group's transform
    }
    group->invalidate();

    const QString name = QCoreApplication::translate("MainWindow", "Trace Bitmap", "undo name for 'Trace Bitmap'");
    UndoHistory& history = context.undo();
    history.beginGroup();
    history.setGroupName(name);
    if (dialog.deleteSourceImage() && isDocumentShape(context, image))
        history.push(new UndoDeleteShapes(document, image));
    history.push(new UndoImportShape(document, group, name, false, nullptr));
    history.endGroup();
}
