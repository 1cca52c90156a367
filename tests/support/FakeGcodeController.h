#pragma once

#include "PtyPair.h"
#include "PtyPeer.h"
#include "TestWaits.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QList>
#include <QMap>
#include <QString>

#include <array>
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <thread>

// A scripted G-code controller on the far end of a pty pair, for driver tests.
// The code under test opens devicePath(); the fake answers every line it reads
// as the firmware would, and records lines and realtime bytes with their
// arrival times (milliseconds since start).
//
// GRBL: announces itself with its welcome line before answering the first
// line, treats 0x18, "!", "~", "?" and bytes from 0x80 as realtime bytes (taken
// out of the line stream wherever they arrive), answers "?" with a status
// report and a soft reset with the welcome line. Marlin: "start" before the
// first answer, "M114" answered with a position line; no realtime bytes.
// GRBL reads a line upper-cased, so a scripted answer matches the line in any
// case. Every other line gets "ok" unless the test scripts another answer; an empty
// scripted answer means the controller stays silent.
//
// xTool: no welcome line and no realtime bytes; "M100" answers the model name
// (setModelName), "M2002" stays silent, a "?" line gets the status report and
// "ok". Binary queries (a byte of 0x80 or more, as Tanvik's 0xB2 and 0xB1):
// setByteReply scripts the lines that follow the byte; the line feed after it
// is then answered as an empty line ("ok").
//
// Settings: GRBL keeps a table that "$$" lists and "$<n>=<value>" changes,
// and answers "$G" with its parser state ("[GC:...]" and "ok"); Marlin
// answers "M503 S0" with a settings dump.
//
// Receive buffer (optional, setReceiveBuffer): lines wait in a buffer of the
// given size (which "$I" then reports) and are taken out one per interval,
// each answered as it is taken, as GRBL answers a line once its parser has
// it ("$G", which plans no move, without waiting for its turn). A feed hold
// stops taking lines until the cycle resumes; a soft reset
// empties the buffer. The fake counts every byte that arrives while the
// buffer is full (an overflow a real controller would lose). A single line
// longer than the buffer counts only when other lines wait before it: the
// parser reads it out as it comes.
class FakeGcodeController
{
public:
    enum class Firmware { Grbl, Marlin, XTool };

    explicit FakeGcodeController(Firmware firmware = Firmware::Grbl);
    ~FakeGcodeController();
    FakeGcodeController(const FakeGcodeController&) = delete;
    FakeGcodeController& operator=(const FakeGcodeController&) = delete;

    // Starts the pty pair and the answering thread.
    bool start();
    void stop();
    // Unplugs (the port vanishes) and plugs back in; the next line is
    // answered after a fresh welcome line.
    void unplug();
    bool replug();
    QString devicePath() const { return pty.devicePath(); }

    // Script. Lines are given without their line end; answers are written
    // with "\r\n" after each line, as the firmwares do.
    void setWelcome(const QByteArray& line);
    void setStatusReport(const QByteArray& line);
    // Status reports answered in turn, one per '?' and round again, in
    // place of the single report: a head that moves between two polls.
    void setStatusReportCycle(const QList<QByteArray>& lines);
    void setReply(const QByteArray& command, const QList<QByteArray>& lines);
    // GRBL: the head follows the moves it is sent ("$J=" jogs and G0/G1
    // lines with G90/G91, G20/G21 and G53), at once, and every status report
    // gives its machine position (idle), landed off by the follow error (mm
    // per axis). A stalled head takes no move, as a jammed axis would.
    void followMoves(bool on);
    void setFollowError(double x, double y, double z);
    void stallMoves(bool stalled);
    // Every move takes this long: meanwhile the reports say "Jog" at the
    // position the move started from.
    void setMoveDuration(int ms);
    // Where the head is (without the follow error).
    std::array<double, 3> headPosition() const;
    // A controller that hangs: from now on it still takes and records every
    // byte but answers nothing, not even a status report (false: it answers again).
    void stopAnswering(bool on = true) { silent.store(on); }
    // Writes unsolicited lines (alarms, messages) at once.
    void sendLines(const QList<QByteArray>& lines);
    void setReceiveBuffer(int capacity, int lineIntervalMs = 0);
    // With a receive buffer: bytes count as arrived no faster than a serial
    // link of this many bytes per second would carry them (0: at once).
    void setLinkRate(int bytesPerSecond);
    void setGrblSetting(int number, const QByteArray& value);
    // A stock GRBL 1.1 board as it first starts, its settings store blank:
    // it restores its defaults ("error:7", the whole "$$" listing with
    // $32=0, $22=0 and 200 mm travel) and greets before it reads anything;
    // "$H" with homing off answers "error:5"; status reports carry the pin
    // field, and the work offset (WCO) and overrides (Ov, with A for a spindle
    // or coolant that is on) only now and then, as the firmware counts them. A board still busy with its start answers late: the first line
    // is answered answerLagMs after it arrives.
    void useStockGrbl(int answerLagMs = 0);
    // --- xTool and binary queries ---
    void setModelName(const QByteArray& name);
    void setByteReply(char byte, const QList<QByteArray>& lines);
    QByteArray grblSetting(int number) const;

