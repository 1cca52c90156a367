#pragma once

#include <QNetworkRequest>
#include <QtGlobal>

class QNetworkReply;
class QUrl;

// The limits every HTTP exchange of the program keeps: bodies are capped,
// redirects never lower security and end after a few hops, and a stalled
// transfer times out. TLS errors are never ignored anywhere.
constexpr qint64 maxHttpBodyBytes = 16 * 1024 * 1024;
constexpr int maxHttpRedirects = 5;
constexpr int httpTransferTimeoutMs = 30000;
// The longest a web service's reply may take once its request is out, however it trickles in
// (BoundedHttpReply::setDeadline): 16 MiB at 140 KB/s.
constexpr int httpReplyDeadlineMs = 120000;
// The most a reply's network layer reads ahead of its reader (limitReadAhead).
constexpr qint64 httpReadAheadBytes = 256 * 1024;

// Where the network layer may follow a request's redirects.
enum class RedirectScope {
    // Web services: to any host, never from https to http.
    NoLessSafe,
    // A controller or the companion receiver: only to the same scheme, host and
    // port. The toolkit sends the request's headers (Authorization included)
    // and body again to wherever a redirect points, so a redirect elsewhere
    // fails with QNetworkReply::InsecureRedirectError instead.
    SameOrigin,
};

// A request for url with the redirect policy, redirect limit and time-out set.
QNetworkRequest limitedHttpRequest(const QUrl& url, RedirectScope scope = RedirectScope::NoLessSafe);

// Bodies are collected as they arrive: limitReadAhead, right after the reply
// is made, keeps the network layer from reading far beyond what was collected
// (unlimited, its buffers would hold a flood long after the cap); then every
// readyRead and the finish call collectHttpBody.
void limitReadAhead(QNetworkReply& reply);
// Moves what arrived into body. False once the body passed maxHttpBodyBytes or
// the reply states a larger length: body is then emptied and the caller aborts.
bool collectHttpBody(QNetworkReply& reply, QByteArray& body);
