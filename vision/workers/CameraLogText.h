#pragma once

#include <QString>
#include <QUrl>

// The toolkit's network error texts name the request's address, which may
// carry the camera's login: every form of the address in text is replaced
// by the address without it.
QString errorTextForLog(QString text, const QUrl& url);