    // Recorded traffic.
    QList<QByteArray> lines() const;
    int count(const QByteArray& line) const;
    QList<qint64> arrivalTimes(const QByteArray& line) const;
    // When the fake answered each occurrence of the line (it answers a
    // buffered line as it takes it), and its clock now.
    QList<qint64> answerTimes(const QByteArray& line) const;
    qint64 now() const { return clock.elapsed(); }
    // Lines that arrived at `since` or later.
    int linesFrom(qint64 since) const;
    QByteArray realtimeBytes() const;
    // Lines and realtime bytes (each a one-byte entry) in the order they came.
    QList<QByteArray> traffic() const;
    // A line or byte that must come is awaited up to kEventWaitMs (a hang's
    // bound); a short window only checks that one does not come.
    bool waitForLine(const QByteArray& line, int timeoutMs, int occurrences = 1);
    bool waitForRealtime(char byte, int timeoutMs);
    void clearRecord();
    // Receive-buffer accounting since start or the last clearRecord.
    int overflowBytes() const;
    int maxBuffered() const;
    int bufferedLines() const;
    // With a line interval, since the first line taken after start or the
    // last clearRecord: how long the board had its turn with no line to take
    // (a "$G" is none, it plans nothing), summed over the spells that a line
    // ended, their number and the longest: a board starved by its sender.
    qint64 starvedMs() const;
    int starvedSpells() const;
    qint64 longestStarvedMs() const;

    // Bytes taken in and dealt with (answered, or buffered), and bytes
    // written, since start; and whether it still owes output of its own
    // accord (a greeting, a buffered line). With every byte the code under
    // test sent taken, every byte written read and nothing owed, the
    // exchange is over: only time could bring more.
    qint64 bytesTaken() const { return taken.load(); }
    qint64 bytesWritten() const { return written.load(); }
    bool owesOutput() const;

    // --- discovery probes ---
    // Writes the welcome line every intervalMs until the first line arrives,
    // as a board greets after the reset that opening its port causes (the
    // fake cannot see the port open). 0 (the default) greets only before the
    // first answer.
    void setGreetingInterval(int intervalMs);
    // --- controller files (Vexlar) ---
    // A file store behind "ls <folder>", "cat <path>", "mkdir", "mv <a> <b>",
    // "rm <path>" and "reset". "upbin <path>" is answered, then the payload
    // (lower-case hex) runs up to the byte 26; "upload <path>" takes the text
    // up to the byte 26 and the line feed after it, answered once at its end.
    // Payload bytes are neither lines nor realtime bytes. Missing files and
    // folders give "File not found:", "Could not open directory" or an error.
    void putFile(const QByteArray& path, const QByteArray& content);
    QByteArray file(const QByteArray& path) const;
    bool hasFile(const QByteArray& path) const;
    // Every payload from now on is answered with an error and not stored.
    void rejectPayloads(bool reject);
    // Payloads received (whether stored or not), oldest first.
    int payloadCount() const;

private:
    void greetIfDue();
    void serve();
    void handleByte(char byte);
    void handleLine(const QByteArray& line);
    void takeBufferedLines();
    bool writesGrblSetting(const QByteArray& line);
    QByteArray stockStatusReport();
    void noteStockStateChange(const QByteArray& line);
    QList<QByteArray> grblSettingsDump() const;
    QList<QByteArray> answerFor(const QByteArray& line);
    // Moves the followed head by a line (mutex held).
    void followLine(const QByteArray& line);
    QByteArray followReport() const;
    void write(const QList<QByteArray>& lines);
    bool isRealtime(char byte) const;

