#include "FakeGcodeController.h"
#include "MessageCapture.h"
#include "PtyPair.h"
#include "laser/gcode/ControllerProbeContext.h"
#include "laser/gcode/GrblIdentification.h"
#include "laser/gcode/SerialGCodeProbe.h"
#include "laser/gcode/SmoothieIdentification.h"
#include "laser/transport/ConnectionType.h"
#include "laser/transport/Connection_Serial_Async.h"
#include "laser/transport/SerialPortExclusions.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QJsonArray>
#include <QSerialPort>
#include <QThread>

namespace {

// The answers of one GRBL controller, as the probe reads them line by line.
GrblFindings findingsFrom(const QList<QByteArray>& buildInfo, const QList<QByteArray>& settings, int major = 1,
                          int minor = 1)
{
    GrblFindings f;
    f.major = major;
    f.minor = minor;
    f.oldFirmware = major < 1;
    f.type = SerialProbeType::Ch340Board;
    for (const QByteArray& line : buildInfo) {
        f.printableReply = true;
        f.readBuildInfoLine(line);
    }
    for (const QByteArray& line : settings)
        f.readSettingLine(line);
    return f;
}

constexpr int kHangGuardMs = 60000;

// The real serial transport, its line waits bounded by the exchange with the
// fake rather than the wall clock: a read waits until a line comes or the
// exchange is over (every byte sent taken in by the fake, every byte it wrote
// taken from here, nothing of its own due) and only then runs out, on the
// probe's fake clock, which moves by the read's time-out. A guard against a
// hang: after a minute without either it runs out anyway and says so.
class ExchangeSerial : public Connection_Serial_Async
{
public:
    ExchangeSerial(const FakeGcodeController& fake, qint64& clockMs, bool& stuck)
        : fake(fake), clockMs(clockMs), stuck(stuck), takenAtStart(fake.bytesTaken()),
          writtenAtStart(fake.bytesWritten())
    {
    }
    qint64 Send(const char* bytes, int length) override
    {
        const qint64 stored = Connection_Serial_Async::Send(bytes, length);
        sent += stored;
        return stored;
    }
    using Connection::Send;
    bool Receive(QByteArray& bytes) override
    {
        const qsizetype before = bytes.size();
        const bool got = Connection_Serial_Async::Receive(bytes);
        read += bytes.size() - before;
        return got;
    }
    bool ReadWithTimeout(QByteArray& line, int timeoutMs) override
    {
        QElapsedTimer guard;
        guard.start();
        for (;;) {
            const bool over = exchangeOver(); // before the look: what came by then is all there is
            if (ReadLine(line)) {
                read += line.size();
                ++clockMs; // a line takes time too, so a fake that talks on cannot hold a limit
                return true;
            }
            if (over || guard.hasExpired(kHangGuardMs)) {
                stuck = stuck || !over;
                line.clear();
                clockMs += timeoutMs;
                return false;
            }
            QThread::msleep(1);
        }
    }

private:
    bool exchangeOver() const
    {
        return fake.bytesTaken() - takenAtStart == sent && fake.bytesWritten() - writtenAtStart == read
               && !fake.owesOutput();
    }
    const FakeGcodeController& fake;
    qint64& clockMs;
    bool& stuck;
    const qint64 takenAtStart;
    const qint64 writtenAtStart;
    qint64 sent = 0;
    qint64 read = 0;
};

// A serial probe collecting into its own list. Without a fake, its waits are
// shortened and on the wall clock (they only ever run out); with a fake that
// greets nobody unasked, its transport is an ExchangeSerial on the probe's
// own clock, so a loaded machine can never make an answer late, and the
// waits are the product's own.
struct ProbeRun {
    explicit ProbeRun(const FakeGcodeController* fake = nullptr)
    {
        context.connectMs = 6000; // a loaded test machine opens ports slowly
        if (!fake) {
            context.timeScale = 0.5;
            return;
        }
        // The port's opening ends by itself (open, or given up), at any load;
        // the limit only guards against a hang.
        context.connectMs = kHangGuardMs;
        context.now = [this] { return clockMs; };
        context.sleep = [this](int ms) { clockMs += ms; };
        context.makeConnection = [this, fake](int kind, bool) -> std::unique_ptr<Connection> {
            EXPECT_EQ(kind, int(ConnectionKind::Serial));
            return std::make_unique<ExchangeSerial>(*fake, clockMs, stuck);
        };
    }
    ~ProbeRun() { EXPECT_FALSE(stuck) << "the exchange with the fake never ended"; }
    DiscoveredDeviceList found;
    ControllerProbeContext context{found};
    qint64 clockMs = 0;
    bool stuck = false;
};

FakeGcodeController* greetingGrbl(FakeGcodeController& fake)
{
    fake.setGreetingInterval(200);
    fake.setReply("$i", {"[VER:1.1h.20190825:]", "[OPT:VZL,15,128]", "ok"});
    fake.setGrblSetting(130, "400.000");
    fake.setGrblSetting(131, "415.000 (y max travel, mm)");
    fake.setGrblSetting(110, "6000.000");
    return &fake;
}

} // namespace

