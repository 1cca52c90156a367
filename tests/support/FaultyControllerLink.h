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

// A link with faults on request between the program and a controller that
// answers on a pty (Grbl's own firmware in its simulator): a serial cable
// (start: the program opens devicePath()) or a network bridge to the board
// (startTcp: the program connects to tcpPort() on 127.0.0.1). Every byte the
// program writes reaches the controller as it is, and the arrival of every
// abort byte (0x18) is noted; every line the controller answers passes
// through ReplyFaults (lost, cut, garbled, late, repeated, preceded by other
// bytes, or none at all while it is silent) before the program sees it. The
// cable can be pulled out and put back. Served from a thread of its own.
//
// The link also keeps Grbl's count of its receive buffer: the bytes of the
// lines the controller took and has not answered ("ok", "error:") yet, realtime
// bytes aside; a reset or a restart empties it.
class FaultyControllerLink
{
public:
    FaultyControllerLink();
    ~FaultyControllerLink();
    FaultyControllerLink(const FaultyControllerLink&) = delete;
    FaultyControllerLink& operator=(const FaultyControllerLink&) = delete;

    // Joins the controller's pty at `controllerPath` to a new one for the program.
    bool start(const QString& controllerPath);
    // Joins it to a TCP port on loopback instead; the program may connect
    // again after it closed its connection.
    bool startTcp(const QString& controllerPath);
    void stop();
    QString devicePath() const { return programSide.devicePath(); }
    quint16 tcpPort() const { return listeningPort; }
    ReplyFaults& faults() { return replyFaults; }

    // Milliseconds on the link's own clock, and when each abort byte the
    // program wrote arrived on it.
    qint64 now() const { return clock.elapsed(); }
    QList<qint64> abortArrivals() const;
    // The first abort that arrived at `since` or later, -1 when none did.
    qint64 firstAbortFrom(qint64 since) const;
    // Lines of the program that reached the controller at `since` or later.
    int programLinesFrom(qint64 since) const;
    // When the faults last added bytes to a reply, -1 before they did; and
    // when each addition (a stray answer below among them) reached the program.
    qint64 lastAdditionAt() const;
    QList<qint64> additionTimes() const;
    // Lines the controller answered ("ok", "error:") so far, as it wrote them.
    int answeredLines() const;
    // Its alarm lines ("ALARM:3") so far, as it wrote them.
    int alarms() const;
    // The most the controller's receive buffer held at once (see above).
    int peakUnansweredBytes() const;

    // Stray answers: `count` lone "ok" lines of no line's, `apartMs` apart on
    // the link's clock (0: all in one write, read together), the first at once.
    void injectStrays(int count, int apartMs);
    // The controller's bytes reach the program in bunches, at every tick of
    // `periodMs` (a USB serial adapter's latency timer; 0: as they come), or
    // sooner once `packetBytes` wait (an FTDI chip sends a full USB packet's
    // 62 at once; 0: never sooner).
    void bunchReplies(int periodMs, int packetBytes = 0);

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
    bool startController(const QString& controllerPath);
    void serve();
    void acceptProgram();
    void readProgram(int fd, char* buffer, qsizetype size);
    void forwardToController(const QByteArray& bytes);
    void forwardToProgram(const QByteArray& bytes);
    void countByteToController(char byte, bool fromProgram); // mutex held
    void countControllerLine(const QByteArray& line);
    void deliverDueReplies();
    void noteAddition();
    bool openProgramPeer();

    PtyPair programSide;
    int listenFd = -1;
    quint16 listeningPort = 0;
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
        bool added;
    };
    QList<Pending> pending; // serving thread only
    std::atomic<int> bunchMs{0};
    std::atomic<int> bunchBytes{0};
    qint64 nextBunchAt = 0; // serving thread only
    mutable QMutex mutex;   // guards everything below
    QList<qint64> aborts;
    QList<qint64> programLineTimes;
    qint64 additionAt = -1;
    QList<qint64> additions;
    QList<Pending> injected; // strays on their way to the serving thread's pending list
    int partialLine = 0;          // bytes of the line the controller is taking
    QList<int> unansweredLines;   // their sizes, oldest first
    int unansweredBytes = 0;
    int peakUnanswered = 0;
    int answered = 0;
    int alarmLines = 0;
    bool capturing = false;
    QByteArray captured;
};
