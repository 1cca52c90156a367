#include "FuzzTarget.h"

#include "laser/framework/ProtocolMessageQueue.h"
#include "laser/gcode/Protocol_GCode_Thread_Grbl.h"
#include "laser/gcode/Protocol_GCode_Thread_Marlin.h"
#include "laser/gcode/Protocol_GCode_Thread_RepRap.h"
#include "laser/gcode/Protocol_GCode_Thread_Smoothie.h"
#include "laser/gcode/Protocol_GCode_Thread_Vexlar3.h"
#include "laser/gcode/Protocol_GCode_Thread_XTool.h"
#include "laser/gcode/Protocol_GRBL.h"
#include "laser/gcode/Protocol_Marlin.h"
#include "laser/gcode/Protocol_Smoothie.h"
#include "laser/gcode/Protocol_Vexlar3.h"
#include "laser/gcode/Protocol_XTool.h"
#include "laser/transport/ByteRing.h"
#include "laser/transport/Connection.h"
#include "laser/transport/Connection_Serial_Async.h"
#include "laser/transport/Connection_TCP.h"
#include "laser/transport/ReceivedBytes.h"
#include "machinehead/ToolState.h"

#include <QIODevice>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

// A G-code controller's replies as they cross a transport: the bytes arrive
// at a port in chunks, the I/O threads' read (moveReceivedBytes) moves them
// into a receive ring in line mode, and a driver's stream thread takes them
// line by line through its reply loops: the wake-up answers, identify, the
// bracket lines and the status reports of GRBL, Marlin, Smoothie, RepRap,
// xTool and the Vexlar Pro, or a buffered stream's acknowledgements. The
// input: a byte for the firmware and the thread's phase, a byte for the chunk
// size (1 to 256), a byte for the ring (the serial transport's, the TCP
// transport's, or one small enough that a line outgrows it), then the bytes.
// Stops on a line the ring hands over that is not one the controller sent,
// on anything written back but the thread's own answers to the controller
// (an unlock, a reset, an identification query), on an unlock the way out
// forbids, and on a stream's counts that no longer add up.
namespace {

enum class Firmware { Grbl, Marlin, Smoothie, RepRap, XTool, Vexlar3, Count };
enum class Phase { Connecting, Ready, WayOut, Streaming, Count };

constexpr int smallRing = 48;
constexpr int readMax = 1024; // both I/O threads read at most this much at a time

[[noreturn]] void fail(const char* what)
{
    std::fprintf(stderr, "GCodeDriverReply: %s\n", what);
    std::abort();
}

bool isLineEnd(char c) { return c == '\r' || c == '\n'; }

// A port that has received the first `arrived` bytes of what the controller sent.
class ArrivingPort : public QIODevice
{
public:
    explicit ArrivingPort(const QByteArray& sent) : sent(sent) { open(QIODevice::ReadOnly); }
    bool isSequential() const override { return true; }
    qint64 bytesAvailable() const override { return arrived - handedOver + QIODevice::bytesAvailable(); }
    void arrive(qsizetype n) { arrived = std::min(sent.size(), arrived + n); }
    bool allArrived() const { return arrived == sent.size(); }

protected:
    qint64 readData(char* data, qint64 max) override
    {
        const qint64 n = std::min<qint64>(max, arrived - handedOver);
        if (data) // null: a skip
            std::memcpy(data, sent.constData() + handedOver, size_t(n));
        handedOver += n;
        return n;
    }
    qint64 writeData(const char*, qint64) override { return -1; }

private:
    const QByteArray sent;
    qsizetype arrived = 0;
    qsizetype handedOver = 0;
};

// The transport as a ring transport's reader side sees it, keeping what the
// thread writes back.
class RingLink : public Connection
{
public:
    RingLink(int capacity, const QByteArray& sent) : ring(capacity), sent(sent) {}

    ConnectionKind GetKind() const override { return ConnectionKind::Serial; }
    bool IsConnected() override { return true; }
    bool Connect(int) override { return true; }
    void Open() override {}
    void Reset() override {}
    qint64 Send(const char* bytes, int length) override
    {
        written.append(bytes, length);
        return length;
    }
    bool Receive(QByteArray& bytes) override { return ring.appendTo(bytes) > 0; }
    bool ReadLine(QByteArray& line) override
    {
        if (!ring.takeLine(line))
            return false;
        checkLine(line);
        return true;
    }
    void setLineReplies(bool on) override { ring.setLineMode(on); }
    DroppedReplyBytes takeDroppedReplyBytes(bool evenIfOngoing) override
    {
        const ByteRing::Dropped dropped = ring.takeDropped(evenIfOngoing);
        return {dropped.bytes, dropped.ongoing};
    }

