#include "canvas/NodeHighlightTool.h"

#include "canvas/EditWindow.h"
#include "canvas/PathPick.h"

#include "document/ProjectDocument.h"
#include "shapes/path/PathShape.h"

#include <QPainter>

namespace {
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
    const QSizeF box(HighlightBoxPixels, HighlightBoxPixels);
    for (Shape* shape : doc->AllShapes(false)) {
        const PathPick pick(shape);
        if (!pick.valid())
            continue;
        for (int v = 0; v < int(pick.pathShape()->verts.size()); ++v) {
            const Point2 p = pick.vertexAt(v);
            const QPointF at = canvas.mapToWidget(QPointF(p.x, p.y));
            painter.drawRect(QRectF(at - QPointF(HighlightBoxPixels / 2, HighlightBoxPixels / 2), box));
        }
    }
    painter.restore();
}
