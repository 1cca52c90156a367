#include "laser/transport/HttpReplyCollector.h"

#include "base/HttpRequestLimits.h"

#include <QNetworkReply>

HttpReplyCollector::HttpReplyCollector(QNetworkReply& reply, int deadlineMs, Clock clock, Done done)
    : QObject(&reply), reply(reply), deadlineMs(deadlineMs), deadlineAt(clock() + deadlineMs),
      clock(std::move(clock)), done(std::move(done)), checker(this)
{
    limitReadAhead(reply);
    connect(&reply, &QNetworkReply::readyRead, this, [this] {
        collect();
        checkDeadline();
    });
    connect(&reply, &QNetworkReply::uploadProgress, this, &HttpReplyCollector::checkDeadline);
    connect(&reply, &QNetworkReply::finished, this, &HttpReplyCollector::finish);
    connect(&checker, &QTimer::timeout, this, &HttpReplyCollector::checkDeadline);
    checker.start(checkIntervalMs);
}

// A reply that states or brings more than the cap is aborted at once.
void HttpReplyCollector::collect()
{
    if (bodyTooLarge || collectHttpBody(reply, body))
        return;
    bodyTooLarge = true;
    reply.abort(); // finishes the reply
}

void HttpReplyCollector::checkDeadline()
{
    if (pastDeadline || reply.isFinished() || clock() < deadlineAt)
        return;
    pastDeadline = true;
    reply.abort();
}

void HttpReplyCollector::finish()
{
    checker.stop();
    HttpResult result;
    result.error = reply.error();
    result.errorText = reply.errorString();
    result.status = reply.attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    result.headers = reply.rawHeaderPairs();
    collect();
    if (pastDeadline) {
        result.error = QNetworkReply::TimeoutError;
        result.errorText = QStringLiteral("The controller did not finish its answer within %1 s; the request was ended")
                               .arg(deadlineMs / 1000.0);
    } else if (bodyTooLarge) {
        result.error = QNetworkReply::UnknownContentError;
        result.errorText = QStringLiteral("The reply body is larger than %1 MiB; it was refused")
                               .arg(maxHttpBodyBytes / (1024 * 1024));
    } else {
        result.body = std::move(body);
    }
    body.clear();
    if (result.error == QNetworkReply::InsecureRedirectError)
        result.errorText = QStringLiteral("The controller redirected the request to %1; only redirects on the "
                                          "controller itself are followed")
                               .arg(QString::fromLatin1(reply.rawHeader("Location")));
    if (done)
        std::exchange(done, Done())(std::move(result));
}
