#include "base/FormEncoding.h"

QByteArray encodeFormFields(const QMap<QByteArray, QByteArray>& items)
{
    QByteArray encoded;
    for (auto it = items.cbegin(); it != items.cend(); ++it) {
        if (!encoded.isEmpty())
            encoded += '&';
        encoded += it.key().toPercentEncoding() + '=' + it.value().toPercentEncoding();
    }
    return encoded;
}
