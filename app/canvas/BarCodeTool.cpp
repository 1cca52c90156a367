#include "canvas/BarCodeTool.h"

#include "canvas/EditWindow.h"
#include "context/ProjectSession.h"

#include "prefs/Preferences.h"

#include "cutsettings/LayerTables.h"
#include "shapes/BarCodeShape.h"
#include "undo/UndoHistory.h"
#include "undo/UndoImportShape.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QPainter>

#include <algorithm>

namespace {
// Smaller drags are clicks, not barcodes.
constexpr float MinSize = 1e-3f;

BarCodeShape* newBarCode(const Point2& centre, float width)
{
    auto* barcode = new BarCodeShape;
    if (const Preferences* prefs = globalPreferences()) {
        barcode->textEval = prefs->LastBarCode_EvalType;
        barcode->variableOffset = prefs->LastBarCode_VarOffset;
        barcode->symbol = {prefs->LastBarCode_CodeType,      prefs->LastBarCode_Opt1,
                           prefs->LastBarCode_Opt2,          prefs->LastBarCode_Opt3,
                           prefs->LastBarCode_ShowText,      prefs->LastBarCode_ProcessControlChars,
                           prefs->LastBarCode_InputMode};
    }
    barcode->cutSetting = layerSettingAt(std::max(currentLayerIndex(), 0), false);
    barcode->SetTransform(XForm(centre));
    barcode->SetSize({width, width});
    return barcode;
}
} // namespace

void BarCodeTool::mousePress(const CanvasMouse& m)
{
    if (m.button != Qt::LeftButton)
        return;
    dragging = true;
    start = canvas.snapPoint(m.point(), m.modifiers);
    last = m;
}

void BarCodeTool::frame(const CanvasMouse& m, Point2& low, Point2& high) const
{
    const Point2 end = canvas.snapPoint(m.point(), m.modifiers);
    low = {std::min(start.x, end.x), std::min(start.y, end.y)};
    high = {std::max(start.x, end.x), std::max(start.y, end.y)};
}

void BarCodeTool::mouseRelease(const CanvasMouse& m)
{
    if (m.button != Qt::LeftButton || !dragging)
        return;
    dragging = false;
    Point2 low;
    Point2 high;
    frame(m, low, high);
    const float width = std::max(high.x - low.x, high.y - low.y);
    ProjectDocument* doc = canvas.document();
    if (!doc || width < MinSize)
        return;
    BarCodeShape* barcode = newBarCode((low + high) * 0.5f, width);
    //: undo name for 'Create Bar Code'
    canvas.project().undo().push(new UndoImportShape(doc, barcode, QCoreApplication::translate("MainWindow", "Create Bar Code"),
                                           true, nullptr));
    canvas.projectChanged();
    if (created)
        created(barcode);
}

bool BarCodeTool::keyPress(QKeyEvent* event)
{
    if (event->key() != Qt::Key_Escape || !dragging)
        return false;
    dragging = false;
    canvas.update();
    return true;
}

void BarCodeTool::paint(QPainter& painter)
{
    if (!dragging)
        return;
    Point2 low;
    Point2 high;
    frame(last, low, high);
    const QRectF box(canvas.mapToWidget(low), canvas.mapToWidget(high));
    painter.setPen(QPen(QColor(0, 120, 215), 0, Qt::DashLine));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(box.normalized());
}
