#include "laser/transport/WendrixConnection.h"

QString WendrixConnection::baseUrl(const QString& path) const
{
    QString url = QStringLiteral("http://%1:%2").arg(receiverAddress).arg(httpPort);
    if (!path.isEmpty())
        url += u'/' + path;
    return url;
}

void WendrixConnection::postJson()
{
    setHeaders({{QStringLiteral("Content-Type"), QStringLiteral("application/json")}});
}

void WendrixConnection::requestLink()
{
    requestKind = LinkRequest;
    postForm(baseUrl(QStringLiteral("link")), {});
}

void WendrixConnection::requestList()
{
    postJson();
    requestKind = ListRequest;
    get(baseUrl(QStringLiteral("list")));
}
