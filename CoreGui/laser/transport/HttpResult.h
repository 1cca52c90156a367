#pragma once

#include <QByteArray>
#include <QList>
#include <QNetworkReply>
#include <QPair>
#include <QString>

// A finished HTTP request of the synchronous HTTP transport, copied out of the
// reply on the transport's worker thread: the caller owns it outright.
struct HttpResult {
    QNetworkReply::NetworkError error = QNetworkReply::NoError;
    QString errorText;
    int status = 0; // HTTP status code; 0 when no response came
    QList<QPair<QByteArray, QByteArray>> headers;
    QByteArray body;

    bool ok() const { return error == QNetworkReply::NoError; }
};
