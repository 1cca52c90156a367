#include "web/Base64Icon.h"

#include <QPixmap>

QIcon iconFromBase64Png(const QString& text)
{
    // Four Base64 characters carry three bytes: refuse before decoding.
    if (text.isEmpty() || text.size() / 4 * 3 > maxBase64IconBytes)
        return {};
    const auto decoded = QByteArray::fromBase64Encoding(text.toLatin1());
    if (!decoded || decoded.decoded.size() > maxBase64IconBytes)
        return {};
    QPixmap pixmap;
    if (!pixmap.loadFromData(decoded.decoded, "PNG"))
        return {};
    return QIcon(pixmap);
}
