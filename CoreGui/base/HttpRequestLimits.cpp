#include "base/HttpRequestLimits.h"

#include <QNetworkReply>
#include <QUrl>

namespace {
constexpr qint64 readAheadBytes = 256 * 1024;
} // namespace

QNetworkRequest limitedHttpRequest(const QUrl& url, RedirectScope scope)
{
    QNetworkRequest request(url);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, scope == RedirectScope::SameOrigin
                                                                       ? QNetworkRequest::SameOriginRedirectPolicy
                                                                       : QNetworkRequest::NoLessSafeRedirectPolicy);
    request.setMaximumRedirectsAllowed(maxHttpRedirects);
    request.setTransferTimeout(httpTransferTimeoutMs);
    return request;
}

void limitReadAhead(QNetworkReply& reply)
{
    reply.setReadBufferSize(readAheadBytes);
}

bool collectHttpBody(QNetworkReply& reply, QByteArray& body)
{
    body += reply.read(maxHttpBodyBytes + 1 - body.size());
    const qint64 stated = reply.header(QNetworkRequest::ContentLengthHeader).toLongLong();
    if (body.size() <= maxHttpBodyBytes && stated <= maxHttpBodyBytes)
        return true;
    body.clear();
    return false;
}
