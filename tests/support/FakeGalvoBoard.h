#pragma once

#include "FakeUsbBackends.h"
#include "ReplyFaults.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QList>
#include <QMap>

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>

// Which board the fake stands for: a JCZ LMC board or an EZCad 3 board.
enum class GalvoBoardPersonality { Lmc, EzCad3 };

// One 12-byte record as the board reads it: the opcode and five words.
struct GalvoBoardRecord {
    quint16 op = 0;
    quint16 p[5] = {};
};

// A JCZ board behind the fake USB library (FakeUsbRecord::device), with the
// LMC personality: it parses each 12-byte command and answers with an 8-byte
// reply whose byte 6 carries busy (while executed lists "run" for a scripted
// time), paused, ready and axis busy; it keeps every command and decodes each
// 3072-byte list; it takes the firmware-load control transfers and, after
// the reset-off, re-enumerates from 9588:9980 as 9588:9899. Its accessors
// take the record's lock, so a test reads it while the worker runs.
// It fails on request as a real board's link does: the replies to one opcode
// dropped, cut short, held back or garbled; no reply at all (silent, while
// the commands still take effect); gone from the bus and back, power-cycled
// or still marking.
class FakeGalvoBoard : public FakeUsbDevice
{
public:
    // Enumerates on `record` as a running board (9588:9899) or one without
    // firmware (9588:9980).
    FakeGalvoBoard(FakeUsbRecord& record, bool withFirmware = true);
    // The EZCad 3 personality (9588:9979): only its queries are answered,
    // each with 8 bytes whose first two echo the query's tag word; the
    // status sits in bytes 4 (6 while the board takes no list) and 5 (low
    // four bits 2 when no list runs); the laser status word, the inputs, the
    // axis status and positions and the board string (four characters a
    // chunk) in bytes 2 to 5.
    FakeGalvoBoard(FakeUsbRecord& record, GalvoBoardPersonality personality);

    // --- EZCad 3 ---
    void setBoardString(const QByteArray& text);
    // The alarm code the laser status word stands for (1: no alarm).
    void setLaserAlarm(int code);
    // The board takes no list (status byte 4 is 6) for this long from now.
    void setFullForMs(int ms);
    void setMotorPosition(int axis, int steps);
    int motorPosition(int axis) const;

    // Bytes 2 and 3 of the signature reply, byte 4 of the board reply.
    void setSignature(quint8 first, quint8 second, quint8 boardByte4 = 0);
    // The inputs that are on (the board reports their complement).
    void setInputs(quint16 word);
    // How long each executed list keeps the board busy.
    void setListRunMs(int ms);
    // While held, the executing lists keep the board busy however long that
    // takes (a case that acts during a job); released, they end once their
    // run time is over.
    void holdLists(bool held);
    // The board takes no list (its ready bit clear) for this long from now,
    // or from the arrival of the next list on.
    void setNotReadyForMs(int ms);
    void setNotReadyAfterNextListMs(int ms);
    void setAxisRunMs(int ms);
    void setPosition(quint16 x, quint16 y);
    void setAxisPosition(int steps);
    // The next `count` replies to this opcode are cut to `length` bytes
    // (0: no reply at all, as a time-out).
    void cutReplies(quint16 op, int length, int count = 1);
    // The next `count` replies to this opcode come `ms` late (the replies
    // after them wait behind them, as on a real pipe).
    void delayReplies(quint16 op, int ms, int count = 1);
    // The next `count` replies to this opcode have every byte inverted.
    void garbleReplies(quint16 op, int count = 1);
    // Garbled replies the host has read so far.
    int garbledRepliesTaken() const;
    // No reply to anything while set; the commands still take effect.
    void setSilent(bool silent);
    // The next list written that holds a record of this opcode (a job's mark,
    // not a park list's jump) is held in its transfer, as a slow link holds
    // it, until released; listWriteHeld() says the transfer has begun. These
    // are for another thread than the transport's and take no lock (the held
    // transfer keeps the record's lock meanwhile).
    void holdNextListWith(quint16 op);
    bool listWriteHeld() const { return listHold.load() == ListHold::Holding; }
    void releaseListWrite();
    // How a list transfer fails: timed out with nothing taken, or cut short
    // (half of it taken, the transfer reporting success with fewer bytes).
    enum class ListWriteFault { TimedOut, Short };
    // The list transfers after the next `after` fail, `count` of them (all
    // from there on when negative), as a stalled link fails them; nothing of
    // a failed list reaches the board's list memory.
    void failListWrites(int after, int count, ListWriteFault how = ListWriteFault::TimedOut);
    int failedListWrites() const;
    // Faults over every reply, as the other fake controllers take them (after
    // the per-opcode ones above); a cut reply keeps its first half.
    ReplyFaults& replyFaults() { return sharedFaults; }
    // Milliseconds of the board's clock, and when the first command of the
    // opcode at `since` or later arrived (-1: none).
    qint64 nowMs() const;
    qint64 firstCommandFrom(quint16 op, qint64 since) const;
    // Gone from the bus: the open handle's transfers go unanswered, and no
    // search finds it until replug().
    void unplug();
    // Back on the bus: power-cycled (nothing runs) or, with `stillMarking`,
    // with its lists running on as a board with its own supply does.
    void replug(bool stillMarking = false);

