#include "render/ThumbnailRenderer.h"

#include "shapes/ArrayShape.h"
#include "shapes/BitmapShape.h"
#include "geometry/CubicBezier.h"
#include "shapes/GroupShape.h"
#include "cutsettings/LayerRecord.h"
#include "shapes/path/PathShape.h"
#include "base/RenderPreferences.h"
#include "image/DitherTables.h"
#include "image/ImageDither.h"

#include <QHash>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace {

constexpr QRgb QuantisedWhite = 0xFFF0F0F0;

QRgb quantised(QRgb c) { return (c & 0xF0F0F0) | 0xFF000000; }

QPointF toQt(const Point2& p) { return {p.x, p.y}; }

QTransform toQTransform(const XForm& x) { return QTransform(x.m11, x.m12, x.m21, x.m22, x.dx, x.dy); }

} // namespace

void ThumbnailRenderer::setSize(int w, int h)
{
    width = w;
    height = h;
    image = QImage(w, h, QImage::Format_ARGB32_Premultiplied);
    margin = 0.99f;
}

void ThumbnailRenderer::setShapes(const QList<Shape*>& list)
{
    shapes = list;
    bounds = Rect2();
    bool started = false;
    for (Shape* s : list) {
        const Rect2& b = s->Bounds();
        if (started) {
            bounds.unite(b);
        } else {
            bounds = b;
            started = true;
        }
    }
}

void ThumbnailRenderer::render(bool antialias, bool withBitmaps)
{
    if (image.isNull())
        return;
    drawBitmaps = withBitmaps;
    image.fill(Qt::white);
    centre = Point2(bounds.x + bounds.w / 2.0f, bounds.y + bounds.h / 2.0f);
    // A shape without extent on one axis is limited by the other alone.
    const double sw = bounds.w > 0.0f ? width / double(bounds.w) * margin : HUGE_VAL;
    const double sh = bounds.h > 0.0f ? height / double(bounds.h) * margin : HUGE_VAL;
    double s = std::min(sw, sh);
    if (!std::isfinite(s))
        s = 1.0;
    const double sx = deviceMirrorX() ? -s : s;
    const double sy = deviceMirrorY() ? s : -s;
    view = QTransform(sx, 0.0, 0.0, sy, width / 2.0 - sx * centre.x, height / 2.0 - sy * centre.y);

    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing, antialias);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, antialias);
    for (Shape* shape : std::as_const(shapes))
        paintShape(painter, shape);
}

void ThumbnailRenderer::paintShape(QPainter& painter, Shape* shape)
{
    switch (shape->GetType()) {
    case ShapeKind::Bitmap:
        if (drawBitmaps)
            paintBitmap(painter, static_cast<BitmapShape*>(shape));
        else
            paintOutline(painter, shape);
        return;
    case ShapeKind::Group:
        for (MinNode* n = static_cast<GroupShape*>(shape)->children.head; n; n = n->next)
            paintShape(painter, static_cast<Shape*>(n));
        return;
    case ShapeKind::VirtualArray:
        for (const auto& copy : static_cast<ArrayShape*>(shape)->MakeCopiesVector())
            paintShape(painter, copy.get());
        return;
    default:
        paintOutline(painter, shape);
    }
}

void ThumbnailRenderer::paintOutline(QPainter& painter, Shape* shape)
{
    if (shape->IsLayerHidden())
        return;
    PathShape* path = shape->GetPath();
    if (!path)
        return;
    const ::LayerRecord* layer = shape->LayerRecord();
    painter.setPen(QPen(layer && layer->color.isValid() ? layer->color : QColor(Qt::black)));
    const QTransform toImage = toQTransform(shape->GetWorldTransform()) * view;
    const int vertexCount = int(path->verts.size());
    QList<QPointF> flat;
    for (qsizetype i = 0; i < path->prims.size(); ++i) {
        const PathPrim& prim = path->prims.at(i);
        if (prim.p0 == prim.p1 || prim.p0 < 0 || prim.p1 < 0 || prim.p0 >= vertexCount || prim.p1 >= vertexCount)
            continue;
        const PathVert& a = path->verts.at(prim.p0);
        const PathVert& b = path->verts.at(prim.p1);
        const QPointF p0 = toImage.map(toQt(a.pos()));
        const QPointF p1 = toImage.map(toQt(b.pos()));
        if (!prim.isBezier()) {
            painter.drawLine(p0, p1);
            continue;
        }
        flat.clear();
        flattenBezierD(p0, toImage.map(toQt(a.c0())), toImage.map(toQt(b.c1())), p1, 0.5, flat);
        painter.drawPolyline(flat.constData(), int(flat.size()));
    }
}

