#pragma once

#include "ReplyFaults.h"
#include "RuidaJobDecoder.h"

#include <QByteArray>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QList>
#include <QMap>
#include <QMutex>
#include <QThread>

#include <atomic>
#include <memory>
#include <optional>

class FakeRuidaControllerCore;

// A Ruida controller as its driver meets it, served from a thread of its own
// (the driver blocks the test's thread while it waits). Faces, any of them at
// once: a datagram port on 127.0.0.1 that answers each packet from its port to
// the sender's port, as a controller answers from 50200 to 40200; a pty peer
// (serial: bare command bytes, no checksum, no acknowledgements); and a TCP
// server on 127.0.0.1 (the packet kind: no checksum, acknowledged).
//
// Each datagram's checksum is checked (a bad one is counted and dropped);
// every packet is unscrambled with the controller's own magic, recorded, and
// acknowledged with the scrambled 0xCC, even one that does not decode, as a
// controller does. Register reads (DA 00 hi lo) of the register map are
// answered with the 9-byte reply DA 01 hi lo and the 5 x 7-bit value; text
// registers with DA 01 hi lo, the text and a 0x00. Writes (DA 01) set the map.
//
// Its registers start as a controller leaves the factory: every register of
// the settings tables of all models (speeds, accelerations, axis set-up, laser
// tubes, rotary), the life-time counters and the scanning-offset tables of
// both lasers (empty, with their signature), besides the identification.
//
// It keeps a file store (the count in 0x0405, run times in 0x0710 + n, names
// by E8 01, the 8445S's records by E5 0A and lookups by E5 0B; E8 03 runs a
// file, E8 00 deletes one, after which the controller is away for a while, or
// all) and a head: the D9 moves set the position registers 0x0421 to 0x0451.
//
// Jobs: a packet that starts D8 10, D8 11 or D8 12 begins a job to run, and
// the name packet E8 02 E7 01 name 00 one to store; the packets that follow
// are its bytes, split anywhere, until the job's end command D7. A run job is
// read back with RuidaJobDecoder as the controller would cut it; a stored one
// joins the file store under its name. A packet of only E7 00 D7 ends a job
// unfinished (the driver's abort), and none is kept.
class FakeRuidaController
{
public:
    struct StoredFile {
        QByteArray name;
        qint32 runTimeMs = 0;
        qint32 runs = 0;
    };
    struct ReceivedJob {
        QByteArray bytes; // plain
        RuidaDecodedJob decoded;
    };

    // Where the acknowledgements and replies come from, over the datagram face.
    enum class Sender {
        OwnPort,        // the controller's port, as a real one
        OtherPortOnly,  // a second port of the same host only
        OtherPortFirst, // a copy from the second port, then the real one
    };

    // Registers the identification and the set-up read.
    static constexpr quint16 kHardwareId = 0x057E;
    static constexpr quint16 kFirmwareText = 0x057F;
    static constexpr quint16 kTravelX = 0x0026;
    static constexpr quint16 kTravelY = 0x0036;
    static constexpr quint16 kLaserEnable = 0x0010;
    static constexpr quint16 kStatus = 0x0400;
    static constexpr quint16 kFreeMemory = 0x0407; // bytes
    static constexpr quint16 kPositionX = 0x0421;
    static constexpr quint16 kPositionY = 0x0431;
    static constexpr quint16 kPositionZ = 0x0441;
    static constexpr quint16 kPositionU = 0x0451;
    // Status bits.
    static constexpr qint32 kRunning = 0x1;
    static constexpr qint32 kPaused = 0x2;
    static constexpr qint32 kFraming = 0x20000;

    // A 644XG with the default magic, 600 x 400 mm travel, idle, laser 1 on.
    explicit FakeRuidaController(quint8 magic = 0x88);
    ~FakeRuidaController();
    FakeRuidaController(const FakeRuidaController&) = delete;
    FakeRuidaController& operator=(const FakeRuidaController&) = delete;

    // Each returns the port on 127.0.0.1, 0 when it could not listen.
    // A free port unless one is asked for (the real controller's port, in
    // the window's road only, which runs alone on it).
    quint16 listenUdp(quint16 port = 0);
    quint16 listenTcp();
    // Opens the far end of a PtyPair.
    bool openPty(const QString& peerPath);

