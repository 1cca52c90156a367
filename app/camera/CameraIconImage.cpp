#include "camera/CameraIconImage.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QPainter>

namespace {
QString tr(const char* text)
{
    return QCoreApplication::translate("CameraDevicesDialog", text);
}
} // namespace

CameraIconImage CameraIconImage::fromFile(const QString& path)
{
    QImage image;
    if (!image.load(path))
        return {{}, tr("Failure loading icon file!")};
    return fromImage(image);
}

CameraIconImage CameraIconImage::fromImage(const QImage& image)
{
    if (image.isNull())
        return {{}, tr("Failure loading icon file!")};
    if (image.width() < minimumSide || image.height() < minimumSide)
        return {{}, tr("Icon size must be at least %1x%1 pixels.").arg(minimumSide)};
    if (image.width() > maximumSide || image.height() > maximumSide)
        return {{}, tr("Icon size must be smaller than %1x%1 pixels.").arg(maximumSide)};
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    if (!squared(image).save(&buffer, "PNG"))
        return {{}, tr("Failure loading icon file!")};
    return {QString::fromLatin1(png.toBase64()), {}};
}

QImage CameraIconImage::squared(const QImage& image)
{
    if (image.width() == image.height())
        return image;
    const int side = std::max(image.width(), image.height());
    QImage canvas(side, side, QImage::Format_ARGB32);
    canvas.fill(Qt::transparent);
    QPainter painter(&canvas);
    if (image.width() < image.height())
        painter.drawImage((image.height() - image.width()) / 2, 0, image);
    else
        painter.drawImage(0, (image.width() - image.height()) / 2, image);
    return canvas;
}
