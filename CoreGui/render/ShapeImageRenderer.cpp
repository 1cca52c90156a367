#include "render/ShapeImageRenderer.h"

#include "shapes/ArrayShape.h"
#include "shapes/BarCodeShape.h"
#include "shapes/BitmapShape.h"
#include "base/CriticalMessage.h"
#include "cutsettings/CutSetting.h"
#include "cutsettings/LayerTables.h"
#include "shapes/GroupShape.h"
#include "shapes/path/PathShape.h"
#include "render/ShapeRasterizer.h"

#include <QBuffer>
#include <QDebug>
#include <QCoreApplication>
#include <QHash>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <memory>
#include <optional>
#include <utility>

Rect2& shapesBounds(const QList<Shape*>& shapes, Rect2& out)
{
    for (qsizetype i = 0; i < shapes.size(); ++i) {
        if (i == 0)
            out = shapes[i]->Bounds();
        else
            out.unite(shapes[i]->Bounds());
    }
    return out;
}

namespace {
// One shape to draw with the world transform it is drawn at (array copies
// draw their sources at the copies' places).
struct Placed {
    Shape* shape;
    XForm world;
    CutSetting* layer; // a barcode's logo has a layer of its own
};

class Painter
{
public:
    Painter(ShapeImageRenderer& settings, ShapeRasterizer& raster, QPainter& painter)
        : settings(settings), raster(raster), painter(painter)
    {
    }

    // Groups entered, array copies placed, then each leaf handed to visit
    // (barcode logos follow their barcode).
    template <typename Visit>
    void walk(const QList<Shape*>& shapes, const QList<Shape*>& listed, const XForm* extra, Visit visit)
    {
        for (Shape* shape : shapes) {
            const XForm world = extra ? shape->GetWorldTransform() * *extra : shape->GetWorldTransform();
            switch (shape->GetType()) {
            case ShapeKind::Group:
                walk(static_cast<GroupShape*>(shape)->FlattenChildren(), listed, extra, visit);
                break;
            case ShapeKind::VirtualArray:
                walkArray(static_cast<ArrayShape*>(shape), listed, visit);
                break;
            default:
                visit(Placed{shape, world, shape->cutSetting});
                if (shape->GetType() == ShapeKind::BarCode) {
                    auto* barcode = static_cast<BarCodeShape*>(shape);
                    if (PathShape* logo = barcode->logoPath())
                        visit(Placed{logo, logo->transform * world, barcode->logoCutSetting()});
                }
            }
        }
    }

    // Each copy but the first draws those sources that are listed themselves
    // (the sources are drawn as members of the list).
    template <typename Visit>
    void walkArray(ArrayShape* array, const QList<Shape*>& listed, Visit visit)
    {
        QList<Shape*> sources;
        for (Shape* source : array->sources) {
            if (listed.contains(source))
                sources.append(source);
        }
        bool first = true;
        for (const QList<XForm>& row : array->Placements()) {
            for (const XForm& cell : row) {
                if (!std::exchange(first, false))
                    walk(sources, listed, &cell, visit);
            }
        }
    }

    QColor penColour(const CutSetting* layer) const
    {
        if (settings.useLayerColours && layer && layer->layer && layer->layer->color.isValid())
            return layer->layer->color;
        return settings.colour;
    }

    // The outline in pixels.
    QPainterPath outlineOf(const Placed& p)
    {
        QPainterPath path;
        PathShape* outline = p.shape->GetPath();
        if (!outline)
            return path;
        raster.shapeTransform = p.world.toQTransform() * raster.viewTransform;
        raster.addOutline(path, *outline);
        return path;
    }

    void stroke(const Placed& p)
    {
        const CutSetting* layer = p.layer;
        if (layer && layer->hide)
            return;
        const QPainterPath path = outlineOf(p);
        if (path.isEmpty())
            return;
        painter.setPen(penOf(layer ? penColour(layer) : QColor(255, 255, 0, 255)));
        painter.setBrush(Qt::NoBrush);
        painter.drawPath(path);
    }

    // A pen of the colour: the last one made while the colour stays (shapes
    // of one layer follow each other), so that each outline makes none.
    const QPen& penOf(const QColor& colour)
    {
        if (!pen || pen->color() != colour)
            pen.emplace(colour);
        return *pen;
    }

    // The image's pixel (0, 0) at the shape's top-left corner (document y up).
    void drawBitmap(const Placed& p)
    {
        auto* bitmap = static_cast<BitmapShape*>(p.shape);
        if (bitmap->sourceImage.isNull() || bitmap->IsLayerHidden())
            return;
        QImage image = bitmap->ProcessedImage();
        if (image.isNull())
            image = bitmap->sourceImage;
        const QTransform imageToLocal(bitmap->width / image.width(), 0, 0, -bitmap->height / image.height(),
                                      -bitmap->halfWidth, bitmap->halfHeight);
        painter.save();
        painter.setTransform(imageToLocal * p.world.toQTransform() * raster.viewTransform);
        painter.setOpacity(1.0);
        painter.drawImage(QPointF(0, 0), image);
        painter.restore();
    }

