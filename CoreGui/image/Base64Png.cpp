#include "image/Base64Png.h"

#include <QByteArray>

QImage imageFromBase64Png(const QString& text)
{
    // The default decoding is the lenient one: it skips what is not Base64.
    const QByteArray bytes = QByteArray::fromBase64(text.toUtf8());
    QImage image;
    image.loadFromData(bytes, "PNG");
    return image;
}
