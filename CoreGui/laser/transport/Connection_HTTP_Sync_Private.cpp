#include "laser/transport/Connection_HTTP_Sync_Private.h"

#include "base/HttpRequestLimits.h"

#include <QHttpMultiPart>
#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QNetworkReply>

namespace {
// A transfer with no data moving for this long is aborted and finishes with an error.
constexpr int kTransferTimeoutMs = 1000;
} // namespace

Connection_HTTP_Sync_Private::Connection_HTTP_Sync_Private()
    : m_request(limitedHttpRequest(QUrl(), RedirectScope::SameOrigin))
{
    m_request.setTransferTimeout(kTransferTimeoutMs);
}

Connection_HTTP_Sync_Private::~Connection_HTTP_Sync_Private() = default;

void Connection_HTTP_Sync_Private::prepareForRequest()
{
    QMutexLocker lock(&m_resultMutex);
    m_finished = false;
    m_result = {};
}

HttpResult Connection_HTTP_Sync_Private::waitForResult()
{
    QMutexLocker lock(&m_resultMutex);
    // Every request finishes: with its reply, an error, or the transfer time-out.
    while (!m_finished)
        m_resultReady.wait(&m_resultMutex);
    return m_result;
}

QNetworkAccessManager& Connection_HTTP_Sync_Private::manager()
{
    if (!m_manager)
        m_manager = std::make_unique<QNetworkAccessManager>();
    return *m_manager;
}

void Connection_HTTP_Sync_Private::getRequest(const QUrl& url)
{
    m_request.setUrl(url);
    setCurrentReply(manager().get(m_request));
}

void Connection_HTTP_Sync_Private::postJson(const QUrl& url, const QJsonObject& object)
{
    m_request.setUrl(url);
    m_request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/json"));
    setCurrentReply(manager().post(m_request, QJsonDocument(object).toJson(QJsonDocument::Indented)));
}

void Connection_HTTP_Sync_Private::postFile(const QUrl& url, const QByteArray& fileName, const QByteArray& data)
{
    m_request.setUrl(url);
    auto* multiPart = new QHttpMultiPart(QHttpMultiPart::FormDataType);
    QHttpPart part;
    part.setHeader(QNetworkRequest::ContentDispositionHeader,
                   QByteArray("form-data; name=\"data\"; filename=\"") + fileName + '"');
    part.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("text/plain"));
    part.setBody(data);
    multiPart->append(part);
    QNetworkReply* reply = manager().post(m_request, multiPart);
    multiPart->setParent(reply);
    setCurrentReply(reply);
}

void Connection_HTTP_Sync_Private::deleteResource(const QUrl& url)
{
    m_request.setUrl(url);
    setCurrentReply(manager().deleteResource(m_request));
}

void Connection_HTTP_Sync_Private::setCurrentReply(QNetworkReply* reply)
{
    if (m_currentReply)
        m_currentReply->deleteLater();
    m_currentReply = reply;
    m_body.clear();
    m_bodyTooLarge = false;
    limitReadAhead(*reply);
    connect(reply, &QNetworkReply::readyRead, this, [this, reply] { collectBody(reply); });
    connect(reply, &QNetworkReply::finished, this, [this, reply] { finish(reply); });
}

// A reply that states or brings more than the cap is aborted at once.
void Connection_HTTP_Sync_Private::collectBody(QNetworkReply* reply)
{
    if (reply != m_currentReply || m_bodyTooLarge || collectHttpBody(*reply, m_body))
        return;
    m_bodyTooLarge = true;
    reply->abort(); // finishes the reply
}

void Connection_HTTP_Sync_Private::finish(QNetworkReply* reply)
{
    if (reply != m_currentReply)
        return;
    HttpResult result;
    result.error = reply->error();
    result.errorText = reply->errorString();
    result.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    result.headers = reply->rawHeaderPairs();
    collectBody(reply);
    if (m_bodyTooLarge) {
        result.error = QNetworkReply::UnknownContentError;
        result.errorText = QStringLiteral("The reply body is larger than %1 MiB; it was refused")
                               .arg(maxHttpBodyBytes / (1024 * 1024));
    } else {
        result.body = std::move(m_body);
    }
    m_body.clear();
    if (result.error == QNetworkReply::InsecureRedirectError)
        result.errorText = QStringLiteral("The controller redirected the request to %1; only redirects on the "
                                          "controller itself are followed")
                               .arg(QString::fromLatin1(reply->rawHeader("Location")));
    QMutexLocker lock(&m_resultMutex);
    m_result = std::move(result);
    m_finished = true;
    m_resultReady.wakeAll();
}

void Connection_HTTP_Sync_Private::abort()
{
    if (m_currentReply)
        m_currentReply->abort();
}

void Connection_HTTP_Sync_Private::shutdown()
{
    if (m_currentReply) {
        m_currentReply->abort();
        delete m_currentReply;
    }
    m_manager.reset();
}
