#include "laser/transport/RequestUrl.h"

#include "base/FormEncoding.h"

QUrl requestUrlForPath(const QByteArray& base, const QByteArray& path)
{
    const QByteArray address = path.startsWith(base) ? path : base + '/' + path;
    return QUrl(QString::fromUtf8(address), QUrl::TolerantMode);
}

QUrl requestUrlWithQuery(const QByteArray& base, const QByteArray& path, const QMap<QByteArray, QByteArray>& items)
{
    QUrl url = requestUrlForPath(base, path);
    if (items.isEmpty())
        return url;
    const QByteArray query = encodeFormFields(items);
    url.setQuery(QString::fromLatin1(query), QUrl::StrictMode);
    return url;
}
