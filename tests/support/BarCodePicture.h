#pragma once

#include "shapes/path/PathShape.h"

#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QString>

// Draws a barcode's outline black on white, y up, with a quiet zone around
// it, and writes it as a PNG the decoders (zbarimg, dmtxread) read; the path.
inline QString renderOutlineToPng(PathShape& outline, const QString& path, float pixelsPerMm = 8.0f)
{
    outline.updateBounds();
    const Rect2 b = outline.bounds;
    const int margin = 40;
    QImage image(int(b.w * pixelsPerMm) + 2 * margin, int(b.h * pixelsPerMm) + 2 * margin, QImage::Format_Grayscale8);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.translate(margin, image.height() - margin);
    painter.scale(pixelsPerMm, -pixelsPerMm);
    painter.translate(-b.x, -b.y);
    QPainterPath shape = outline.ToPainterPath();
    shape.setFillRule(Qt::WindingFill);
    painter.fillPath(outline.transform.toQTransform().map(shape), Qt::black);
    painter.end();
    image.save(path);
    return path;
}
