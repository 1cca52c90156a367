#pragma once

#include "base/HttpRequestLimits.h"

#include <QMap>
#include <QNetworkReply>
#include <QObject>
#include <QPointer>
#include <QString>

class QNetworkRequest;

// Base of conversations with an HTTP service: one request at a time (a new one
// abandons the last), fixed request headers, the reply body as text and the
// status code as result. Works only through the event loop; nothing blocks.
//
// Every request ends with requestComplete(status); a failure first emits
// requestError. The response holds the body of a 2xx reply only. The fixed
// headers carry credentials (the companion receiver's Authorization), so
// redirects are followed only to the same scheme, host and port (at most
// maxHttpRedirects); a redirect elsewhere fails with InsecureRedirectError,
// one that names no address with ProtocolUnknownError, and either reaches the
// caller with its status. Bodies above maxHttpBodyBytes are cut off as a
// failure. Every request is a BoundedHttpReply on a connection of its own:
// its reply header is held to 64 KiB, the whole reply ends within
// httpReplyDeadlineMs of the request going out (TimeoutError), and an
// abandoned, ended or deleted request closes its connection at once. GUI
// thread only.
class Core_NetworkRequest : public QObject
{
    Q_OBJECT
public:
    explicit Core_NetworkRequest(QObject* parent = nullptr);
    ~Core_NetworkRequest() override;

    void setHeaders(const QMap<QString, QString>& headers);
    QMap<QString, QString> headers() const { return m_headers; }

    void get(const QString& url);
    // POSTs the whole file as the body. A file that does not open sends
    // nothing and fails with requestError (ContentNotFoundError or
    // ContentAccessDenied) and requestComplete(0).
    void postFile(const QString& url, const QString& path);
    // POSTs the bytes as the body.
    void postBytes(const QString& url, const QByteArray& body);
    // POSTs the fields as an URL-encoded form, every reserved or non-ASCII
    // character percent-encoded.
    void postForm(const QString& url, const QMap<QString, QString>& fields);

    // The body of the last 2xx reply, decoded as UTF-8; empty otherwise.
    QString response() const { return m_response; }
    // The deadline of the requests sent after it (httpReplyDeadlineMs unless set).
    void setReplyDeadline(int milliseconds) { m_deadlineMs = milliseconds; }

signals:
    void requestComplete(int httpStatus);
    void requestError(QNetworkReply::NetworkError error);

protected:
    // A request for url (parsed tolerantly) with every header of the map.
    QNetworkRequest buildRequest(const QString& url) const;
    // Makes reply the current one; the last one is abandoned.
    void attachReply(QNetworkReply* reply);
    // A bounded reply to request, sent with verb and body, owned by this object.
    QNetworkReply* send(const QByteArray& verb, const QNetworkRequest& request, const QByteArray& body = {});

private slots:
    void readyRead();
    void finished();
    void errorOccurred(QNetworkReply::NetworkError error);

private:
    void abandonReply();
    void failWithoutRequest(QNetworkReply::NetworkError error);

    QPointer<QNetworkReply> m_reply;
    int m_deadlineMs = httpReplyDeadlineMs;
    QMap<QString, QString> m_headers;
    QByteArray m_body; // of the current reply, collected as it arrives
    QString m_response;
    quint64 m_requestSerial = 0; // counts requests, so a replaced one reports nothing
};