    void setMagic(quint8 magic);
    void setRegister(quint16 reg, qint32 value);
    void setTextRegister(quint16 reg, const QByteArray& text);
    qint32 registerValue(quint16 reg) const;
    // Silent: nothing is acknowledged or answered (packets are still recorded).
    void setSilent(bool silent);
    // Acknowledges with this byte as it stands in place of the scrambled 0xCC.
    void setWrongAck(std::optional<quint8> byte);
    void setSender(Sender sender);
    // Answers `count` more register reads, then none (a link lost in the
    // middle of a read; the requests are still acknowledged); -1 answers all.
    void answerRegisterReads(int count);
    // The answer to the next read of `reg` comes late: held back until the
    // next read of `releasedBy`, it goes out right after that read's
    // acknowledgement, before that read's own answer (an answer that comes
    // after the driver's wait for it ran out).
    void holdReplyOf(quint16 reg, quint16 releasedBy);
    // A hold is armed or an answer held, not yet sent.
    bool holdsAReply() const;
    // After `count` packets of a job (a name packet included) the controller
    // answers nothing more: a link lost in the middle of a transfer.
    void loseLinkInJobAfter(int count);

    // The jobs received to run, in order, and how many ended unfinished.
    QList<ReceivedJob> jobs() const;
    int abortedJobs() const;
    // The bytes of the job last stored under the name; empty when none was.
    QByteArray storedJob(const QByteArray& name) const;

    void setFiles(const QList<StoredFile>& files);
    QList<StoredFile> files() const;
    // How long the controller stays away after deleting one file; -1 for good.
    void setDeletionAbsence(int ms);
    // The status register reads `bits` for the next `ms`, then its own value
    // again (a job or a frame that runs for a while).
    void scriptStatus(qint32 bits, int ms);
    // Every job received to run then runs (marks) for `ms`; 0: it ends at once.
    // A stop (D8 01) ends whatever runs.
    void setJobRunTime(int ms);
    bool running() const;
    // What becomes of every acknowledgement and reply on its way back.
    ReplyFaults& faults() { return replyFaults; }
    // Milliseconds on the controller's clock, and when each stop arrived on it.
    qint64 now() const { return clock.elapsed(); }
    QList<qint64> stops() const;

    // Over the datagram face: the datagrams taken in so far (each dealt with
    // and answered), and the answers sent from the controller's port.
    // Answers held back by a fault or a hold are sent only later.
    int datagramsTaken() const { return taken.load(); }
    int datagramsAnswered() const { return answered.load(); }
    // The same over the pty face, in bytes (a command not yet whole is not
    // yet taken).
    qint64 ptyBytesTaken() const { return ptyTaken.load(); }
    qint64 ptyBytesAnswered() const { return ptyAnswered.load(); }

    // The plain command bytes of every packet, in arrival order.
    QList<QByteArray> commands() const;
    // The registers of the reads that decoded, in arrival order.
    QList<quint16> registerReads() const;
    int badChecksums() const;
    void clearRecord();
    // Waits until at least `count` packets came.
    bool waitForCommands(int count, int timeoutMs) const;

private:
    friend class FakeRuidaControllerCore;

    QThread thread;
    std::unique_ptr<FakeRuidaControllerCore> core; // lives in thread
    ReplyFaults replyFaults;
    QElapsedTimer clock;
    mutable QMutex mutex; // guards the fields below
    quint8 magic;
    QMap<quint16, qint32> registers;
    QMap<quint16, QByteArray> texts;
    bool silent = false;
    std::optional<quint8> wrongAck;
    Sender sender = Sender::OwnPort;
    QList<QByteArray> received;
    QList<quint16> reads;
    int checksumFailures = 0;
    int jobPacketsLeft = -1; // answered before the link is lost; -1 for ever
    int registerReadsLeft = -1;
    struct HeldReply {
        quint16 reg = 0;
        quint16 releasedBy = 0;
        bool armed = false;
        QByteArray bytes; // the held answer, scrambled; empty until its read came
    } held;
    std::atomic<int> taken{0};
    std::atomic<int> answered{0};
    std::atomic<qint64> ptyTaken{0};
    std::atomic<qint64> ptyAnswered{0};
    enum class Receiving { Nothing, Run, Store };
    Receiving receiving = Receiving::Nothing;
    QByteArray incoming;
    QByteArray incomingName;
    QList<ReceivedJob> runJobs;
    QMap<QByteArray, QByteArray> storedJobs;
    int aborts = 0;
    QList<StoredFile> store;
    int deletionAbsenceMs = 300;
    QDeadlineTimer awayUntil; // expired: present
    qint32 scriptedStatus = 0;
    QDeadlineTimer scriptedUntil;
    int jobRunMs = 0;
    QList<qint64> stopArrivals;
};
