#include "base/HttpRequestLimits.h"

#include <QUrl>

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
