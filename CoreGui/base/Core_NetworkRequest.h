#pragma once

#include <QMap>
#include <QNetworkReply>
#include <QObject>
#include <QPointer>
#include <QString>

class QNetworkAccessManager;
class QNetworkRequest;

// Base of conversations with an HTTP service: one request at a time, fixed
// request headers, the reply body as text and the status code as result.
// Works only through the event loop; nothing blocks. So far: GET.
class Core_NetworkRequest : public QObject
{
    Q_OBJECT
public:
    explicit Core_NetworkRequest(QObject* parent = nullptr);

    void setHeaders(const QMap<QString, QString>& headers);
    QMap<QString, QString> headers() const { return m_headers; }
    // Starts a GET; a request still running is abandoned.
    void get(const QString& url);
    // The body of the last finished reply.
    QString response() const { return m_response; }

signals:
    void requestComplete(int httpStatus);
    void requestError(QNetworkReply::NetworkError error);

protected:
    QNetworkRequest buildRequest(const QString& url) const;

private:
    void attachReply(QNetworkReply* reply);

    QNetworkAccessManager* m_manager;
    QPointer<QNetworkReply> m_reply;
    QMap<QString, QString> m_headers;
    QString m_response;
};
