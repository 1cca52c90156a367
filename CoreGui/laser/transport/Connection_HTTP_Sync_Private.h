#pragma once

#include "laser/transport/HttpResult.h"

#include <QJsonObject>
#include <QMutex>
#include <QNetworkRequest>
#include <QObject>
#include <QPointer>
#include <QUrl>
#include <QWaitCondition>

#include <memory>

class QNetworkAccessManager;
class QNetworkReply;

// The worker of the synchronous HTTP transport. It lives on the transport's
// thread, where the network manager runs; its request slots are invoked from
// there only. When a reply finishes it copies status, headers and body into a
// result under its mutex and wakes the caller, so no caller ever touches a
// reply. Requests keep base/HttpRequestLimits.h: redirects only on the
// controller itself (a redirect elsewhere would take the body along), and a
// body above maxHttpBodyBytes aborts the reply with UnknownContentError.
class Connection_HTTP_Sync_Private : public QObject
{
    Q_OBJECT
public:
    Connection_HTTP_Sync_Private();
    ~Connection_HTTP_Sync_Private() override;

    // Caller side: forget the last result before issuing a request, then wait for its result.
    void prepareForRequest();
    HttpResult waitForResult();

public slots:
    void getRequest(const QUrl& url);
    void postJson(const QUrl& url, const QJsonObject& object);
    void postFile(const QUrl& url, const QByteArray& fileName, const QByteArray& data);
    void deleteResource(const QUrl& url);
    void abort();
    // Aborts and frees the reply and the manager (on the worker thread, before it ends).
    void shutdown();

private:
    QNetworkAccessManager& manager();
    void setCurrentReply(QNetworkReply* reply);
    void collectBody(QNetworkReply* reply);
    void finish(QNetworkReply* reply);

    std::unique_ptr<QNetworkAccessManager> m_manager; // made on the worker thread
    QNetworkRequest m_request;                        // reused: a JSON content type stays on it
    QPointer<QNetworkReply> m_currentReply;
    QByteArray m_body;           // of the current reply, collected as it arrives
    bool m_bodyTooLarge = false; // the current reply passed the body cap and was aborted

    QMutex m_resultMutex;
    QWaitCondition m_resultReady;
    bool m_finished = false;
    HttpResult m_result;
};
