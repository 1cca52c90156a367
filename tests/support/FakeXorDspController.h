#pragma once

#include "FakeUsbBackends.h"
#include "ReplyFaults.h"

#include <QByteArray>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QList>
#include <QMap>
#include <QMutex>
#include <QThread>

#include <memory>

class FakeXorDspControllerCore;

// A TopWisdom or Trocen controller as its driver meets it. Faces, any of them
// at once: a datagram port on 127.0.0.1 that answers each packet from its port
// to the sender's, as a Trocen controller answers from 2027 to 2031 (served
// from a thread of its own, as the driver blocks the test's thread while it
// waits); a pty peer; and a device for the fake USB library's hook. Both
// stream faces carry the packets from their third byte on, with nothing
// acknowledged.
//
// Every byte is XORed with the controller's key. A datagram whose header does
// not unmask to 00 00 (a driver trying another key) is recorded as garbage and
// not answered, as the firmware ignores it. A datagram that unmasks is
// answered with the acknowledgement (00 00 and packet bytes 2 and 3 plus one)
// followed by the answers of its commands; a stream gets the answers alone.
// Trocen masks its replies with the key; TopWisdom answers plain.
//
// Commands (Trocen packets start 00 01, or on datagrams a job packet's
// sequence number):
// - register reads (TopWisdom D4 00 hi lo, Trocen D7 00 hi lo) are answered
//   by records (D4/D7 01 hi lo and five 7-bit groups) of the register map,
//   which starts with the family's whole settings table as shipped; writes
//   (TopWisdom D4 01 hi lo and the value twice, Trocen D7 01 hi lo and the
//   value) set it;
//   the head position sits in 0x0421 and 0x0431, the user origin in 0x0422
//   and 0x0432, the stored file count in 0x0405;
// - moves (TopWisdom 85, answered on streams by its own 11 bytes; Trocen D8 72)
//   set the head, Trocen D8 5E homes it and D8 55 / TopWisdom D1 12 set the
//   user origin there;
// - files: TopWisdom E1 01 i (the name, 4 header bytes and the zero-ended
//   name, a datagram of its own), E1 06 i (the running time), E1 03 i runs,
//   E1 00 i i deletes; Trocen E7 01 n (E7 01 n and the name, up to 40 in one
//   packet), E7 03 n runs, E7 00 n n deletes (0 0: all);
// - jobs: TopWisdom job data starts E2 and its length record (the length less
//   20), E1 04 starts the job received last; Trocen E7 02 E8 01 name 00 (and
//   three words) names the job that follows, which ends with D0, and D8 43
//   starts it. A complete job joins the file store under its name.
class FakeXorDspController
{
public:
    enum class Personality {
        Topwisdom, // key 0x63, packets 00 00 commands, register opcode D4
        Trocen,    // key 0x7D (AWC) or 0x7A (LightObject), packets 00 00 00 01 commands, opcode D7
    };
    struct StoredFile {
        QByteArray name; // TopWisdom: as stored, without its zero byte
        qint32 runningTimeMs = 0;
    };
    struct ReceivedJob {
        QByteArray name;
        QByteArray bytes; // plain
        bool complete = false;
        bool started = false;
    };

    static constexpr quint16 kWidth = 0x0026; // µm
    static constexpr quint16 kHeight = 0x0036;
    static constexpr quint16 kStatus = 0x0400;
    static constexpr quint16 kFileCount = 0x0405;
    static constexpr quint16 kHeadX = 0x0421;
    static constexpr quint16 kHeadY = 0x0431;
    static constexpr quint16 kHeadZ = 0x0441;
    static constexpr quint16 kHeadU = 0x0451;
    static constexpr quint16 kUserOriginX = 0x0422;
    static constexpr quint16 kUserOriginY = 0x0432;
    static constexpr quint16 kJobStatus = 0x0651;
    static constexpr quint16 kOriginMode = 0x0579;
    static constexpr quint16 kFirmware = 0x076D;

