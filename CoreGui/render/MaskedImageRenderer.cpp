#include "render/MaskedImageRenderer.h"

#include "shapes/BitmapShape.h"
#include "base/DebugLogFlag.h"
#include "shapes/GroupShape.h"
#include "shapes/path/PathShape.h"
#include "base/RenderPreferences.h"
#include "render/ShapeRasterizer.h"

#include <QDebug>
#include <QPainter>
#include <QPainterPath>

#include <array>

namespace {

void collectPieces(Shape* shape, QList<QPair<Shape*, XForm>>& out)
{
    if (shape->GetType() == ShapeKind::Group) {
        for (MinNode* n = static_cast<GroupShape*>(shape)->children.head; n; n = n->next)
            collectPieces(static_cast<Shape*>(n), out);
        return;
    }
    out.append({shape, shape->GetWorldTransform()});
}

} // namespace

QImage renderMaskedImage(MaskRenderContext& context, bool cropToBounds)
{
    const QImage& image = context.image;
    context.pixelWidth = float(image.width());
    context.pixelHeight = float(image.height());
    // Each axis at its own resolution: images need not have square pixels.
    const double pxPerMmX = image.dotsPerMeterX() / 1000.0;
    const double pxPerMmY = image.dotsPerMeterY() / 1000.0;
    const QTransform toLocal = context.bitmap->GetWorldTransform().toQTransform().inverted();
    context.pixelTransform = toLocal * QTransform::fromScale(pxPerMmX, pxPerMmY)
        * QTransform::fromTranslate(context.pixelWidth * 0.5, context.pixelHeight * 0.5);
    context.imageRect = Rect2(0.0f, 0.0f, context.pixelWidth, context.pixelHeight);
    const float tol = displayTolerance();
    context.flatness = tol * tol;

    const bool wide = image.format() == QImage::Format_Grayscale16 || image.format() == QImage::Format_RGBA64;
    QImage result(image.size(), wide ? QImage::Format_RGBA64 : QImage::Format_ARGB32);
    if (result.isNull()) {
        if (debugLogFlag())
            qDebug("Unable to create bitmap buffer");
        return QImage();
    }
    result.fill(QColor(255, 255, 255, 0));
    const int dotsPerMetre = int(context.dotsPerInch * 39.37008);
    result.setDotsPerMeterX(dotsPerMetre);
    result.setDotsPerMeterY(dotsPerMetre);

    context.pieces.clear();
    if (context.cropShape)
        collectPieces(context.cropShape, context.pieces);
    QPainterPath outline; // odd-even fill by default
    ShapeRasterizer rasterizer;
    rasterizer.imageRect = context.imageRect;
    rasterizer.tolSq = context.flatness;
    for (const auto& [piece, world] : std::as_const(context.pieces)) {
        if (!piece->IsClosed())
            continue;
        const PathShape* path = piece->GetPath();
        if (!path)
            continue;
        context.pieceTransform = world.toQTransform() * context.pixelTransform;
        rasterizer.shapeTransform = context.pieceTransform;
        rasterizer.addOutline(outline, *path);
    }
    {
        QPainter painter(&result);
        painter.setRenderHint(QPainter::Antialiasing, true);
        painter.setPen(Qt::NoPen);
        painter.setBrush(QBrush(image));
        painter.drawPath(outline);
    }
    if (!cropToBounds || !context.cropShape)
        return result;
    std::array<QPointF, 4> corners;
    context.cropShape->Bounds().corners(corners);
    QPolygonF mapped;
    for (const QPointF& c : corners)
        mapped.append(context.pixelTransform.map(c));
    const QRectF box = mapped.boundingRect();
    return result.copy(int(box.x()), int(box.y()), int(box.width()), int(box.height()));
}
