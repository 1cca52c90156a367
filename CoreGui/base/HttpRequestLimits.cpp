#include "base/HttpRequestLimits.h"

#include <QUrl>

QNetworkRequest limitedHttpRequest(const QUrl& url)
{
    QNetworkRequest request(url);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    request.setMaximumRedirectsAllowed(maxHttpRedirects);
    request.setTransferTimeout(httpTransferTimeoutMs);
    return request;
}
