#pragma once

#include <QNetworkRequest>
#include <QtGlobal>

class QUrl;

// The limits every HTTP exchange of the program keeps: bodies are capped,
// redirects never go from https to http and end after a few hops, and a
// stalled transfer times out. TLS errors are never ignored anywhere.
constexpr qint64 maxHttpBodyBytes = 16 * 1024 * 1024;
constexpr int maxHttpRedirects = 5;
constexpr int httpTransferTimeoutMs = 30000;

// A request for url with the redirect policy, redirect limit and time-out set.
QNetworkRequest limitedHttpRequest(const QUrl& url);
