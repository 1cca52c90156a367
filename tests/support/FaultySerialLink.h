#pragma once

#include "PtyPair.h"
#include "ReplyFaults.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QList>
#include <QMutex>
#include <QString>

#include <atomic>
#include <thread>

// A serial cable with faults on request, between the program and a
// controller that answers on a pty (Grbl's own firmware in its simulator):
// the program opens devicePath(); every byte it writes reaches the controller
// as it is, and the arrival of every abort byte (0x18) is noted; every line
// the controller answers passes through ReplyFaults (lost, cut, garbled,
// late, or none at all while it is silent) before the program sees it. The
// cable can be pulled out and put back. Served from a thread of its own.
class FaultySerialLink
{
public:
    FaultySerialLink();
    ~FaultySerialLink();
    FaultySerialLink(const FaultySerialLink&) = delete;
    FaultySerialLink& operator=(const FaultySerialLink&) = delete;

    // Joins the controller's pty at `controllerPath` to a new one for the program.
    bool start(const QString& controllerPath);
    void stop();
    QString devicePath() const { return programSide.devicePath(); }
    ReplyFaults& faults() { return replyFaults; }

    // Milliseconds on the link's own clock, and when each abort byte the
    // program wrote arrived on it.
    qint64 now() const { return clock.elapsed(); }
    QList<qint64> abortArrivals() const;
    // The first abort that arrived at `since` or later, -1 when none did.
    qint64 firstAbortFrom(qint64 since) const;

    // The program's port vanishes, and comes back (the controller keeps running).
    void unplug();
    bool replug();

    // Bytes of the test's own to the controller, as if the program wrote them
    // (set-up before the program connects; its answers follow the faults).
    void sendToController(const QByteArray& bytes);

    // Asks the controller itself for its state (a "?" of the link's own,
    // answered to the link and not passed on): "Run", "Idle", "Alarm";
    // empty when no report came in time.
    QByteArray askControllerState(int timeoutMs = 2000);

private:
    void serve();
    void forwardToController(const QByteArray& bytes);
    void forwardToProgram(const QByteArray& bytes);
    void deliverDueReplies();
    bool openProgramPeer();

    PtyPair programSide;
    ReplyFaults replyFaults;
    QElapsedTimer clock;
    std::thread server;
    std::atomic<bool> stopping{false};
    std::atomic<int> programFd{-1};
    int controllerFd = -1;
    QByteArray partialReply; // serving thread only
    struct Pending {
        qint64 dueMs;
        QByteArray bytes;
    };
    QList<Pending> pending; // serving thread only
    mutable QMutex mutex;   // guards aborts, capturing and captured
    QList<qint64> aborts;
    bool capturing = false;
    QByteArray captured;
};