    void drawOutlines(const QList<Shape*>& shapes)
    {
        walk(shapes, shapes, nullptr, [this](const Placed& p) {
            if (p.shape->GetType() == ShapeKind::Bitmap)
                drawBitmap(p);
            else
                stroke(p);
        });
    }

    void drawByLayers(const QList<Shape*>& shapes)
    {
        QHash<CutSetting*, QList<Placed>> byLayer;
        QList<CutSetting*> layers; // in the order first seen
        walk(shapes, shapes, nullptr, [&](const Placed& p) {
            if (!p.layer) {
                settings.missingLayer = true;
                return;
            }
            if (!byLayer.contains(p.layer))
                layers.append(p.layer);
            byLayer[p.layer].append(p);
        });
        // Cut order; layers of equal priority each drawn, in the order seen.
        std::stable_sort(layers.begin(), layers.end(),
                         [](const CutSetting* a, const CutSetting* b) { return a->priority < b->priority; });
        for (CutSetting* layer : std::as_const(layers))
            drawLayer(layer, byLayer.value(layer));
        if (settings.missingLayer)
            showCriticalMessage(QCoreApplication::translate("ShapeImageRenderer", "Convert to bitmap Error"),
                                QCoreApplication::translate("ShapeImageRenderer",
                                                            "Shape must be assigned to a layer to convert properly"));
    }

    void drawLayer(CutSetting* layer, const QList<Placed>& placed)
    {
        if (layer->hide)
            return;
        const bool scans = layer->HasScan();
        if ((settings.renderMode == 1 && !layer->IsImage()) || scans) {
            QPainterPath area;
            area.setFillRule(Qt::OddEvenFill);
            for (const Placed& p : placed) {
                if (p.shape->IsClosed())
                    area.addPath(outlineOf(p));
            }
            painter.fillPath(area, penColour(layer));
            if (scans) {
                for (const Placed& p : placed)
                    stroke(p);
            }
        }
        if (settings.renderMode != 1 && layer->HasLine()) {
            for (const Placed& p : placed)
                stroke(p);
        }
        if (layer->IsImage()) {
            for (const Placed& p : placed) {
                if (p.shape->GetType() == ShapeKind::Bitmap)
                    drawBitmap(p);
            }
        }
    }

private:
    ShapeImageRenderer& settings;
    ShapeRasterizer& raster;
    QPainter& painter;
    std::optional<QPen> pen;
};
} // namespace

QImage renderShapesToImage(ShapeImageRenderer& renderer, const QList<Shape*>& shapes)
{
    renderer.bounds = {};
    shapesBounds(shapes, renderer.bounds);
    ShapeRasterizer raster;
    raster.dpi = renderer.dpi;
    raster.setRenderArea(renderer.bounds);
    renderer.areaRect = raster.areaRect;
    const qint64 pixels = qint64(raster.pixelWidth) * qint64(raster.pixelHeight);
    QImage image;
    if (pixels > 0)
        image = QImage(int(raster.pixelWidth), int(raster.pixelHeight),
                       pixels > 0x1000000 ? QImage::Format_ARGB4444_Premultiplied : QImage::Format_ARGB32);
    if (image.isNull()) {
        qDebug() << "Unable to create bitmap buffer";
        return {};
    }
    image.fill(QColor(255, 255, 255, 0));
    const int dotsPerMetre = int(renderer.dpi * 39.37008);
    image.setDotsPerMeterX(dotsPerMetre);
    image.setDotsPerMeterY(dotsPerMetre);
    renderer.missingLayer = false;
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    Painter draw(renderer, raster, painter);
    if (renderer.renderMode == 0)
        draw.drawOutlines(shapes);
    else
        draw.drawByLayers(shapes);
    return image;
}

BitmapShape* shapesToBitmapShape(ShapeImageRenderer& renderer, const QList<Shape*>& shapes, int layerIndex)
{
    const QImage image = renderShapesToImage(renderer, shapes);
    if (image.isNull())
        return nullptr;
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    if (!image.save(&buffer, "PNG"))
        return nullptr;
    auto bitmap = std::make_unique<BitmapShape>();
    bitmap->cutSetting = layerSettingAt(layerIndex, true);
    bitmap->SetPrivateImage(false, false);
    if (!bitmap->LoadImageData(png, false))
        return nullptr;
    // The image covers the render area, which may exceed the shapes' bounds
    // by part of a pixel: its corner goes to the area's corner.
    const Rect2 placed = bitmap->Bounds();
    bitmap->Translate({renderer.areaRect.x - placed.x, renderer.areaRect.y - placed.y});
    return bitmap.release();
}
