#include "canvas/ShapeDrawing.h"

#include "cutsettings/CutSetting.h"
#include "cutsettings/LayerRecord.h"
#include "shapes/ArrayShape.h"
#include "shapes/BitmapShape.h"
#include "shapes/GroupShape.h"
#include "shapes/path/PathShape.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

namespace {

// Inclusive, so that lines of no width or height still count.
bool touches(const Rect2& r, const QRectF& visible)
{
    return r.x <= visible.right() && r.x + r.w >= visible.left() && r.y <= visible.bottom() &&
           r.y + r.h >= visible.top();
}

// Shapes smaller than this on screen are drawn from their coarse outline.
constexpr double CoarseBelowPixels = 48.0;
constexpr int CoarseVertices = 32;

// Every subpath thinned to at most CoarseVertices points, its ends kept.
QPainterPath thinned(const QPainterPath& path)
{
    QPainterPath out;
    for (const QPolygonF& ring : path.toSubpathPolygons()) {
        const qsizetype n = ring.size();
        const qsizetype stride = std::max<qsizetype>(1, (n + CoarseVertices - 1) / CoarseVertices);
        QPolygonF kept;
        for (qsizetype i = 0; i < n; i += stride)
            kept.append(ring.at(i));
        if (n > 0 && (n - 1) % stride != 0)
            kept.append(ring.last());
        out.addPolygon(kept);
    }
    return out;
}

// Half the side of a tab marker, in pixels.
constexpr double TabMarkerRadius = 3.0;

} // namespace

// What one draw call shares with every shape it draws.
struct ShapeDrawing::Pass {
    QPainter& painter;
    QTransform view;
    QRectF visible;
    double zoom; // pixels per millimetre
    const Style& style;
};

template <typename Walk>
void ShapeDrawing::drawEach(QPainter& painter, const QTransform& view, const QRectF& visible, const Style& style,
                            Walk walk)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, style.antialias);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, style.antialias);
    Pass pass{painter, view, visible, std::hypot(view.m11(), view.m12()), style};
    walk([&](Shape* s) { drawShape(pass, s, nullptr); });
    painter.restore();
}

void ShapeDrawing::draw(QPainter& painter, const MinList& topLevel, const QTransform& view, const QRectF& visible,
                        const Style& style)
{
    // Drawn as the list is walked: each shape is then read from memory once.
    drawEach(painter, view, visible, style, [&](auto&& drawOne) {
        for (MinNode* n = topLevel.head; n; n = n->next)
            drawOne(static_cast<Shape*>(n));
    });
}

void ShapeDrawing::drawList(QPainter& painter, const QList<Shape*>& shapes, const QTransform& view,
                            const QRectF& visible, const Style& style)
{
    drawEach(painter, view, visible, style, [&](auto&& drawOne) {
        for (Shape* s : shapes)
            drawOne(s);
    });
}

void ShapeDrawing::drawShape(Pass& pass, Shape* shape, const XForm* extra)
{
    switch (shape->GetType()) {
    case ShapeKind::Group:
        for (MinNode* n = static_cast<GroupShape*>(shape)->children.head; n; n = n->next)
            drawShape(pass, static_cast<Shape*>(n), extra);
        return;
    case ShapeKind::VirtualArray:
        drawArrayCopies(pass, shape);
        return;
    default:
        break;
    }
    if (shape->IsLayerHidden())
        return;
    // Culling by bounds is exact only without an extra placement.
    if (!extra && !touches(shape->Bounds(), pass.visible))
        return;
    XForm world = shape->GetWorldTransform();
    if (extra)
        world = world * *extra;
    const QTransform toDevice = world.toQTransform() * pass.view;
    if (shape->GetType() == ShapeKind::Bitmap)
        drawBitmap(pass, static_cast<BitmapShape*>(shape), toDevice);
    else
        drawOutline(pass, shape, toDevice);
    if (pass.style.tabMarkers && shape->IsVector())
        drawTabs(pass, shape, toDevice);
}