TEST(GrblIdentification, KindFollowsVersionOptionsAndModel)
{
    struct Case {
        const char* name;
        QList<QByteArray> info;
        int major;
        const char* kind;
        const char* description;
        int baud;
    };
    const Case cases[] = {
        {"small buffer", {"[VER:1.1h.20190825:]", "[OPT:VZL,15,128]"}, 1, "GRBL", "GRBL", 115200},
        {"large buffer", {"[VER:1.1h.20190825:]", "[OPT:VZL,15,1024]"}, 1, "GRBL-LPC", "GRBL-LPC", 0},
        {"1.1e without greeting", {"[VER:1.1e.20180101:]", "[OPT:V,15,128]"}, 0, "GRBL-M3 (1.1e or earlier)",
         "GRBL-M3 (1.1e or earlier)", 115200},
        {"1.1f clears old", {"[VER:1.1f.20180101:]", "[OPT:V,15,128]"}, 0, "GRBL", "GRBL", 115200},
        {"Ortur model", {"[VER:1.1h:]", "[OPT:V,15,128]", "[MODEL:Ortur Laser Master 2 Pro S2]"}, 1, "GRBL",
         "Ortur LM2 Pro", 115200},
        {"DLC32 board", {"[MSG:Using machine:MKS DLC32 V2.1]"}, 1, "GRBL", "GRBL", 115200},
        {"Tanvik banner", {"[OPT:V,15,128]", "Grbl-Tanvik 1.0"}, 1, "Tanvik", "Tanvik", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto record = grblDiscoveredDevice(findingsFrom(c.info, {}, c.major), "ttyUSB0", false);
        ASSERT_TRUE(record);
        EXPECT_EQ(record->kindName, c.kind);
        EXPECT_EQ(record->description, c.description);
        EXPECT_EQ(record->baudRate, c.baud);
        EXPECT_EQ(record->portName, "ttyUSB0");
    }
}

TEST(GrblIdentification, OrturModelGetsHomingAndItsSettings)
{
    const auto record = grblDiscoveredDevice(
        findingsFrom({"[OPT:V,15,128]", "[MODEL:Ortur Laser Master 2 Pro S2]"}, {"$22=0"}), "p", false);
    ASSERT_TRUE(record);
    EXPECT_TRUE(record->homingEnabled);
    EXPECT_TRUE(record->perMinuteSpeeds);
    EXPECT_EQ(record->settings.value("Settings").toObject().value("LaserFire_Power").toInt(), 2);
    EXPECT_FALSE(record->settings.value("MirrorY").toBool(true));
}

TEST(GrblIdentification, ShortOrGarbledVersionLinesReadMissingDigitsAsZero)
{
    for (const QByteArray& line : {QByteArray("[VER:]"), QByteArray("[VER:1"), QByteArray("[VER:x.y")}) {
        SCOPED_TRACE(line.toStdString());
        GrblFindings f;
        f.major = 7;
        f.readBuildInfoLine(line);
        EXPECT_EQ(f.minor, 0);
        EXPECT_LE(f.major, 1);
    }
    EXPECT_EQ(digitAt("Grbl ", 5), 0);
    EXPECT_EQ(digitAt("GrblHAL 2.0", 8), 2);
    EXPECT_EQ(digitAt("GrblHAL 2.0", 10), 0);
}

TEST(GrblIdentification, SettingsGiveAreaSpeedsAndAccelerations)
{
    const auto record = grblDiscoveredDevice(
        findingsFrom({"[OPT:V,15,128]"}, {"$130=400.000", "$131=415.000 (y max travel, mm)", "$110=6000.000",
                                          "$111=9000", "$120=500", "$121=400", "$30=1000", "$32=1", "$10=3"}),
        "p", true);
    ASSERT_TRUE(record);
    EXPECT_FLOAT_EQ(record->workWidth, 400.0f);
    EXPECT_FLOAT_EQ(record->workHeight, 415.0f);
    EXPECT_FLOAT_EQ(record->motionLimits.maxSpeed.x, 100.0f);
    EXPECT_FLOAT_EQ(record->motionLimits.maxSpeed.y, 150.0f);
    EXPECT_FLOAT_EQ(record->motionLimits.rapidSpeed, 125.0f);
    EXPECT_FLOAT_EQ(record->motionLimits.maxAccel.x, 500.0f);
    EXPECT_FLOAT_EQ(record->motionLimits.scanAccel.y, 400.0f);
    EXPECT_FLOAT_EQ(record->motionLimits.maxAccel.z, 0.0f);
    EXPECT_EQ(record->maxPowerValue, 1000);
    EXPECT_EQ(record->laserMode, 1);
    EXPECT_EQ(record->statusReportMask, 3);
    EXPECT_TRUE(record->perMinuteSpeeds);
    EXPECT_TRUE(record->enableDtr);
}

TEST(GrblIdentification, ImplausibleSettingsKeepTheDefaults)
{
    MessageCapture log;
    const auto record = grblDiscoveredDevice(
        findingsFrom({"[OPT:V,15,128]"}, {"$130=1e12", "$131=0.5", "$110=-5", "$111=inf", "$120=nan", "$121=100",
                                          "$30=1e30"}),
        "p", false);
    ASSERT_TRUE(record);
    EXPECT_FLOAT_EQ(record->workWidth, 10.0f);
    EXPECT_FLOAT_EQ(record->workHeight, 10.0f);
    EXPECT_FLOAT_EQ(record->motionLimits.maxSpeed.x, 200.0f);
    EXPECT_FLOAT_EQ(record->motionLimits.maxSpeed.y, 200.0f);
    EXPECT_EQ(record->motionLimits.maxAccel, MotionSimSettings().maxAccel);
    EXPECT_EQ(record->maxPowerValue, 255);
    EXPECT_TRUE(log.messages().join('\n').contains("$130=1e+12 is out of range")) << log.messages().join('\n').toStdString();
}

TEST(GrblIdentification, NoRecordWithoutPlainTextOrGrblSigns)
{
    GrblFindings silent;
    EXPECT_FALSE(grblDiscoveredDevice(silent, "p", false));
    GrblFindings textOnly = findingsFrom({"hello"}, {});
    EXPECT_FALSE(grblDiscoveredDevice(textOnly, "p", false));
}

TEST(GrblIdentification, XToolAnswerGivesItsTables)
{
    for (const auto& [model, entries] : {std::pair{"xTool D1Pro", 5}, {"xTool D1", 2}, {"xTool F1", 0}}) {
        SCOPED_TRACE(model);
        GrblFindings f;
        f.type = SerialProbeType::XTool;
        ASSERT_TRUE(f.readXToolIdentity(QByteArray("M100 ") + model));
        const auto record = grblDiscoveredDevice(f, "p", false);
        ASSERT_TRUE(record);
        EXPECT_EQ(record->kindName, "GRBL");
        EXPECT_EQ(record->description, model);
        EXPECT_EQ(record->baudRate, 230400);
        EXPECT_TRUE(record->enableDtr);
        EXPECT_FLOAT_EQ(record->workWidth, 432.0f);
        EXPECT_EQ(record->settings.value("ReverseIntervals").toArray().size(), entries);
    }
    GrblFindings pro;
    pro.type = SerialProbeType::XTool;
    pro.readXToolIdentity("M100 xTool D1Pro");
    const QJsonArray table = grblDiscoveredDevice(pro, "p", false)->settings.value("ReverseIntervals").toArray();
    EXPECT_EQ(table.at(0).toObject().value("LineShift").toDouble(), 0.05999999865889549);
    EXPECT_EQ(table.at(4).toObject().value("Speed").toInt(), 400);
}

TEST(SmoothieIdentification, ReadsMachineTypeAndAxisLengths)
{
    SmoothieFindings f;
    f.readStatusLine("<Idle|MPos:0,0,0|MTYP:VXLP>");
    EXPECT_EQ(f.machineType, "VXLP");
    f.readConfigLine("alpha_max     \t300   # x length");
    f.readConfigLine("beta_max 200 extra");
    f.readConfigLine("# beta_max 100");
    EXPECT_FLOAT_EQ(f.alphaMax, 300.0f);
    EXPECT_FLOAT_EQ(f.betaMax, 0.0f);
}

TEST(SerialGCodeProbe, GrblGreetingGivesOneIdentifiedRecord)
{
    FakeGcodeController fake;
    greetingGrbl(fake);
    ASSERT_TRUE(fake.start());
    ProbeRun run;
    int progress = -1;
    run.context.setProgress = [&](int value) { progress = value; };
    EXPECT_TRUE(probeSerialGCode(run.context, fake.devicePath(), SerialProbeType::GenericGCode, 42));
    ASSERT_EQ(run.found.size(), 1);
    const DiscoveredDevice& d = run.found.first();
    EXPECT_EQ(d.kindName, "GRBL");
    EXPECT_EQ(d.portName, fake.devicePath());
    EXPECT_FLOAT_EQ(d.workWidth, 400.0f);
    EXPECT_FLOAT_EQ(d.workHeight, 415.0f);
    EXPECT_TRUE(d.perMinuteSpeeds);
    EXPECT_FLOAT_EQ(d.motionLimits.maxSpeed.x, 100.0f);
    EXPECT_FALSE(d.enableDtr);
    EXPECT_EQ(progress, 42);
    EXPECT_EQ(fake.count("$i"), 1);
    EXPECT_EQ(fake.count("$$"), 1);
}

TEST(SerialGCodeProbe, XToolGreetingAsksForTheModel)
{
    FakeGcodeController fake;
    fake.setWelcome("ok:512");
    fake.setGreetingInterval(200);
    fake.setReply("M100", {"M100 xTool D1Pro", "ok"});
    ASSERT_TRUE(fake.start());
    ProbeRun run;
    EXPECT_TRUE(probeSerialGCode(run.context, fake.devicePath(), SerialProbeType::XTool, 1));
    ASSERT_EQ(run.found.size(), 1);
    EXPECT_EQ(run.found.first().description, "xTool D1Pro");
    EXPECT_EQ(run.found.first().baudRate, 230400);
    EXPECT_EQ(run.found.first().settings.value("ReverseIntervals").toArray().size(), 5);
    EXPECT_EQ(fake.count("M17"), 1);
}

TEST(SerialGCodeProbe, SilentBoardIsTriedAgainWithDtrOn)
{
    MessageCapture log;
    FakeGcodeController fake;
    fake.setWelcome("");
    fake.setReply("$i", {"[VER:1.1h.20190825:]", "[OPT:VZL,15,128]", "ok"});
    ASSERT_TRUE(fake.start());
    ProbeRun run(&fake);
    EXPECT_TRUE(probeSerialGCode(run.context, fake.devicePath(), SerialProbeType::GenericGCode, 1));
    ASSERT_EQ(run.found.size(), 1);
    EXPECT_TRUE(run.found.first().enableDtr);
    const QStringList lines = log.messages();
    EXPECT_TRUE(lines.contains("attempting connection... 115200, DTR setting: false"));
    EXPECT_TRUE(lines.contains("attempting connection... 115200, DTR setting: true"));
}

TEST(SerialGCodeProbe, SmoothieStatusNamesTheVexlar)
{
    FakeGcodeController fake;
    fake.setStatusReport("<Idle|MTYP:VXLP>");
    ASSERT_TRUE(fake.start());
    ProbeRun run(&fake);
    EXPECT_TRUE(probeSerialGCode(run.context, fake.devicePath(), SerialProbeType::Smoothieware, 1));
    ASSERT_EQ(run.found.size(), 1);
    EXPECT_EQ(run.found.first().kindName, "Vexlar Pro");
    EXPECT_FLOAT_EQ(run.found.first().workWidth, 510.0f);
    EXPECT_FLOAT_EQ(run.found.first().workHeight, 320.0f);
    EXPECT_EQ(run.found.first().baudRate, 0);
}

TEST(SerialGCodeProbe, SilentSmoothiePortGivesNoRecord)
{
    PtyPair pty;
    ASSERT_TRUE(pty.start());
    ProbeRun run;
    EXPECT_FALSE(probeSerialGCode(run.context, pty.devicePath(), SerialProbeType::Smoothieware, 1));
    EXPECT_TRUE(run.found.isEmpty());
}

TEST(SerialGCodeProbe, ExcludedPortIsNeverOpened)
{
    FakeGcodeController fake;
    greetingGrbl(fake);
    ASSERT_TRUE(fake.start());
    SerialPortExclusions exclusions;
    exclusions.setExcludedPorts({fake.devicePath()});
    setSerialPortExclusions(&exclusions);
    ProbeRun run;
    const bool found = probeSerialGCode(run.context, fake.devicePath(), SerialProbeType::GenericGCode, 1);
    setSerialPortExclusions(nullptr);
    EXPECT_FALSE(found);
    EXPECT_TRUE(fake.lines().isEmpty());
    EXPECT_TRUE(run.found.isEmpty());
}

TEST(SerialGCodeProbe, PortHeldByAnotherProgramIsNotProbed)
{
    FakeGcodeController fake;
    greetingGrbl(fake);
    ASSERT_TRUE(fake.start());
    QSerialPort holder(fake.devicePath()); // the port layer locks the port it opens
    ASSERT_TRUE(holder.open(QIODevice::ReadWrite));
    ProbeRun run;
    EXPECT_FALSE(probeSerialGCode(run.context, fake.devicePath(), SerialProbeType::Gerbil, 1));
    EXPECT_TRUE(run.found.isEmpty());
    EXPECT_TRUE(fake.lines().isEmpty());
}