    // A 600 x 400 mm idle controller with the family's first key.
    explicit FakeXorDspController(Personality personality);
    ~FakeXorDspController();
    FakeXorDspController(const FakeXorDspController&) = delete;
    FakeXorDspController& operator=(const FakeXorDspController&) = delete;

    // The port on 127.0.0.1, 0 when it could not listen.
    quint16 listenUdp();
    // Serves the pty peer at `peerPath`.
    bool openPty(const QString& peerPath);
    // The USB face, for FakeUsbRecord::device.
    std::shared_ptr<FakeUsbDevice> usbDevice();

    Personality personality() const { return kind; }
    void setKey(quint8 key);
    void setRegister(quint16 reg, qint32 value);
    qint32 registerValue(quint16 reg) const;
    // Silent: nothing is answered (packets are still recorded).
    void setSilent(bool silent);
    // Answers this many more packets, then falls silent; -1 answers all.
    void setAnswerLimit(int packets);
    void setFiles(const QList<StoredFile>& files);
    QList<StoredFile> files() const;
    // Deletes leave the store as it was (a controller that refuses them).
    void setDeletesRefused(bool refused);
    // Every job started from now on runs (marks) for `ms`, its job status
    // register (0x0651) 1 meanwhile; 0: it ends at once. A stop (TopWisdom
    // D1 01, Trocen D8 45) ends whatever runs.
    void setJobRunTime(int ms);
    bool running() const;
    // What becomes of every reply (acknowledgements included) on its way back.
    ReplyFaults& faults() { return replyFaults; }
    // Milliseconds on the controller's clock, and when each stop arrived on it.
    qint64 now() const { return clock.elapsed(); }
    QList<qint64> stops() const;

    // Every datagram or stream chunk as it arrived (masked), in order.
    QList<QByteArray> packets() const;
    // Every command, plain, without the packet's header bytes (job data is not a command).
    QList<QByteArray> commands() const;
    QList<ReceivedJob> jobs() const;
    void clearRecord();

private:
    friend class FakeXorDspControllerCore;
    friend class FakeXorDspStream;

    struct Answers {
        QByteArray reply;           // follows the acknowledgement
        QList<QByteArray> separate; // datagrams of their own, after it
    };

    // --- under the mutex ---
    // A whole packet (plain, header included) from the datagram face.
    bool takeDatagram(const QByteArray& plain, Answers& answers);
    // Stream bytes (plain), or a datagram's after its header; consumes the
    // complete commands and job data.
    void takeStream(QByteArray& pending, Answers& answers, bool stream = true);
    // The length of the command at `at`: 0 while incomplete, -1 when unknown.
    int commandLength(const QByteArray& bytes, qsizetype at) const;
    void handleCommand(const QByteArray& command, Answers& answers, bool stream);
    void handleTopwisdom(const QByteArray& command, Answers& answers, bool stream);
    void handleTrocen(const QByteArray& command, Answers& answers);
    void appendRecord(QByteArray& reply, quint8 opcode, quint16 reg) const;
    // Takes job bytes from `bytes`; what follows the job's end stays.
    void takeJobBytes(QByteArray& bytes);
    void finishJob();
    void syncFileCount();
    bool answering();
    void startRun();
    void stopRun();

    const Personality kind;
    QThread thread;
    std::unique_ptr<FakeXorDspControllerCore> core; // lives in thread
    mutable QMutex mutex; // guards the fields below
    quint8 key;
    QMap<quint16, qint32> registers;
    bool silent = false;
    int answerLimit = -1;
    bool deletesRefused = false;
    QList<StoredFile> store;
    QList<QByteArray> received;
    QList<QByteArray> plainCommands;
    QList<ReceivedJob> receivedJobs;
    bool inJob = false;
    QByteArray pendingName; // Trocen: named by E7 02 E8 01 before its data
    qint64 jobLength = -1;  // TopWisdom: from the length record
    int nextSequence = 1;   // Trocen datagrams of job data
    std::shared_ptr<FakeUsbDevice> usb;
    ReplyFaults replyFaults;
    QElapsedTimer clock;
    int jobRunMs = 0;
    QDeadlineTimer runningUntil;
    QList<qint64> stopArrivals;
};
