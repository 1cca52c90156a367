// The gantry families' rigs of the stop table: Grbl 1.1's own firmware behind
// a faulty serial cable or network bridge, and the fake DSP controllers on loopback datagrams
// (whose real links lose datagrams).
#include "app/machine/StopRig.h"

#include "FakeRuidaController.h"
#include "FakeXorDspController.h"
#include "FaultyControllerLink.h"
#include "GrblSimulator.h"
#include "WaitUntil.h"

#include "machine/DeviceSelection.h"

#include "laser/dsp/DspValueEncoding.h"
#include "laser/dsp/RuidaCodec.h"
#include "laser/framework/Protocol.h"
#include "laser/gcode/Protocol_GCode_Base.h"
#include "laser/transport/ConnectionType.h"
#include "laser/transport/Connection_TCP.h"
#include "laser/transport/Connection_UDP.h"

#include <QHostAddress>
#include <QUdpSocket>

#include <algorithm>

namespace {

constexpr int kStopRigWaitMs = 20000;
// How long a DSP job marks on its fake controller.
constexpr int kDspJobRunMs = 20000;

quint16 freeStopRigUdpPort()
{
    QUdpSocket probe;
    probe.bind(QHostAddress::LocalHost, 0);
    return probe.localPort();
}

class GrblFirmwareStopRig : public StopRig
{
public:
    explicit GrblFirmwareStopRig(ConnectionKind kind) : kind(kind) {}
    bool start(QString& why) override
    {
        if (!GrblSimulator::available(why))
            return false;
        if (!GrblSimulator::build(why) || !firmware.start()) {
            why = QStringLiteral("the firmware did not come up: ") + why;
            return false;
        }
        const bool linked = kind == ConnectionKind::TCP ? link.startTcp(firmware.devicePath()) : link.start(firmware.devicePath());
        if (!linked) {
            why = QStringLiteral("the link between program and firmware did not come up");
            return false;
        }
        record.Name = QStringLiteral("GRBL");
        record.ConnectionKind = static_cast<int>(kind);
        record.HomeOnStartup = false;
        record.PositionTimerEnable = true; // as the program polls
        record.Width = 200.0f;
        record.Height = 200.0f;
        record.Settings.insert(QStringLiteral("EnableDTR"), true);
        return true;
    }
    UserDevice& device() override { return record; }
    Connection* makeTransport() override
    {
        if (kind == ConnectionKind::Serial)
            return DeviceSelection::createTransport(int(ConnectionKind::Serial), true);
        auto* tcp = new Connection_TCP;
        tcp->setPorts(link.tcpPort(), link.tcpPort());
        tcp->setTarget(QStringLiteral("127.0.0.1"));
        return tcp;
    }
    void aim(DeviceSelection& selection) override
    {
        if (kind == ConnectionKind::Serial)
            selection.configureTransport(record, link.devicePath());
    }
    bool ready(Protocol& driver) override
    {
        // Laser mode on, so that the job starts without the question.
        return waitUntil([&] { return driver.IsIdle(); }, kStopRigWaitMs) && driver.SendCommand("$32=1\n", true);
    }
    // Short enough that every line is in the board's buffers while it still
    // marks for seconds: what a Stop then ends is the board's own work.
    bool startJob(Protocol& driver) override
    {
        if (driver.SendJob(jobOfLines(kJobLines), 0, false) != TransferOk)
            return false;
        return waitUntil([&] { return firmware.sentLines().contains(lineTo(kJobLines)); }, kStopRigWaitMs) && marking();
    }
    // A minute of 1 mm strokes to and fro: the stream refills the board's
    // buffer with every line it answers. Lines of 20 bytes: six fill 120 of
    // its 128, and one line counted wrong overfills it.
    bool startStreamingJob(Protocol& driver) override
    {
        QByteArray job = "G21\nG90\nM4 S0\n";
        for (int i = 0; i < kStreamingJobLines; ++i)
            job += "G1 X" + QByteArray(i % 2 == 0 ? "1.000" : "0.000") + " F300 S100\n"; // kStreamingLineBytes
        if (driver.SendJob(job, 0, false) != TransferOk)
            return false;
        // Past the planner's first fill: from now on one answer frees room for one line.
        constexpr int kPlannerBlocks = 16;
        return waitUntil([&] { return link.answeredLines() > kPlannerBlocks + 2 && marking(); }, kStopRigWaitMs);
    }
    bool raiseAlarm() override
    {
        const int before = link.alarms();
        link.sendToController(QByteArray(1, '\x18')); // a reset while it moves: ALARM:3
        return waitUntil([&] { return link.alarms() > before; }, kStopRigWaitMs);
    }
    ReplyFaults& faults() override { return link.faults(); }
    qint64 now() const override { return link.now(); }
    qint64 firstAbortFrom(qint64 since) const override { return link.firstAbortFrom(since); }
    bool marking() override { return link.askControllerState().startsWith("Run"); }
    int answeredLines() const override { return link.answeredLines(); }
    int peakBuffered() const override { return link.peakUnansweredBytes(); }
    int bufferSize() const override { return kGrblReceiveBuffer; }
    int linesAfterAddition() const override
    {
        const qint64 at = link.lastAdditionAt();
        return at < 0 ? -1 : link.programLinesFrom(at);
    }
    // Fewer bytes in flight than the buffer holds, by character counting.
    int streamingLinesPerBuffer() const override { return (kGrblReceiveBuffer - 1) / kStreamingLineBytes; }
    bool injectStrays(int count, int apartMs) override
    {
        link.injectStrays(count, apartMs);
        return true;
    }
    int additionsDelivered() const override { return int(link.additionTimes().size()); }
    int linesAfterFirstAddition() const override
    {
        const QList<qint64> at = link.additionTimes();
        return at.isEmpty() ? -1 : link.programLinesFrom(at.first());
    }
    // The margin absorbs one stray; each further one stands for a line.
    int strayOverfill(int strays) const override { return std::max(0, strays - 1) * kStreamingLineBytes; }
    // Two buffers' worth of lines, one line a stray, and the queries that prove the count.
    int linesAfterStraysAtMost(int strays) const override
    {
        constexpr int kQueries = 2;
        return 2 * kGrblReceiveBuffer / kStreamingLineBytes + strays + kQueries;
    }
    QList<QByteArray> controllerLines() const override { return firmware.sentLines(); }

private:
    static constexpr int kJobLines = 30; // 1 mm each at 5 mm/s
    static constexpr int kStreamingJobLines = 300;
    static constexpr int kStreamingLineBytes = 20;
    static constexpr int kGrblReceiveBuffer = 128; // the stock board's, as its "[OPT:" line says
    static QByteArray lineTo(int x) { return "G1 X" + QByteArray::number(x) + " F300 S100"; }
    static QByteArray jobOfLines(int count)
    {
        QByteArray job = "G21\nG90\nM4 S0\n";
        for (int i = 1; i <= count; ++i)
            job += lineTo(i) + '\n';
        return job;
    }