void ShapeDrawing::drawArrayCopies(Pass& pass, Shape* shape)
{
    auto* array = static_cast<ArrayShape*>(shape);
    const QList<QList<XForm>> placements = array->Placements();
    for (int r = 0; r < placements.size(); ++r) {
        for (int c = 0; c < placements[r].size(); ++c) {
            if (r == 0 && c == 0)
                continue; // the sources themselves, drawn as ordinary shapes
            for (Shape* source : std::as_const(array->sources))
                drawShape(pass, source, &placements[r][c]);
        }
    }
}

void ShapeDrawing::drawOutline(Pass& pass, Shape* shape, const QTransform& toDevice)
{
    const ::LayerRecord* layer = shape->LayerRecord();
    QColor colour = layer && layer->color.isValid() && !pass.style.blackOnly ? layer->color : QColor(Qt::black);
    if (pass.style.flashLayer && shape->cutSetting == pass.style.flashLayer)
        colour = pass.style.flashWhite ? QColor(Qt::white) : QColor(Qt::black);
    QPen pen(colour, pass.style.penWidth);
    pen.setCosmetic(true); // the same width at every zoom
    QPainter& painter = pass.painter;
    const Rect2& b = shape->Bounds();
    if (b.w * pass.zoom < 1.0 && b.h * pass.zoom < 1.0) {
        painter.setTransform(pass.view);
        painter.setPen(pen);
        painter.drawPoint(QPointF(b.x + b.w / 2.0, b.y + b.h / 2.0));
        return;
    }
    const QPainterPath& path = outlineOf(shape, std::max(b.w, b.h) * pass.zoom < CoarseBelowPixels);
    if (path.isEmpty())
        return;
    painter.setTransform(toDevice);
    if (pass.style.filled && shape->IsFillable()) {
        QColor fill = colour;
        fill.setAlpha(96);
        painter.fillPath(path, fill);
    }
    painter.strokePath(path, pen);
}

void ShapeDrawing::drawBitmap(Pass& pass, BitmapShape* bitmap, const QTransform& toDevice)
{
    if (pass.style.flashLayer && bitmap->cutSetting == pass.style.flashLayer && !pass.style.flashBitmapsShown)
        return;
    const QImage shown = bitmap->displayImage();
    if (shown.isNull() || bitmap->width <= 0.0f || bitmap->height <= 0.0f)
        return;
    // Screen pixels per image pixel picks the preview size.
    const double scale = std::hypot(toDevice.m11(), toDevice.m12()) * bitmap->width / shown.width();
    const QPixmap& preview = bitmap->PreviewForScale(float(scale));
    QPainter& painter = pass.painter;
    // Image row 0 is the top of the picture as the user sees it.
    painter.setTransform(QTransform(1, 0, 0, -1, -bitmap->width / 2.0, bitmap->height / 2.0) * toDevice);
    painter.drawPixmap(QRectF(0.0, 0.0, bitmap->width, bitmap->height), preview, QRectF());
}

void ShapeDrawing::drawTabs(Pass& pass, Shape* shape, const QTransform& toDevice)
{
    const QList<Point2> tabs = shape->CurrentTabs(false, false);
    if (tabs.isEmpty())
        return;
    QPainter& painter = pass.painter;
    painter.setTransform(QTransform());
    painter.setPen(QPen(Qt::darkGreen, 0.0));
    painter.setBrush(Qt::NoBrush);
    for (const Point2& t : tabs) {
        const QPointF p = toDevice.map(QPointF(t.x, t.y));
        painter.drawRect(QRectF(p.x() - TabMarkerRadius, p.y() - TabMarkerRadius, 2 * TabMarkerRadius,
                                2 * TabMarkerRadius));
    }
}

const QPainterPath& ShapeDrawing::outlineOf(Shape* shape, bool coarse)
{
    static const QPainterPath none;
    PathShape* path = shape->GetPath();
    if (!path)
        return none;
    Outline& entry = outlines[path];
    if (!entry.prims.sharesItemsWith(path->prims) || !entry.verts.sharesItemsWith(path->verts) ||
        entry.prims.size() != path->prims.size()) {
        entry.prims = path->prims;
        entry.verts = path->verts;
        entry.path = path->ToPainterPath();
        entry.coarse = QPainterPath();
        entry.coarseBuilt = false;
    }
    if (!coarse)
        return entry.path;
    if (!entry.coarseBuilt) {
        entry.coarse = thinned(entry.path);
        entry.coarseBuilt = true;
    }
    return entry.coarse;
}