void ThumbnailRenderer::paintBitmap(QPainter& painter, BitmapShape* bitmap)
{
    if (bitmap->IsLayerHidden() || !bitmap->GetPath())
        return;
    const QImage processed = bitmap->ProcessedImage();
    const QImage& pixels = processed.isNull() ? bitmap->sourceImage : processed;
    if (pixels.isNull() || pixels.dotsPerMeterX() <= 0 || pixels.dotsPerMeterY() <= 0)
        return;
    const QTransform t = toQTransform(bitmap->GetWorldTransform()) * view;
    const double scale = std::min(std::hypot(t.m11(), t.m12()) * 1000.0 / pixels.dotsPerMeterX(),
                                  std::hypot(t.m21(), t.m22()) * 1000.0 / pixels.dotsPerMeterY());
    const QTransform saved = painter.transform();
    painter.setTransform(QTransform::fromTranslate(-bitmap->width / 2.0, -bitmap->height / 2.0) * t);
    painter.drawPixmap(QRectF(0.0, 0.0, bitmap->width, bitmap->height), bitmap->PreviewForScale(float(scale)),
                       QRectF());
    painter.setTransform(saved);
}

void ThumbnailRenderer::scaleImage(int w, int h)
{
    width = w;
    height = h;
    image = image.scaled(w, h, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

void ThumbnailRenderer::ditherToMono()
{
    DitherTables tables;
    image = stuckiDither(buildDitherTables(tables, 1.0f), image.convertToFormat(QImage::Format_Grayscale8), 128);
}

int ThumbnailRenderer::reduceColors(int reservedIndex)
{
    const QImage argb = image.convertToFormat(QImage::Format_ARGB32);
    QHash<QRgb, int> indexOf;
    QList<QRgb> table;
    if (reservedIndex != -1)
        indexOf.insert(QuantisedWhite, reservedIndex);
    for (int y = 0; y < argb.height(); ++y) {
        const QRgb* row = reinterpret_cast<const QRgb*>(argb.constScanLine(y));
        for (int x = 0; x < argb.width(); ++x) {
            const QRgb q = quantised(row[x]);
            if (!indexOf.contains(q)) {
                indexOf.insert(q, int(table.size()));
                table.append(q);
            }
        }
    }
    const int found = int(table.size());
    if (reservedIndex != -1) {
        while (table.size() < reservedIndex)
            table.append(QuantisedWhite);
        table.append(QuantisedWhite);
    }
    // An indexed image holds at most 256 entries; later colours share the last.
    const int limit = int(std::min<qsizetype>(table.size(), 256));
    table.resize(limit);
    QImage out(argb.size(), QImage::Format_Indexed8);
    out.setColorTable(table);
    for (int y = 0; y < argb.height(); ++y) {
        const QRgb* row = reinterpret_cast<const QRgb*>(argb.constScanLine(y));
        uchar* dst = out.scanLine(y);
        for (int x = 0; x < argb.width(); ++x)
            dst[x] = uchar(std::min(indexOf.value(quantised(row[x])), limit - 1));
    }
    image = out;
    return found;
}

void ThumbnailRenderer::mapToPalette(const QList<QRgb>& table, int reservedIndex)
{
    const QImage argb = image.convertToFormat(QImage::Format_ARGB32);
    QHash<QRgb, int> remembered;
    if (reservedIndex != -1)
        remembered.insert(QuantisedWhite, reservedIndex);
    QImage out(argb.size(), QImage::Format_Indexed8);
    out.setColorTable(table);
    for (int y = 0; y < argb.height(); ++y) {
        const QRgb* row = reinterpret_cast<const QRgb*>(argb.constScanLine(y));
        uchar* dst = out.scanLine(y);
        for (int x = 0; x < argb.width(); ++x) {
            const QRgb q = quantised(row[x]);
            auto it = remembered.constFind(q);
            if (it == remembered.constEnd()) {
                const qsizetype i = table.indexOf(q);
                it = remembered.insert(q, i < 0 ? 0 : int(i));
            }
            dst[x] = uchar(*it);
        }
    }
    image = out;
}
