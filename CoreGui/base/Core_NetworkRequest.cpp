#include "base/Core_NetworkRequest.h"

#include <QNetworkAccessManager>
#include <QNetworkRequest>
#include <QUrl>

Core_NetworkRequest::Core_NetworkRequest(QObject* parent)
    : QObject(parent), m_manager(new QNetworkAccessManager(this))
{
}

void Core_NetworkRequest::setHeaders(const QMap<QString, QString>& headers)
{
    m_headers = headers;
}

QNetworkRequest Core_NetworkRequest::buildRequest(const QString& url) const
{
    QNetworkRequest request(QUrl(url, QUrl::TolerantMode));
    for (auto it = m_headers.cbegin(); it != m_headers.cend(); ++it)
        request.setRawHeader(it.key().toUtf8(), it.value().toUtf8());
    return request;
}

void Core_NetworkRequest::get(const QString& url)
{
    attachReply(m_manager->get(buildRequest(url)));
}

void Core_NetworkRequest::attachReply(QNetworkReply* reply)
{
    if (m_reply) {
        m_reply->disconnect(this);
        m_reply->abort();
        m_reply->deleteLater();
    }
    m_reply = reply;
    m_response.clear();
    connect(reply, &QNetworkReply::errorOccurred, this, &Core_NetworkRequest::requestError);
    connect(reply, &QNetworkReply::finished, this, [this, reply] {
        m_response = QString::fromUtf8(reply->readAll());
        reply->deleteLater();
        emit requestComplete(reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt());
    });
}
