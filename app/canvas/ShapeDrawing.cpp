#include "canvas/ShapeDrawing.h"

#include "canvas/DrawItem.h"

#include "cutsettings/CutSetting.h"
#include "cutsettings/LayerRecord.h"
#include "shapes/ArrayShape.h"
#include "shapes/BitmapShape.h"
#include "shapes/GroupShape.h"
#include "shapes/path/PathShape.h"

#include <QPainter>

#include <algorithm>
#include <bit>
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

// Raw bits of floats, two to a hash word.
quint64 pairBits(float a, float b)
{
    return quint64(std::bit_cast<quint32>(a)) << 32 | std::bit_cast<quint32>(b);
}

void mixRect(ShapeDrawing::Look& look, const Rect2& r)
{
    look.mix(pairBits(r.x, r.y));
    look.mix(pairBits(r.w, r.h));
}

void mixXForm(ShapeDrawing::Look& look, const XForm& m)
{
    look.mix(pairBits(m.m11, m.m12));
    look.mix(pairBits(m.m21, m.m22));
    look.mix(pairBits(m.dx, m.dy));
}

} // namespace

// What one session shares with every shape it draws; a null painter only looks.
struct ShapeDrawing::Pass {
    QPainter* painter;
    QTransform view;
    QRectF visible;
    double zoom; // pixels per millimetre
    Style style;
    ShapeDrawing::Look* look = nullptr;
    DrawItem* item = nullptr; // what the leaf being prepared draws; null: only look

    void mix(quint64 value)
    {
        if (look)
            look->mix(value);
    }
};

ShapeDrawing::Session::Session(ShapeDrawing& owner, QPainter* painter, const QTransform& view, const QRectF& visible,
                               const Style& style)
    : drawing(owner)
    , pass(new Pass{painter, view, visible, std::hypot(view.m11(), view.m12()), style})
{
    if (!painter)
        return;
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing, style.antialias);
    painter->setRenderHint(QPainter::SmoothPixmapTransform, style.antialias);
}

ShapeDrawing::Session::~Session()
{
    if (pass->painter)
        pass->painter->restore();
}

void ShapeDrawing::Session::draw(Shape* shape, Look* look)
{
    pass->look = look;
    drawing.drawShape(*pass, shape, nullptr);
    pass->look = nullptr;
}

void ShapeDrawing::Session::prepare(Shape* leaf, const XForm* extra, Look* look, DrawItem* item)
{
    pass->look = look;
    pass->item = item;
    drawing.prepareLeaf(*pass, leaf, extra);
    pass->look = nullptr;
    pass->item = nullptr;
}

void ShapeDrawing::draw(QPainter& painter, const MinList& topLevel, const QTransform& view, const QRectF& visible,
                        const Style& style)
{
    // Drawn as the list is walked: each shape is then read from memory once.
    Session session(*this, &painter, view, visible, style);
    for (MinNode* n = topLevel.head; n; n = n->next)
        session.draw(static_cast<Shape*>(n));
}

void ShapeDrawing::drawList(QPainter& painter, const QList<Shape*>& shapes, const QTransform& view,
                            const QRectF& visible, const Style& style)
{
    Session session(*this, &painter, view, visible, style);
    for (Shape* s : shapes)
        session.draw(s);
}

void ShapeDrawing::drawShape(Pass& pass, Shape* shape, const XForm* extra)
{
    const ShapeKind kind = shape->GetType();
    switch (kind) {
    case ShapeKind::Group:
        pass.mix(quint64(kind) + 1);
        for (MinNode* n = static_cast<GroupShape*>(shape)->children.head; n; n = n->next)
            drawShape(pass, static_cast<Shape*>(n), extra);
        pass.mix(0); // the end of the children
        return;
    case ShapeKind::VirtualArray:
        pass.mix(quint64(kind) + 1);
        drawArrayCopies(pass, shape);
        return;
    default:
        break;
    }
    if (!pass.painter) {
        prepareLeaf(pass, shape, extra);
        return;
    }
    DrawItem item;
    pass.item = &item;
    prepareLeaf(pass, shape, extra);
    pass.item = nullptr;
    item.paint(*pass.painter);
}

bool ShapeDrawing::culled(const Shape& leaf, const QRectF& visible)
{
    return !touches(const_cast<Shape&>(leaf).Bounds(), visible); // the bounds are worked out when first asked
}

void ShapeDrawing::prepareLeaf(Pass& pass, Shape* shape, const XForm* extra)
{
    pass.mix(quint64(shape->GetType()) + 1);
    const bool hidden = shape->IsLayerHidden();
    pass.mix(hidden);
    if (hidden)
        return;
    // Culling by bounds is exact only without an extra placement.
    const bool culled = !extra && ShapeDrawing::culled(*shape, pass.visible);
    pass.mix(culled);
    if (culled) {
        if (pass.look)
            mixRect(*pass.look, shape->Bounds());
        return;
    }
    XForm world = shape->GetWorldTransform();
    if (extra)
        world = world * *extra;
    if (pass.look)
        mixXForm(*pass.look, world);
    const QTransform toDevice = pass.item ? world.toQTransform() * pass.view : QTransform();
    if (pass.item) {
        pass.item->world = world.toQTransform();
        pass.item->leaf = shape;
        pass.item->copy = extra != nullptr;
    }
    if (shape->GetType() == ShapeKind::Bitmap)
        prepareBitmap(pass, static_cast<BitmapShape*>(shape), toDevice);
    else
        prepareOutline(pass, shape, toDevice);
    if (pass.style.tabMarkers && shape->IsVector())
        prepareTabs(pass, shape, toDevice);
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
    pass.mix(0); // the end of the copies
}

