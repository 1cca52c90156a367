#include "base/HttpRequestLimits.h"

#include <QNetworkReply>
#include <QUrl>

#include <algorithm>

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
    reply.setReadBufferSize(httpReadAheadBytes);
}

bool collectHttpBody(QNetworkReply& reply, QByteArray& body)
{
    // What arrived, up to a byte past the cap: a read of the cap's size would
    // take that much memory at every arrival, however little came.
    body += reply.read(std::min(maxHttpBodyBytes + 1 - body.size(), reply.bytesAvailable()));
    const qint64 stated = reply.header(QNetworkRequest::ContentLengthHeader).toLongLong();
    if (body.size() <= maxHttpBodyBytes && stated <= maxHttpBodyBytes)
        return true;
    body.clear();
    return false;
}
