#pragma once

#include "laser/transport/Connection.h"
#include "laser/transport/HttpResult.h"

#include <QMap>
#include <QThread>
#include <QUrl>

#include <functional>
#include <memory>

class Connection_HTTP_Sync_Private;

// The transport of controllers driven through an HTTP interface (kind 8). It
// is no byte stream: the stream operations answer like a link that never
// connects, and blocking request methods stand in for them. Requests run on a
// worker thread with its own event loop; the caller waits for a copied result.
// The request methods must not be called on that thread.
class Connection_HTTP_Sync : public Connection
{
    Q_OBJECT
public:
    Connection_HTTP_Sync();
    ~Connection_HTTP_Sync() override;

    ConnectionKind GetKind() const override { return ConnectionKind::HTTP; }
    bool IsConnected() override { return false; }
    bool Connect(int) override { return false; }
    void Open() override {}
    void Reset() override {}
    qint64 Send(const char*, int) override { return 0; }
    using Connection::Send;
    bool Receive(QByteArray&) override { return false; }
    bool ReadLine(QByteArray&) override { return false; }

    // The controller's address; requests go to "http://" and the address.
    void setTarget(const QString& host);
    QByteArray baseUrl() const { return m_baseUrl; }

    // A whole address on the controller (same scheme, host and port) as it
    // stands, else the base, "/" and the path; with parameters one query item
    // per key in key order.
    QUrl buildUrl(const QByteArray& path) const;
    QUrl buildUrl(const QByteArray& path, const QMap<QByteArray, QByteArray>& parameters) const;

    // Every reply ends by its deadline, however its bytes arrive: this long,
    // and for an upload one second more per minUploadBytesPerSecond of its
    // body. Past it the result is TimeoutError.
    static constexpr int replyDeadlineMs = 5000;
    static constexpr qint64 minUploadBytesPerSecond = 32 * 1024;

    // Each blocks until the request has finished (a stalled transfer ends
    // after 1000 ms without data, any reply by its deadline) and returns its
    // result.
    HttpResult syncGet(const QUrl& url);
    HttpResult syncGet(const QByteArray& path) { return syncGet(buildUrl(path)); }
    HttpResult syncGet(const QByteArray& path, const QMap<QByteArray, QByteArray>& parameters)
    {
        return syncGet(buildUrl(path, parameters));
    }
    // Posts the data as a form-data file part named "data".
    HttpResult syncPostFile(const QByteArray& path, const QByteArray& fileName, const QByteArray& data);

    // A GET that goes out at once beside a request in progress, on a
    // connection of its own, with the same limits and deadline; it does not
    // wait: done gets the result on the transport's thread (never, when the
    // transport goes first). For a command that must not queue behind a slow
    // answer (a stop).
    void getAside(const QByteArray& path, std::function<void(const HttpResult&)> done);

    // The steady clock (milliseconds) the deadlines are read by; set before
    // requests are made.
    using Clock = std::function<qint64()>;
    void setClock(Clock clock);
    // How long a transfer may go without data moving before it is aborted
    // (1 s by default; a wall-clock wait of the reply); set before requests
    // are made.
    void setStallTimeout(int ms);

public slots:
    // Aborts the request in progress; its caller gets an error result. A
    // request made by getAside goes on.
    void abort();

private:
    HttpResult perform(const std::function<void(Connection_HTTP_Sync_Private*)>& issue);

    QString m_hostAddress;
    QByteArray m_baseUrl;
    QThread m_httpThread;
    std::unique_ptr<Connection_HTTP_Sync_Private> m_worker;
};
