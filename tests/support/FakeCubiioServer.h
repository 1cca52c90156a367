#pragma once

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QMutex>
#include <QThread>
#include <QUrlQuery>

#include <atomic>

#include <memory>
#include <optional>

class FakeCubiioServerCore;

// A Cubiio 2 device's HTTP interface on 127.0.0.1 (a free port), served from
// a thread of its own so that a driver blocking the test's thread still gets
// its answers. Answers by path: "status" (connected, ready, idle), "progress"
// (no job), "pos" (0, 0), "pause", "resume", "stop", "delete-uploads"
// ({"success": true}), "list-uploads" (an empty JSON list); every other path
// gets {"success": true}. A test scripts another answer per path, makes a
// path hang (never answered), drip (answered one byte every dripIntervalMs,
// without end) or flood (a header without end, as fast as the client takes
// it). Every request is recorded.
class FakeCubiioServer
{
public:
    struct Request {
        QByteArray method;
        QByteArray path; // without the leading "/" and the query
        QMap<QByteArray, QByteArray> query;
        QMap<QByteArray, QByteArray> headers; // names in lower case
        QByteArray body;
    };

    FakeCubiioServer();
    ~FakeCubiioServer();
    FakeCubiioServer(const FakeCubiioServer&) = delete;
    FakeCubiioServer& operator=(const FakeCubiioServer&) = delete;

    bool isListening() const { return port != 0; }
    // "127.0.0.1:<port>", the device address a transport takes.
    QString address() const;

    void setAnswer(const QByteArray& path, const QByteArray& body, int status = 200);
    // Every request is answered with these bytes as they stand (status line,
    // headers and body, or anything else) and its connection closed; the
    // answers by path are not used then.
    void setRawReply(const QByteArray& bytes);
    void setHang(const QByteArray& path, bool hang);
    // Where an answer drips: its status line never ends (Head), or a whole
    // head is followed by a body that never ends (Body).
    enum class Drip { Head, Body };
    static constexpr int dripIntervalMs = 20;
    void setDrip(const QByteArray& path, Drip drip);
    void stopDrip(const QByteArray& path);
    // Bytes dripped so far, to every connection.
    qint64 drippedBytes() const { return dripped.load(); }
    // Waits until at least `bytes` more than `after` have dripped.
    bool waitForDrip(qint64 after, qint64 bytes, int timeoutMs) const;

    // The answer's status line, then header lines without end, each written
    // once the client has taken what the socket held.
    void setFlood(const QByteArray& path);
    // Bytes flooded so far (taken by the system from the server's sockets), to every connection.
    qint64 floodedBytes() const { return flooded.load(); }
    bool waitForFlood(qint64 bytes, int timeoutMs) const;
    // Connections the server has accepted and the client has not closed.
    int openConnections() const { return open.load(); }
    bool waitForOpenConnections(int count, int timeoutMs) const;

    QList<Request> requests() const;
    QList<Request> requests(const QByteArray& path) const;
    bool waitFor(const QByteArray& path, int timeoutMs, int occurrences = 1) const;

private:
    friend class FakeCubiioServerCore;
    struct Answer {
        int status = 200;
        QByteArray body;
    };

    QThread thread;
    std::unique_ptr<FakeCubiioServerCore> core; // lives in thread
    quint16 port = 0;
    mutable QMutex mutex; // guards the fields below
    QMap<QByteArray, Answer> answers;
    QList<QByteArray> hanging;
    QMap<QByteArray, Drip> drips;
    std::atomic<qint64> dripped{0};
    QList<QByteArray> floods;
    std::atomic<qint64> flooded{0};
    std::atomic<int> open{0};
    std::optional<QByteArray> rawReply;
    QList<Request> received;
};