    bool holdsLine() const
    {
        std::vector<char> held(size_t(ring.count()) + 1);
        const int n = ring.peek(held.data(), int(held.size()) - 1);
        return std::any_of(held.begin(), held.begin() + n, isLineEnd);
    }

    ByteRing ring;
    QByteArray written;

private:
    // A line is one the controller sent, whole, after the lines before it,
    // with its run of line ends and none inside, and no longer than the ring.
    void checkLine(const QByteArray& line)
    {
        qsizetype end = line.size();
        while (end > 0 && isLineEnd(line.at(end - 1)))
            --end;
        if (end == line.size() || line.size() > ring.capacity())
            fail("a line without its line end, or longer than the ring");
        if (std::any_of(line.begin(), line.begin() + end, isLineEnd))
            fail("a line end inside a line");
        const qsizetype at = sent.indexOf(line, from);
        if (at < 0)
            fail("a line the controller did not send");
        from = at + line.size();
    }

    const QByteArray sent;
    qsizetype from = 0;
};

template <class Thread>
class FuzzedThread : public Thread
{
public:
    using Thread::Thread;

    void begin(RingLink& link, Phase phase, bool reprap)
    {
        if (reprap)
            this->setCustomFlavour(GCodeDialect::RepRap);
        this->connection = &link;
        link.setLineReplies(true);
        if (phase == Phase::Connecting) {
            this->setState(Connecting);
            this->wakeUpsSent = 2;
            this->lastWakeUp.start();
        } else {
            this->setState(Ready);
        }
        this->wayOut.store(phase == Phase::WayOut);
        streaming = phase == Phase::Streaming;
        // A stream with a few lines in flight.
        for (const int size : {12, 30, 7}) {
            counters.inFlight.append(size);
            counters.bytesInFlight += size;
            ++counters.linesSent;
        }
    }

