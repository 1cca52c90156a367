#include "dialogs/CutSettingPictures.h"

#include "image/DitherMode.h"
#include "image/DitherTables.h"
#include "image/Halftone.h"
#include "image/ImageDither.h"
#include "widgets/PixmapLightness.h"

#include <QPainter>

namespace {
constexpr double patternScale = 0.7;
constexpr double crossHatchOpacity = 0.4;
constexpr double halftoneCellBase = 200.0;
constexpr int ditherThreshold = 128;

QString patternPath(const ScanPatternStyle& style)
{
    if (style.offset)
        return QStringLiteral(":/res/icons/offsetfill.png");
    return style.bidirectional ? QStringLiteral(":/res/icons/bidirectional_256.png")
                               : QStringLiteral(":/res/icons/unidirectional.png");
}

void drawTurned(QPainter& painter, const QPixmap& picture, QPointF centre, double scale, double degrees, bool flip)
{
    painter.save();
    painter.translate(centre);
    painter.rotate(degrees);
    painter.scale(flip ? -scale : scale, scale);
    painter.drawPixmap(QPointF(-picture.width() / 2.0, -picture.height() / 2.0), picture);
    painter.restore();
}
} // namespace

QPixmap scanPatternPicture(const ScanPatternStyle& style)
{
    QPixmap picture(patternPath(style));
    if (style.darkTheme)
        picture = invertPixmapLightness(picture);
    const QSize device = style.size * style.pixelRatio;
    QPixmap canvas(device);
    canvas.fill(style.background);
    if (picture.isNull() || picture.width() <= 0)
        return canvas;
    QPainter painter(&canvas);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const QPointF centre(device.width() / 2.0, device.height() / 2.0);
    const double scale = patternScale * std::min(device.width(), device.height()) / picture.width();
    const bool flip = style.flipped && !style.offset;
    // Screen rotation is clockwise; the pattern's angle turns the other way,
    // and a flipped work turns it back.
    const double degrees = flip ? style.angle : -style.angle;
    drawTurned(painter, picture, centre, scale, degrees, flip);
    if (style.crossHatch && !style.offset) {
        painter.setOpacity(crossHatchOpacity);
        drawTurned(painter, picture, centre, scale, degrees + (flip ? -90.0 : 90.0), flip);
    }
    painter.end();
    canvas.setDevicePixelRatio(style.pixelRatio);
    return canvas;
}

QImage ditherSampleSource(qreal pixelRatio)
{
    const QImage picture(QStringLiteral(":/res/icons/DitherPreview.png"));
    return picture
        .scaled(ditherSampleSize * pixelRatio, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
        .convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

QImage ditherSample(const QImage& source, const DitherSampleStyle& style)
{
    if (style.sliceIsBlack && style.mode == Dither_3DSlice) {
        QImage black(source.size(), QImage::Format_ARGB32_Premultiplied);
        black.fill(Qt::black);
        return black;
    }
    DitherTables tables;
    buildDitherTables(tables, 1.0f);
    const QImage grey = source.convertToFormat(QImage::Format_Grayscale8);
    const QImage result = style.mode == Dither_Halftone
                              ? runHalftone(tables, grey, float(halftoneCellBase / std::max(1.0, style.halftoneCells)),
                                            float(style.halftoneAngle))
                              : ditherImage(tables, grey, style.mode, ditherThreshold);
    return result.isNull() ? grey.convertToFormat(QImage::Format_ARGB32_Premultiplied)
                           : result.convertToFormat(QImage::Format_ARGB32_Premultiplied);
}
