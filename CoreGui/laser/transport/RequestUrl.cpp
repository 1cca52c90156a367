#include "laser/transport/RequestUrl.h"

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
    // Built by hand: the toolkit's query class leaves "+" and other
    // sub-delimiters literal, which servers read as a space or as structure.
    QByteArray query;
    for (auto it = items.cbegin(); it != items.cend(); ++it) {
        if (!query.isEmpty())
            query += '&';
        query += it.key().toPercentEncoding() + '=' + it.value().toPercentEncoding();
    }
    url.setQuery(QString::fromLatin1(query), QUrl::StrictMode);
    return url;
}
