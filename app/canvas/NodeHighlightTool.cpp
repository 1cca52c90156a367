#include "canvas/NodeHighlightTool.h"

#include "canvas/CanvasSettings.h"
#include "canvas/EditWindow.h"
#include "canvas/PathPick.h"

#include "document/ProjectDocument.h"
#include "shapes/path/PathShape.h"

#include <QPainter>

namespace {
// At the normal node size; the node size preference scales it.
constexpr double HighlightBoxPixels = 5.0;
} // namespace

void NodeHighlightTool::paint(QPainter& painter)
{
    const ProjectDocument* doc = canvas.document();
    if (!doc)
        return;
    painter.save();
    painter.setPen(QPen(QColor(0, 0, 160), 0));
    painter.setBrush(Qt::NoBrush);
    const double side = HighlightBoxPixels * CanvasSettings::current().nodeScale();
    const QSizeF box(side, side);
    for (Shape* shape : doc->AllShapes(false)) {
        const PathPick pick(shape);
        if (!pick.valid())
            continue;
        for (int v = 0; v < int(pick.pathShape()->verts.size()); ++v) {
            const Point2 p = pick.vertexAt(v);
            const QPointF at = canvas.mapToWidget(QPointF(p.x, p.y));
            painter.drawRect(QRectF(at - QPointF(side / 2, side / 2), box));
        }
    }
    painter.restore();
}
