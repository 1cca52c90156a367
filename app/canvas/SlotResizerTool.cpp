#include "canvas/SlotResizerTool.h"

#include "canvas/EditWindow.h"
#include "canvas/PathPick.h"

#include "shapeops/SlotResizer.h"
#include "shapes/path/PathShape.h"

#include <QPainter>

namespace {
constexpr double SlotPenPixels = 3.0;

// The primitives of a match: a U's two sides around its middle, or every
// side of a whole rectangle.
QList<int> matchedPrimitives(const SlotMatch& match, int count)
{
    QList<int> prims;
    if (match.isRectangle) {
        for (int i = 0; i < count; ++i)
            prims.append(i);
        return prims;
    }
    for (int offset : {-1, 0, 1})
        prims.append(((match.index + offset) % count + count) % count);
    return prims;
}
} // namespace

void SlotResizerTool::setResizer(SlotResizer* model, QObject* owner)
{
    resizer = model;
    resizerOwner = owner;
    canvas.update();
}

void SlotResizerTool::paint(QPainter& painter)
{
    if (!resizer || !resizerOwner)
        return;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setPen(QPen(QColor(220, 40, 40), SlotPenPixels));
    for (const SlotMatch& match : std::as_const(resizer->matches)) {
        const PathPick pick(match.shape);
        if (!pick.valid() || pick.pathShape()->prims.isEmpty())
            continue;
        const auto& prims = pick.pathShape()->prims;
        for (int i : matchedPrimitives(match, int(prims.size()))) {
            const Point2 a = pick.vertexAt(prims.at(i).p0);
            const Point2 b = pick.vertexAt(prims.at(i).p1);
            painter.drawLine(canvas.mapToWidget(QPointF(a.x, a.y)), canvas.mapToWidget(QPointF(b.x, b.y)));
        }
    }
    painter.restore();
}
