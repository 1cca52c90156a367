#include "canvas/PrintShapes.h"

#include "canvas/CanvasSettings.h"
#include "canvas/ShapeDrawing.h"

#include "document/ProjectDocument.h"
#include "render/ShapeImageRenderer.h"
#include "shapes/Shape.h"
#include "undo/UndoSelection.h"

#include <QPainter>
#include <QPrintPreviewDialog>
#include <QPrinter>

namespace {

constexpr double MmPerInch = 25.4;
// Printed outlines are as wide as the preference says (millimetres on paper),
// within the settings box's range; this where it holds no usable width.
constexpr double DefaultLineMm = 0.2;
constexpr double MaxLineMm = 2.0;

double printedLineMm()
{
    const double width = CanvasSettings::current().printLineWidth;
    return width >= 0.0 && width <= MaxLineMm ? width : DefaultLineMm;
}

} // namespace

void printShapesTo(QPrinter& printer, const QList<Shape*>& shapes, const Rect2& bounds, float offsetX, float offsetY,
                   PrintColours colours)
{
    if (colours == PrintColours::GreyScale)
        printer.setColorMode(QPrinter::GrayScale);
    QPainter painter(&printer);
    if (!painter.isActive())
        return;
    // Device pixels per millimetre; document y up becomes page y down.
    const double scale = printer.resolution() / MmPerInch;
    const QTransform view(scale, 0.0, 0.0, -scale, (offsetX - bounds.x) * scale,
                          (offsetY + bounds.y + bounds.h) * scale);
    ShapeDrawing::Style style;
    style.blackOnly = colours == PrintColours::BlackOnly;
    style.tabMarkers = false;
    style.penWidth = printedLineMm() * scale;
    // The preview shows the page at its own zoom: the width must scale with it.
    style.pagePen = true;
    ShapeDrawing drawing;
    const QRectF within(bounds.x, bounds.y, bounds.w, bounds.h);
    drawing.drawList(painter, shapes, view, within, style);
}

bool printShapes(QWidget* parent, const QList<Shape*>& shapes, const Rect2& bounds, float offsetX, float offsetY,
                 PrintColours colours)
{
    if (shapes.isEmpty())
        return false;
    QPrinter printer(QPrinter::HighResolution);
    QPrintPreviewDialog preview(&printer, parent);
    preview.setWindowTitle(QObject::tr("Print your design"));
    QObject::connect(&preview, &QPrintPreviewDialog::paintRequested, &preview, [&](QPrinter* target) {
        printShapesTo(*target, shapes, bounds, offsetX, offsetY, colours);
    });
    return preview.exec() == QDialog::Accepted;
}

bool printDocument(QWidget* parent, ProjectDocument* doc, bool keepColours)
{
    if (!doc)
        return false;
    QList<Shape*> shapes = selectedShapesForUndo();
    if (shapes.isEmpty()) {
        for (MinNode* n = doc->shapes.head; n; n = n->next)
            shapes.append(static_cast<Shape*>(n));
    }
    Rect2 bounds;
    shapesBounds(shapes, bounds);
    return printShapes(parent, shapes, bounds, 0.0f, 0.0f,
                       keepColours ? PrintColours::LayerColours : PrintColours::BlackOnly);
}
