#include "base/Core_NetworkRequest.h"

#include "base/BoundedHttpReply.h"
#include "base/FormEncoding.h"

#include <QFile>
#include <QFileInfo>
#include <QNetworkRequest>
#include <QTimer>
#include <QUrl>

Core_NetworkRequest::Core_NetworkRequest(QObject* parent) : QObject(parent) {}

Core_NetworkRequest::~Core_NetworkRequest()
{
    abandonReply();
}

void Core_NetworkRequest::setHeaders(const QMap<QString, QString>& headers)
{
    m_headers = headers;
}

QNetworkRequest Core_NetworkRequest::buildRequest(const QString& url) const
{
    QNetworkRequest request = limitedHttpRequest(QUrl(url, QUrl::TolerantMode), RedirectScope::SameOrigin);
    for (auto it = m_headers.cbegin(); it != m_headers.cend(); ++it)
        request.setRawHeader(it.key().toUtf8(), it.value().toUtf8());
    return request;
}

// A POST goes out as a form unless the headers name a content type: the
// network layer's own default, set here so that it need not warn.
static QNetworkRequest withPostContentType(QNetworkRequest request)
{
    if (!request.header(QNetworkRequest::ContentTypeHeader).isValid())
        request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/x-www-form-urlencoded"));
    return request;
}

void Core_NetworkRequest::get(const QString& url)
{
    m_response.clear();
    attachReply(send("GET", buildRequest(url)));
}

void Core_NetworkRequest::postFile(const QString& url, const QString& path)
{
    m_response.clear();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        // Posting an empty body in its place would replace the far side's
        // copy with nothing.
        failWithoutRequest(QFileInfo::exists(path) ? QNetworkReply::ContentAccessDenied
                                                   : QNetworkReply::ContentNotFoundError);
        return;
    }
    postBytes(url, file.readAll());
}

void Core_NetworkRequest::postBytes(const QString& url, const QByteArray& body)
{
    m_response.clear();
    attachReply(send("POST", withPostContentType(buildRequest(url)), body));
}

void Core_NetworkRequest::postForm(const QString& url, const QMap<QString, QString>& fields)
{
    m_response.clear();
    QMap<QByteArray, QByteArray> items;
    for (auto it = fields.cbegin(); it != fields.cend(); ++it)
        items.insert(it.key().toUtf8(), it.value().toUtf8());
    attachReply(send("POST", withPostContentType(buildRequest(url)), encodeFormFields(items)));
}

QNetworkReply* Core_NetworkRequest::send(const QByteArray& verb, const QNetworkRequest& request, const QByteArray& body)
{
    auto* reply = new BoundedHttpReply(request, verb, body, this);
    reply->setDeadline(m_deadlineMs);
    return reply;
}

void Core_NetworkRequest::attachReply(QNetworkReply* reply)
{
    abandonReply();
    ++m_requestSerial;
    m_reply = reply;
    m_body.clear();
    limitReadAhead(*reply);
    connect(reply, &QNetworkReply::readyRead, this, &Core_NetworkRequest::readyRead);
    connect(reply, &QNetworkReply::finished, this, &Core_NetworkRequest::finished);
    connect(reply, &QNetworkReply::errorOccurred, this, &Core_NetworkRequest::errorOccurred);
    // TLS errors are not connected: they are never overridden, so the reply fails.
}

void Core_NetworkRequest::abandonReply()
{
    if (!m_reply)
        return;
    m_reply->disconnect(this);
    m_reply->abort();
    m_reply->deleteLater();
    m_reply = nullptr;
}

// The failure of a request that never went out, reported from the event loop
// like a reply's, so that callers see the same order of signals.
void Core_NetworkRequest::failWithoutRequest(QNetworkReply::NetworkError error)
{
    abandonReply();
    const quint64 serial = ++m_requestSerial;
    QTimer::singleShot(0, this, [this, error, serial] {
        if (serial != m_requestSerial)
            return; // a later request replaced this one
        emit requestError(error);
        emit requestComplete(0);
    });
}

void Core_NetworkRequest::readyRead()
{
    if (m_reply && sender() == m_reply && !collectHttpBody(*m_reply, m_body))
        m_reply->abort(); // reports OperationCanceledError, then finishes
}

void Core_NetworkRequest::errorOccurred(QNetworkReply::NetworkError error)
{
    if (sender() == m_reply)
        emit requestError(error);
}

void Core_NetworkRequest::finished()
{
    QNetworkReply* reply = m_reply;
    if (!reply || sender() != reply)
        return;
    m_reply = nullptr;
    reply->deleteLater();
    m_response.clear();
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (status >= 200 && status <= 299 && reply->error() == QNetworkReply::NoError) {
        if (collectHttpBody(*reply, m_body))
            m_response = QString::fromUtf8(m_body);
        else
            emit requestError(QNetworkReply::OperationCanceledError); // the last piece passed the cap
    }
    m_body.clear();
    emit requestComplete(status);
}
