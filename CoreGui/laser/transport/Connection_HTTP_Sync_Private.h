#pragma once

#include "laser/transport/HttpReplyCollector.h"
#include "laser/transport/HttpResult.h"

#include <QJsonObject>
#include <QMutex>
#include <QNetworkRequest>
#include <QObject>
#include <QPointer>
#include <QUrl>
#include <QWaitCondition>

class QNetworkReply;

// The worker of the synchronous HTTP transport. It lives on the transport's
// thread, where its replies are read; its request slots are invoked from
// there only. Each request is a BoundedHttpReply on a connection of its own
// (the toolkit's manager reads a header without a bound and, flooded, holds
// every request it serves), so a request beside a flooded one still goes
// out. When a reply finishes it copies status, headers and body into a
// result under its mutex and wakes the caller, so no caller ever touches a
// reply. Requests keep base/HttpRequestLimits.h: redirects only on the
// controller itself (a redirect elsewhere would take the body along), and a
// body above maxHttpBodyBytes aborts the reply with UnknownContentError.
// Every reply ends by its deadline (HttpReplyCollector,
// Connection_HTTP_Sync::replyDeadlineMs).
class Connection_HTTP_Sync_Private : public QObject
{
    Q_OBJECT
public:
    using Clock = HttpReplyCollector::Clock;
    using Done = HttpReplyCollector::Done;

    Connection_HTTP_Sync_Private();
    ~Connection_HTTP_Sync_Private() override;

    // Caller side: forget the last result before issuing a request, then wait for its result.
    void prepareForRequest();
    HttpResult waitForResult();

    // The clock the deadlines are read by (a steady clock's milliseconds by default).
    void setClock(Clock clock) { m_clock = std::move(clock); }
    // How long a transfer may go without data moving before it is aborted.
    void setStallTimeout(int ms) { m_request.setTransferTimeout(ms); }

public slots:
    void getRequest(const QUrl& url);
    void postJson(const QUrl& url, const QJsonObject& object);
    void postFile(const QUrl& url, const QByteArray& fileName, const QByteArray& data);
    void deleteResource(const QUrl& url);
    // A GET beside the current request, on a connection of its own; done gets
    // its result on this thread. Not aborted by abort().
    void getAside(const QUrl& url, const Done& done);
    void abort();
    // Aborts and frees the replies, closing their connections (on the worker thread, before it ends).
    void shutdown();

private:
    void setCurrentReply(QNetworkReply* reply, qint64 uploadBytes = 0);
    static int deadlineMs(qint64 uploadBytes);
    void store(QNetworkReply* reply, HttpResult&& result);

    QNetworkRequest m_request;                        // reused: a JSON content type stays on it
    QPointer<QNetworkReply> m_currentReply;
    Clock m_clock; // hook-default: a steady clock (the constructor's)

    QMutex m_resultMutex;
    QWaitCondition m_resultReady;
    bool m_finished = false;
    HttpResult m_result;
};
