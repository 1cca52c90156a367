#include "bundles/BundleImages.h"

#include "image/Base64Png.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QImageReader>
#include <QLabel>
#include <QPixmap>

#include <algorithm>

namespace {

// The picture of the file when it is at least minimum in both directions.
QImage readPictureOfAtLeast(const QString& path, const QSize& minimum)
{
    QImageReader reader(path);
    reader.setDecideFormatFromContent(true);
    const QImage image = reader.read();
    if (image.isNull() || image.width() < minimum.width() || image.height() < minimum.height())
        return QImage();
    return image;
}

QImage acceptedOrCurrent(const QImage& accepted, const QImage& current, QLabel* preview)
{
    if (!preview)
        return accepted.isNull() ? current : accepted;
    if (accepted.isNull())
        preview->setText(QCoreApplication::translate("BundleExportDialog", "Image Too Small"));
    else
        preview->setPixmap(QPixmap::fromImage(accepted));
    return accepted.isNull() ? current : accepted;
}

} // namespace

QString imageToBase64Png(const QImage& image)
{
    if (image.isNull())
        return QString();
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return QString::fromLatin1(png.toBase64());
}

QString rescaleBase64Png(const QString& text, const QSize& box)
{
    const QImage image = imageFromBase64Png(text);
    if (image.isNull())
        return QString();
    return imageToBase64Png(image.scaled(box, Qt::KeepAspectRatio, Qt::SmoothTransformation));
}

QString imageSizeText(const QImage& image, const QString& text)
{
    if (image.isNull())
        return QString();
    const qsizetype bytes = text.isEmpty() ? imageToBase64Png(image).size() : text.size();
    return QStringLiteral("%1 x %2 pixels,  %3 bytes").arg(image.width()).arg(image.height()).arg(bytes);
}

QImage loadImageInRange(const QString& path, const QSize& minimum, const QSize& maximum, const QImage& current,
                        QLabel* preview)
{
    QImage image = readPictureOfAtLeast(path, minimum);
    if (!image.isNull())
        image = image.scaled(maximum, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    return acceptedOrCurrent(image, current, preview);
}

QImage loadSquareImageInRange(const QString& path, const QSize& minimum, const QSize& maximum,
                              const QImage& current, QLabel* preview)
{
    QImage image = readPictureOfAtLeast(path, minimum);
    if (!image.isNull()) {
        const int side = std::min({image.width(), image.height(), maximum.width()});
        image = image.scaled(side, side, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    }
    return acceptedOrCurrent(image, current, preview);
}
