#include "laser/transport/RequestUrl.h"

#include "base/FormEncoding.h"

namespace {
constexpr int kHttpPort = 80;

// Same scheme, host and port: a text prefix would also let
// "http://10.0.0.5.example.org/" or "http://10.0.0.5@example.org/" through.
bool sameOrigin(const QUrl& a, const QUrl& b)
{
    return a.isValid() && !a.host().isEmpty() && a.scheme() == b.scheme() && a.host() == b.host()
        && a.port(kHttpPort) == b.port(kHttpPort);
}
} // namespace

QUrl requestUrlForPath(const QByteArray& base, const QByteArray& path)
{
    const QUrl whole(QString::fromUtf8(path), QUrl::TolerantMode);
    if (sameOrigin(whole, QUrl(QString::fromUtf8(base), QUrl::TolerantMode)))
        return whole;
    return QUrl(QString::fromUtf8(base + '/' + path), QUrl::TolerantMode);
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