    QList<GalvoBoardRecord> commands() const;
    // When each of commands() arrived, on the board's clock.
    QList<qint64> arrivals() const;
    // Commands and list transfers in the order they came, a list as its
    // first record with op listMarker, a failed list transfer as a record of
    // op failedListMarker.
    QList<GalvoBoardRecord> traffic() const;
    static constexpr quint16 listMarker = 0xFFFF;
    static constexpr quint16 failedListMarker = 0xFFFE;
    QList<quint16> opcodes() const;
    int count(quint16 op) const;
    QList<QList<GalvoBoardRecord>> lists() const;
    // Every list record of one opcode, from all lists, in order.
    QList<GalvoBoardRecord> listRecords(quint16 op) const;
    bool executing() const;

    void bulkWritten(const QByteArray& bytes) override;
    bool takesBulkWrite(const QByteArray& bytes, int& status, int& taken) override;
    QByteArray takeReply(int maxLength) override;
    void controlTransfer(quint8 requestType, quint8 request, quint16 value, quint16 index,
                         const QByteArray& data) override;

private:
    void answer(const GalvoBoardRecord& r);
    void answerEz3(const GalvoBoardRecord& r);
    void listReceivedEz3();
    void queueEz3Reply(quint16 tag, const QByteArray& data);
    bool ez3Running(qint64 now);
    quint8 statusByte();
    void queueReply(quint16 op, quint16 a, quint16 b, quint8 extra4 = 0, quint8 extra5 = 0);
    // Queues a reply with the faults scripted for its opcode applied.
    void deliver(quint16 op, QByteArray reply);
    void enumerate(quint16 product);

    enum class ReplyFault { Cut, Delay, Garble };
    struct ScriptedFault {
        ReplyFault kind;
        quint16 op;
        int count;
        int value; // cut length or delay in ms
    };
    struct PendingReply {
        QByteArray bytes;
        qint64 dueMs;
        bool garbled = false;
    };

    enum class ListHold { None, Armed, Holding };
    void holdListWrite(const QList<GalvoBoardRecord>& list);

    FakeUsbRecord& record;
    QList<GalvoBoardRecord> received;
    QList<GalvoBoardRecord> ordered;
    QList<QList<GalvoBoardRecord>> decoded;
    QList<PendingReply> replies;
    QList<ScriptedFault> faults;
    ReplyFaults sharedFaults;
    QList<qint64> receivedAt; // the arrival of each of `received`
    bool silent = false;
    int garbledTaken = 0;
    int listWritesBeforeFault = 0;
    int listWritesToFail = 0; // negative: all
    ListWriteFault listWriteFault = ListWriteFault::TimedOut;
    int listWritesFailed = 0;
    quint8 signature[2] = {0x02, 0x4C};
    quint8 boardByte = 0;
    quint16 inputs = 0;
    int listRunMs = 20;
    int axisRunMs = 30;
    quint16 posX = 0x8000, posY = 0x8000;
    int axisPosition = 0;
    bool paused = false;
    bool running = false;
    bool held = false;
    qint64 busyUntil = 0;
    qint64 pausedAt = 0;
    qint64 axisUntil = 0;
    qint64 notReadyUntil = 0;
    int notReadyAfterListMs = 0;
    int listsSinceExecute = 0;
    bool plugged = true;
    quint16 product = 0x9899;
    UsbDeviceEntry entry;
    QElapsedTimer clock;
    std::atomic<ListHold> listHold{ListHold::None};
    std::atomic<quint16> heldOp{0};
    std::mutex holdMutex;
    std::condition_variable holdReleased;
    // --- EZCad 3 ---
    GalvoBoardPersonality personality = GalvoBoardPersonality::Lmc;
    QByteArray boardText = "DLC_2D";
    quint16 laserWord = 0x0002; // no alarm
    qint64 fullUntil = 0;
    QMap<int, int> motorPositions;
    QMap<int, qint64> motorUntil;
};
