#include "laser/transport/Connection_HTTP_Sync_Private.h"

#include "base/HttpRequestLimits.h"
#include "laser/transport/Connection_HTTP_Sync.h"

#include "base/BoundedHttpReply.h"

#include <QJsonDocument>
#include <QRandomGenerator>

#include <chrono>

namespace {
// A transfer with no data moving for this long is aborted and finishes with an error.
constexpr int kTransferTimeoutMs = 1000;

qint64 steadyMilliseconds()
{
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

// A boundary the data does not hold.
QByteArray multipartBoundary(const QByteArray& data)
{
    QByteArray boundary;
    do
        boundary = "boundary_.oOo._" + QByteArray::number(QRandomGenerator::global()->generate64(), 36);
    while (data.contains(boundary));
    return boundary;
}
} // namespace

Connection_HTTP_Sync_Private::Connection_HTTP_Sync_Private()
    : m_request(limitedHttpRequest(QUrl(), RedirectScope::SameOrigin)), m_clock(steadyMilliseconds)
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
    // Every request finishes: with its reply, an error, the transfer time-out or its deadline.
    while (!m_finished)
        m_resultReady.wait(&m_resultMutex);
    return m_result;
}

int Connection_HTTP_Sync_Private::deadlineMs(qint64 uploadBytes)
{
    using Transport = Connection_HTTP_Sync;
    return Transport::replyDeadlineMs + int(uploadBytes * 1000 / Transport::minUploadBytesPerSecond);
}

void Connection_HTTP_Sync_Private::getRequest(const QUrl& url)
{
    m_request.setUrl(url);
    setCurrentReply(new BoundedHttpReply(m_request, QByteArray(), this));
}

void Connection_HTTP_Sync_Private::postJson(const QUrl& url, const QJsonObject& object)
{
    m_request.setUrl(url);
    // On a copy: the requests after it carry no body and no type.
    QNetworkRequest request = m_request;
    request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/json"));
    const QByteArray body = QJsonDocument(object).toJson(QJsonDocument::Indented);
    setCurrentReply(new BoundedHttpReply(request, "POST", body, this), body.size());
}

// A form-data body (RFC 7578) of one part, as the toolkit's multipart object writes it.
void Connection_HTTP_Sync_Private::postFile(const QUrl& url, const QByteArray& fileName, const QByteArray& data)
{
    m_request.setUrl(url);
    const QByteArray boundary = multipartBoundary(data);
    const QByteArray body = "--" + boundary + "\r\nContent-Disposition: form-data; name=\"data\"; filename=\"" + fileName
                            + "\"\r\nContent-Type: text/plain\r\n\r\n" + data + "\r\n--" + boundary + "--\r\n";
    QNetworkRequest request = m_request;
    request.setHeader(QNetworkRequest::ContentTypeHeader, "multipart/form-data; boundary=\"" + boundary + '"');
    setCurrentReply(new BoundedHttpReply(request, "POST", body, this), data.size());
}

void Connection_HTTP_Sync_Private::deleteResource(const QUrl& url)
{
    m_request.setUrl(url);
    setCurrentReply(new BoundedHttpReply(m_request, "DELETE", QByteArray(), this));
}

void Connection_HTTP_Sync_Private::getAside(const QUrl& url, const Done& done)
{
    m_request.setUrl(url);
    QNetworkReply* reply = new BoundedHttpReply(m_request, QByteArray(), this);
    new HttpReplyCollector(*reply, deadlineMs(0), m_clock, [reply, done](HttpResult&& result) {
        reply->deleteLater();
        if (done)
            done(std::move(result));
    });
}

void Connection_HTTP_Sync_Private::setCurrentReply(QNetworkReply* reply, qint64 uploadBytes)
{
    if (m_currentReply)
        m_currentReply->deleteLater();
    m_currentReply = reply;
    new HttpReplyCollector(*reply, deadlineMs(uploadBytes), m_clock,
                           [this, reply](HttpResult&& result) { store(reply, std::move(result)); });
}

void Connection_HTTP_Sync_Private::store(QNetworkReply* reply, HttpResult&& result)
{
    if (reply != m_currentReply)
        return;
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
    // Every reply, the current one and those beside it, closes its connection as it goes.
    qDeleteAll(findChildren<QNetworkReply*>(Qt::FindDirectChildrenOnly));
}