void ShapeDrawing::prepareOutline(Pass& pass, Shape* shape, const QTransform& toDevice)
{
    const ::LayerRecord* layer = shape->LayerRecord();
    QColor colour = layer && layer->color.isValid() && !pass.style.blackOnly ? layer->color : QColor(Qt::black);
    if (pass.style.flashLayer && shape->cutSetting == pass.style.flashLayer)
        colour = pass.style.flashWhite ? QColor(Qt::white) : QColor(Qt::black);
    pass.mix(colour.rgba());
    const Rect2& b = shape->Bounds();
    const bool dot = b.w * pass.zoom < 1.0 && b.h * pass.zoom < 1.0;
    if (pass.look)
        mixRect(*pass.look, b);
    if (!dot)
        lookAtOutline(pass, shape);
    const bool fill = !dot && pass.style.filled && shape->IsFillable();
    pass.mix(fill);
    DrawItem* item = pass.item;
    if (!item)
        return;
    item->colour = colour;
    item->penWidth = pass.style.penWidth;
    item->pagePen = pass.style.pagePen;
    if (dot) {
        item->kind = DrawItem::Kind::Dot;
        item->toWidget = pass.view;
        item->dot = QPointF(b.x + b.w / 2.0, b.y + b.h / 2.0);
        return;
    }
    const QPainterPath& path = outlineOf(shape, std::max(b.w, b.h) * pass.zoom < CoarseBelowPixels);
    if (path.isEmpty())
        return;
    item->kind = DrawItem::Kind::Outline;
    item->toWidget = toDevice;
    item->outline = path;
    item->fill = fill;
}

void ShapeDrawing::lookAtOutline(Pass& pass, Shape* shape)
{
    if (!pass.look)
        return;
    const PathShape* path = shape->GetPath();
    if (!path) {
        pass.look->mix(0);
        return;
    }
    pass.look->lists = &path->prims;
    const QList<PathPrim>& prims = path->prims.items();
    const QList<PathVert>& verts = path->verts.items();
    pass.look->mix(quint64(quintptr(prims.constData())));
    pass.look->mix(quint64(prims.size()));
    pass.look->mix(quint64(quintptr(verts.constData())));
    pass.look->mix(quint64(verts.size()));
    if (pass.item) {
        pass.item->heldPrims = prims;
        pass.item->heldVerts = verts;
    }
}

void ShapeDrawing::prepareBitmap(Pass& pass, BitmapShape* bitmap, const QTransform& toDevice)
{
    const bool flashedOut =
        pass.style.flashLayer && bitmap->cutSetting == pass.style.flashLayer && !pass.style.flashBitmapsShown;
    pass.mix(flashedOut);
    if (flashedOut)
        return;
    const QImage shown = bitmap->displayImage();
    pass.mix(quint64(shown.cacheKey()));
    pass.mix(pairBits(bitmap->width, bitmap->height));
    if (shown.isNull() || bitmap->width <= 0.0f || bitmap->height <= 0.0f || !pass.item)
        return;
    // Screen pixels per image pixel picks the preview size.
    const double scale = std::hypot(toDevice.m11(), toDevice.m12()) * bitmap->width / shown.width();
    DrawItem& item = *pass.item;
    item.kind = DrawItem::Kind::Bitmap;
    item.picture = bitmap->PreviewForScale(float(scale)).toImage();
    item.pictureSize = QSizeF(bitmap->width, bitmap->height);
    // Image row 0 is the top of the picture as the user sees it.
    item.toWidget = QTransform(1, 0, 0, -1, -bitmap->width / 2.0, bitmap->height / 2.0) * toDevice;
}

void ShapeDrawing::prepareTabs(Pass& pass, Shape* shape, const QTransform& toDevice)
{
    const QList<Point2> tabs = shape->CurrentTabs(false, false);
    pass.mix(quint64(tabs.size()));
    for (const Point2& t : tabs)
        pass.mix(pairBits(t.x, t.y));
    if (!pass.item)
        return;
    for (const Point2& t : tabs)
        pass.item->tabs.append(toDevice.map(QPointF(t.x, t.y)));
}

const QPainterPath& ShapeDrawing::outlineOf(Shape* shape, bool coarse)
{
    static const QPainterPath none;
    PathShape* path = shape->GetPath();
    if (!path)
        return none;
    OutlineCache::Outline& entry = outlines.entry(path);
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