    const Firmware firmware;
    PtyPair pty;
    PtyPeer peer;
    std::thread server;
    std::atomic<bool> stopping{false};
    std::atomic<bool> silent{false};
    std::atomic<qint64> taken{0};
    std::atomic<qint64> written{0};
    QElapsedTimer clock;
    std::mutex writeMutex; // the answering thread and the test both write

    mutable std::mutex mutex; // guards everything below
    std::condition_variable changed;
    QByteArray welcome;
    QByteArray statusReport;
    QList<QByteArray> statusCycle;
    qsizetype statusCycleAt = 0;
    QMap<QByteArray, QList<QByteArray>> replies;
    // The followed head: on, stalled, position, landing error, modal state.
    struct FollowedHead {
        bool on = false;
        bool stalled = false;
        std::array<double, 3> at{};
        std::array<double, 3> error{};
        bool relative = false;
        double unit = 1.0; // mm per programmed unit
        int moveMs = 0;
        qint64 movedAt = -1;
        std::array<double, 3> from{};
    } head;
    bool welcomed = false;
    bool stockGrbl = false;
    // A stock board's report counters (reports until the next work offset and
    // overrides field) and the spindle ('S', 'C' or none) and coolant it shows.
    struct StockReports {
        int offsetIn = 0;
        int overridesIn = 0;
        char spindle = '\0';
        bool flood = false;
        bool mist = false;
    } stockReports;
    int firstAnswerLagMs = 0;
    QByteArray partial;
    QList<QByteArray> received;
    QList<qint64> receivedAt;
    QByteArray realtime;
    QList<QByteArray> arrivals; // lines and realtime bytes, in order
    QMap<int, QByteArray> grblSettings;
    int bufferCapacity = 0; // 0: every line is answered as it arrives
    int lineIntervalMs = 0;
    QList<QByteArray> buffered;
    QList<qint64> bufferedDueUs; // when each buffered line has come over the link
    int linkRate = 0;
    qint64 linkClockUs = 0;
    int bufferedBytes = 0;
    qint64 nextTakeAt = 0;
    bool tookALine = false;
    qint64 starvedSince = -1; // a line's turn came with none to take
    qint64 starved = 0;
    int spellsStarved = 0;
    qint64 longestStarved = 0;
    QMap<QByteArray, QList<qint64>> answeredAt;
    bool held = false;
    int overflow = 0;
    int maxFill = 0;
    // --- discovery probes ---
    int greetingInterval = 0;
    qint64 nextGreetingAt = 0;
    QMap<char, QList<QByteArray>> byteReplies;
    // --- controller files ---
    enum class PayloadMode { None, Hex, Text };
    // Returns the answer when the line is a file command.
    std::optional<QList<QByteArray>> fileCommand(const QByteArray& line);
    // Takes a byte of a payload; false when no payload is running.
    bool payloadByte(char byte);
    QMap<QByteArray, QByteArray> files;
    QList<QByteArray> folders;
    PayloadMode payloadMode = PayloadMode::None;
    QByteArray payloadPath;
    QByteArray payload;
    bool payloadEnded = false; // a text payload's closing line feed is still due
    bool payloadsRejected = false;
    int payloads = 0;
};
