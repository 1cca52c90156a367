#include "canvas/ScissorsTool.h"

#include "canvas/EditWindow.h"
#include "canvas/PathPick.h"

#include "document/ProjectDocument.h"
#include "geometry/CubicBezier.h"
#include "shapes/path/PathShape.h"
#include "undo/TrimPathCommand.h"

#include <QCoreApplication>
#include <QPainter>

namespace {

// A path this many pixels from the pointer is under it.
constexpr double PickTolerancePixels = 5.0;

QString trimHint()
{
    return QCoreApplication::translate("ScissorsTool",
                                       "Hold Ctrl to prevent auto-join, hold Shift to move trimming to selected layer.");
}

// The piece of primitive prim from t0 to t1, appended to out in document coordinates.
void appendPiece(QPainterPath& out, const PathPick& path, int prim, float t0, float t1)
{
    const PathPrim& p = path.pathShape()->prims.at(prim);
    const Point2 a = path.vertexAt(p.p0);
    const Point2 b = path.vertexAt(p.p1);
    if (!p.isBezier()) {
        const Point2 s = lerpPoint(a, b, t0);
        const Point2 e = lerpPoint(a, b, t1);
        if (out.isEmpty())
            out.moveTo(s.x, s.y);
        out.lineTo(e.x, e.y);
        return;
    }
    const CubicBezier whole{a, path.controlAt(p.p0, PathPick::Control::Outgoing),
                            path.controlAt(p.p1, PathPick::Control::Incoming), b};
    const CubicBezier piece = whole.subCurve(t0, t1);
    if (out.isEmpty())
        out.moveTo(piece.p0.x, piece.p0.y);
    out.cubicTo(piece.c0.x, piece.c0.y, piece.c1.x, piece.c1.y, piece.p1.x, piece.p1.y);
}

// The stretch from cut 1 to cut 2 along the chain, around a closed subpath's
// start where cut 2 lies before cut 1.
QPainterPath stretchOf(const SegmentPick& pick)
{
    QPainterPath out;
    const PathPick path(pick.shape);
    const int n = int(pick.chain.size());
    if (!path.valid() || n == 0 || pick.cut1Pos < 0 || pick.cut2Pos < 0)
        return out;
    int pos = pick.cut1Pos;
    float t0 = pick.cut1T;
    for (int step = 0; step <= n; ++step) {
        const bool ends = pos == pick.cut2Pos && (step > 0 || pick.cut2T > t0);
        appendPiece(out, path, pick.chain.at(pos), t0, ends ? pick.cut2T : 1.0f);
        if (ends)
            break;
        pos = (pos + 1) % n;
        t0 = 0.0f;
    }
    return out;
}

} // namespace

bool ScissorsTool::pickAt(const CanvasMouse& m)
{
    clearPick();
    ProjectDocument* doc = canvas.document();
    if (!doc)
        return false;
    const float tolerance = float(PickTolerancePixels / canvas.zoom());
    QList<Shape*> hits;
    doc->ShapesAtPoint(m.point(), tolerance, hits, false, true);
    if (hits.isEmpty())
        return false;
    Shape* shape = hits.first();
    if (shape->GetType() == ShapeKind::Group) {
        status = QCoreApplication::translate("ScissorsTool", "Indicated shape is grouped - Ungroup first to trim");
        return false;
    }
    const PathPick path(shape);
    if (!path.valid())
        return false;
    const PathPick::OnPrimitive on = path.primitiveNear(m.point(), tolerance);
    if (on.prim < 0 || !pickSegment(pick, *doc, shape, on.prim, on.t))
        return false;
    if (pick.isWholePath()) {
        pick.reset();
        return false;
    }
    stretch = stretchOf(pick);
    return true;
}

void ScissorsTool::clearPick()
{
    pick.reset();
    stretch = QPainterPath();
    status = trimHint();
}

void ScissorsTool::mouseMove(const CanvasMouse& m)
{
    if (!pressed)
        pickAt(m);
}

void ScissorsTool::mousePress(const CanvasMouse& m)
{
    if (m.button == Qt::LeftButton)
        pressed = true;
}

void ScissorsTool::mouseRelease(const CanvasMouse& m)
{
    if (m.button != Qt::LeftButton || !pressed)
        return;
    pressed = false;
    ProjectDocument* doc = canvas.document();
    if (!doc || !pickAt(m))
        return;
    applySegmentPick(pick, *doc, !m.control(), m.shift());
    clearPick();
    canvas.forgetShapes();
    canvas.projectChanged();
}

void ScissorsTool::paint(QPainter& painter)
{
    if (stretch.isEmpty())
        return;
    painter.save();
    painter.setPen(QPen(QColor(255, 0, 0), 3));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(canvas.viewTransform().map(stretch));
    painter.restore();
}
