#include "devices/DeviceIconFile.h"

#include <QBuffer>
#include <QImage>
#include <QImageReader>
#include <QPainter>

#include <algorithm>

namespace {
DeviceIconFile::Result checkSize(const QSize& size)
{
    // The stored picture is a square of the longer side, so that side sets
    // the floor: a 200 x 100 banner makes a good 200 x 200 icon.
    if (std::max(size.width(), size.height()) < DeviceIconFile::minimumSide)
        return DeviceIconFile::TooSmall;
    if (size.width() > DeviceIconFile::maximumSide || size.height() > DeviceIconFile::maximumSide)
        return DeviceIconFile::TooLarge;
    return DeviceIconFile::Ok;
}

QImage squared(const QImage& image)
{
    const int w = image.width();
    const int h = image.height();
    if (w == h)
        return image;
    QImage square(std::max(w, h), std::max(w, h), QImage::Format_ARGB32);
    square.fill(Qt::transparent);
    QPainter painter(&square);
    painter.drawImage(w < h ? QPoint((h - w) / 2, 0) : QPoint(0, (w - h) / 2), image);
    painter.end();
    return square;
}
} // namespace

DeviceIconFile readDeviceIconFile(const QString& path)
{
    DeviceIconFile icon;
    QImageReader reader(path);
    const QSize stated = reader.size();
    if (stated.isValid()) {
        icon.result = checkSize(stated);
        if (icon.result != DeviceIconFile::Ok)
            return icon;
    }
    const QImage image = reader.read();
    if (image.isNull()) {
        icon.result = DeviceIconFile::NotAnImage;
        return icon;
    }
    icon.result = checkSize(image.size());
    if (icon.result != DeviceIconFile::Ok)
        return icon;
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    if (!squared(image).save(&buffer, "PNG")) {
        icon.result = DeviceIconFile::NotAnImage;
        return icon;
    }
    icon.base64 = QString::fromLatin1(png.toBase64());
    return icon;
}
