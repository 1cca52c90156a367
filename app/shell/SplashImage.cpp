#include "shell/SplashImage.h"

#include "device/UserDevice.h"
#include "image/Base64Png.h"

#include <QApplication>
#include <QFont>
#include <QImageReader>
#include <QJsonObject>
#include <QPainter>
#include <QPalette>

namespace {
constexpr int maxVendorHeight = 180;
constexpr int vendorCentreX = 720;
constexpr int vendorTop = 512;
// The band of the product artwork that moves up to make room for the vendor.
constexpr QRect vendorScrollArea(300, 236, 830, 274);
constexpr int vendorScroll = 100;
constexpr QRect vendorClearArea(300, 410, 830, 100);
constexpr QLine vendorRule(500, 475, 940, 475);

QImage markImage(int side)
{
    QImageReader reader(QStringLiteral(":/res/icons/Corvane.svg"));
    reader.setScaledSize(QSize(side, side));
    return reader.read();
}

// Until the artwork is in the resources: the mark and the display name.
QImage plainSplash(bool dark, const QColor& background, const QString& displayName)
{
    QImage image(splashImageSize, QImage::Format_ARGB32_Premultiplied);
    image.fill(background);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    constexpr int markSide = 200;
    const QImage mark = markImage(markSide);
    if (!mark.isNull())
        painter.drawImage(QPoint((image.width() - markSide) / 2, 140), mark);
    QFont font = QApplication::font();
    font.setPixelSize(72);
    font.setBold(true);
    painter.setFont(font);
    painter.setPen(dark ? Qt::white : Qt::black);
    painter.drawText(QRect(0, 380, image.width(), 120), Qt::AlignCenter, displayName);
    return image;
}

QImage productSplash(bool dark, const QColor& background, const QString& displayName)
{
    const QImage artwork(dark ? QStringLiteral(":/res/graphics/Corvane_Dark_Splash.png")
                              : QStringLiteral(":/res/graphics/Corvane_Light_Splash.png"));
    if (artwork.isNull())
        return plainSplash(dark, background, displayName);
    if (!dark)
        return artwork;
    QImage image(artwork.size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(background);
    QPainter(&image).drawImage(QPoint(0, 0), artwork);
    return image;
}

void addVendorGraphic(QImage& image, bool dark, const QColor& background, const QImage& vendor)
{
    QPainter painter(&image);
    painter.drawImage(vendorScrollArea.topLeft() - QPoint(0, vendorScroll), image.copy(vendorScrollArea));
    painter.fillRect(vendorClearArea, background);
    painter.setPen(dark ? Qt::white : Qt::black);
    painter.drawLine(vendorRule);
    const QRect place = vendorGraphicRect(vendor.size());
    const QImage scaled = place.size() == vendor.size()
                              ? vendor
                              : vendor.scaled(place.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    painter.drawImage(place.topLeft(), scaled);
}
} // namespace

QImage composeSplashImage(bool dark, const QColor& background, const QString& displayName, const QImage& vendor)
{
    const QColor fill = dark ? background : QColor(Qt::white);
    QImage image = productSplash(dark, fill, displayName);
    if (vendor.width() > 0)
        addVendorGraphic(image, dark, fill, vendor);
    return image;
}

QRect vendorGraphicRect(const QSize& vendorSize)
{
    QSize size = vendorSize;
    if (size.height() > maxVendorHeight)
        size = QSize(int(float(maxVendorHeight) / float(size.height()) * float(size.width())), maxVendorHeight);
    return QRect(QPoint(vendorCentreX - size.width() / 2, vendorTop), size);
}

QImage vendorSplashGraphic(const QList<UserDevice*>& devices)
{
    for (const UserDevice* device : devices) {
        if (!device)
            continue;
        const QJsonValue picture =
            device->Settings.value(QStringLiteral("VendorInfo")).toObject().value(QStringLiteral("device_png"));
        if (const QImage image = imageFromBase64Png(picture.toString()); !image.isNull())
            return image;
    }
    return QImage();
}