    void takeReplies()
    {
        if (!streaming) {
            this->ReadReplies();
            return;
        }
        this->ProcessStreamReplies(counters);
        int sum = 0;
        for (const int size : std::as_const(counters.inFlight))
            sum += size;
        if (sum != counters.bytesInFlight || counters.held() < 0 || counters.acknowledgements < counters.okCount)
            fail("the stream's counts do not add up");
    }

private:
    bool streaming = false;
    typename Thread::StreamCounters counters;
};

// What a stream thread may write back on its own: an unlock the controller
// asked for, a reset it asked for, the xTool S1's identification query.
void checkWritten(const QByteArray& written, bool wayOut)
{
    static const QByteArrayList answers{"$X\n", "\x18", "$I\n"};
    qsizetype at = 0;
    while (at < written.size()) {
        const auto answer = std::find_if(answers.begin(), answers.end(),
                                         [&](const QByteArray& a) { return written.mid(at).startsWith(a); });
        if (answer == answers.end())
            fail("the thread wrote what the controller sent");
        if (wayOut && *answer == "$X\n")
            fail("an unlock on the way out");
        at += answer->size();
    }
}

template <class Driver, class Thread>
void run(const QByteArray& sent, Phase phase, int chunk, int ringSize, bool reprap = false)
{
    ProtocolMessageQueue messages;
    ToolState tools;
    Driver driver;
    driver.setMsgCallback(&messages);
    driver.setToolState(&tools);
    RingLink link(ringSize, sent);
    {
        FuzzedThread<Thread> thread(&driver);
        thread.begin(link, phase, reprap);
        ArrivingPort port(sent);
        std::vector<char> transfer(readMax);
        while (!port.allArrived() || port.bytesAvailable() > 0) {
            port.arrive(chunk);
            moveReceivedBytes(port, link.ring, transfer.data(), readMax);
            // Only with a whole line held: the loop sleeps when it finds none.
            while (link.holdsLine())
                thread.takeReplies();
        }
    }
    checkWritten(link.written, phase == Phase::WayOut);
}

int ringOf(quint8 byte)
{
    switch (byte % 3) {
    case 0:
        return Connection_Serial_Async::kReceiveRingSize;
    case 1:
        return Connection_TCP::kReceiveRingSize;
    default:
        return smallRing;
    }
}

void feed(const QByteArray& input)
{
    if (input.size() < 3)
        return;
    const quint8 pick = quint8(input[0]);
    const auto firmware = Firmware(pick % int(Firmware::Count));
    const auto phase = Phase(pick / int(Firmware::Count) % int(Phase::Count));
    const int chunk = quint8(input[1]) + 1;
    const int ring = ringOf(quint8(input[2]));
    const QByteArray sent = input.mid(3);
    switch (firmware) {
    case Firmware::Grbl:
        return run<Protocol_GRBL, Protocol_GCode_Thread_Grbl>(sent, phase, chunk, ring);
    case Firmware::Marlin:
        return run<Protocol_Marlin, Protocol_GCode_Thread_Marlin>(sent, phase, chunk, ring);
    case Firmware::Smoothie:
        return run<Protocol_Smoothie, Protocol_GCode_Thread_Smoothie>(sent, phase, chunk, ring);
    case Firmware::RepRap:
        return run<Protocol_Marlin, Protocol_GCode_Thread_RepRap>(sent, phase, chunk, ring, true);
    case Firmware::XTool:
        return run<Protocol_XTool, Protocol_GCode_Thread_XTool>(sent, phase, chunk, ring);
    case Firmware::Vexlar3:
        return run<Protocol_Vexlar3, Protocol_GCode_Thread_Vexlar3>(sent, phase, chunk, ring);
    case Firmware::Count:
        break;
    }
}

QByteArray seed(Firmware firmware, Phase phase, int chunk, int ring, const QByteArray& sent)
{
    const char pick = char(int(phase) * int(Firmware::Count) + int(firmware));
    return QByteArray(1, pick) + char(chunk - 1) + char(ring) + sent;
}

QList<QByteArray> seeds()
{
    const QByteArray grbl = "\r\nGrbl 1.1h ['$' for help]\r\n[MSG:'$H'|'$X' to unlock]\r\nok\r\n[VER:1.1h.20190825:]\r\n"
                            "[OPT:VZ,15,128]\r\n[CLUSTER:4]\r\nok\r\n$32=1\r\n$13=0\r\nok\r\n[G54:1.000,0.000,0.000]\r\n"
                            "<Idle|MPos:1.000,2.000,0.000|FS:0,0|WCO:0.000,0.000,0.000>\r\n[PRB:1.0,2.0,3.0:1]\r\n"
                            "[TLO:1.5]\r\nerror:9\r\nALARM:1\r\n[MSG:Reset to continue]\r\nok\r\n";
    const QByteArray marlin = "start\nMarlin 2.0.9\necho: Last Updated\nok\nX:10.00 Y:20.00 Z:0.00 E:0.00 Count X:800 "
                              "Y:1600 Z:0\nok\nerror:Unknown command\nok\n";
    const QByteArray smoothie = "Smoothie\nok\n<Idle,MPos:1.0000,2.0000,0.0000,WPos:1.0000,2.0000,0.0000>\nok\n";
    const QByteArray reprap = "ok\nX:1.000 Y:2.000 Z:0.000 E0:0.0 Count 80 160 0 Machine 1.000 2.000 0.000\nok\n";
    const QByteArray xtool = "[xTool D1Pro]\nM100 \"xTool S1\"\nok:WORKING_ONLINE\nok:IDLE\nmpos:1.0,2.0,0.0\n"
                             "<Run|MPos:1,2,3,4|WPos:9,9,9>\nerror:22\nok\n";
    const QByteArray vexlar3 = "Grbl 1.1f\nok\n<Idle|MPos:1.000,2.000,0.000|WPos:1.000,2.000,0.000|MTYP:VX3|MSTA:IDLE|"
                               "LTMP:25.0|LNOZ:31.0|SSDF:0|MLID:1|NETINF:ssid>\nok\n";
    return {
        seed(Firmware::Grbl, Phase::Connecting, 1, 0, grbl),
        seed(Firmware::Grbl, Phase::Ready, 64, 1, grbl),
        seed(Firmware::Grbl, Phase::WayOut, 7, 0, grbl),
        seed(Firmware::Grbl, Phase::Streaming, 16, 0, grbl),
        seed(Firmware::Grbl, Phase::Ready, 5, 2, grbl + QByteArray(80, 'x') + "\nok\n"),
        seed(Firmware::Marlin, Phase::Ready, 3, 0, marlin),
        seed(Firmware::Smoothie, Phase::Connecting, 9, 1, smoothie),
        seed(Firmware::RepRap, Phase::Streaming, 4, 0, reprap),
        seed(Firmware::XTool, Phase::Ready, 2, 0, xtool),
        seed(Firmware::Vexlar3, Phase::Ready, 32, 1, vexlar3),
    };
}

} // namespace

CORVANE_FUZZ_TARGET(GCodeDriverReply, feed, seeds)