    const ConnectionKind kind;
    GrblSimulator firmware;
    FaultyControllerLink link;
    UserDevice record;
};

// What the DSP rigs share: a fake on a datagram port of 127.0.0.1, the
// driver's transport aimed at it (never the controllers' real ports).
template <class Fake>
class DspStopRig : public StopRig
{
public:
    template <class... Args>
    explicit DspStopRig(const char* kind, Args... args) : fake(args...)
    {
        record.Name = QString::fromLatin1(kind);
        record.ConnectionKind = static_cast<int>(ConnectionKind::UDP);
        record.Width = 300.0f;
        record.Height = 200.0f;
        record.Settings.insert(QStringLiteral("NetworkTimeout"), 1000);
    }
    bool start(QString& why) override
    {
        controllerPort = fake.listenUdp();
        if (controllerPort == 0)
            why = QStringLiteral("the fake controller could not listen on loopback");
        fake.setJobRunTime(kDspJobRunMs);
        return controllerPort != 0;
    }
    UserDevice& device() override { return record; }
    Connection* makeTransport() override
    {
        auto* udp = new Connection_UDP;
        udp->setPorts(freeStopRigUdpPort(), controllerPort);
        udp->setTarget(QStringLiteral("127.0.0.1"));
        return udp;
    }
    bool ready(Protocol& driver) override { return driver.IsReady(); }
    bool startJob(Protocol& driver) override { return driver.SendJob(job(), 0, false) == TransferOk && marking(); }
    ReplyFaults& faults() override { return fake.faults(); }
    qint64 now() const override { return fake.now(); }
    qint64 firstAbortFrom(qint64 since) const override
    {
        for (const qint64 at : fake.stops())
            if (at >= since)
                return at;
        return -1;
    }
    bool marking() override { return fake.running(); }

protected:
    virtual QByteArray job() const = 0;

    Fake fake;
    UserDevice record;
    quint16 controllerPort = 0;
};

class RuidaStopRig : public DspStopRig<FakeRuidaController>
{
public:
    RuidaStopRig() : DspStopRig("Ruida", quint8(kMagic)) {}
    // The status word's reply, which the driver reads before it dares a stop.
    void loseOne() override
    {
        fake.faults().onlyReplies(statusReply());
        fake.faults().dropNext();
    }
    void cutOne() override
    {
        fake.faults().onlyReplies(statusReply());
        fake.faults().cutNext();
    }

private:
    static constexpr quint8 kMagic = 0x88;
    static ReplyFaults::Match statusReply()
    {
        QByteArray head = QByteArray::fromHex("da010400");
        const RuidaCodec codec(kMagic);
        for (char& byte : head)
            byte = char(codec.encodeByte(quint8(byte)));
        return [head](const QByteArray& reply) { return reply.startsWith(head); };
    }
    // A job to run (D8 12 begins it, D7 ends it) that moves the head once.
    QByteArray job() const override { return QByteArray::fromHex("d812c902") + QByteArray(5, '\0') + QByteArray::fromHex("d7"); }
};

class XorDspStopRig : public DspStopRig<FakeXorDspController>
{
public:
    XorDspStopRig(const char* kind, FakeXorDspController::Personality personality) : DspStopRig(kind, personality) {}
    // The stop itself, lost on its way to the controller.
    void loseOne() override { fake.faults().dropNextRequests(); }

private:
    QByteArray job() const override
    {
        if (fake.personality() == FakeXorDspController::Personality::Trocen) {
            QByteArray trocen = QByteArray::fromHex("d812d800d401");
            trocen.append(QByteArray(64, '\x10'));
            return trocen.append(char(0xD0));
        }
        // The length record (the size less 20), the signature, a name.
        constexpr int size = 200;
        QByteArray topwisdom("\xE2", 1);
        appendPacked32(topwisdom, size - 20);
        topwisdom.append(QByteArray::fromHex("e201")).append("Corvanex").append('\0').append(QByteArray::fromHex("c50000"));
        return topwisdom.leftJustified(size, '\x10');
    }
};

} // namespace

std::unique_ptr<StopRig> makeGrblFirmwareStopRig() { return std::make_unique<GrblFirmwareStopRig>(ConnectionKind::Serial); }
std::unique_ptr<StopRig> makeGrblFirmwareTcpStopRig() { return std::make_unique<GrblFirmwareStopRig>(ConnectionKind::TCP); }
std::unique_ptr<StopRig> makeRuidaStopRig() { return std::make_unique<RuidaStopRig>(); }
std::unique_ptr<StopRig> makeTopwisdomStopRig()
{
    return std::make_unique<XorDspStopRig>("TopWisdom", FakeXorDspController::Personality::Topwisdom);
}
std::unique_ptr<StopRig> makeTrocenStopRig()
{
    return std::make_unique<XorDspStopRig>("Trocen-AWC", FakeXorDspController::Personality::Trocen);
}
