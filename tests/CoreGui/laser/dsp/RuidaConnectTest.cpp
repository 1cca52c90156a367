#include "CoreGui/laser/dsp/RuidaFixture.h"
#include "MessageCapture.h"
#include "PtyPair.h"

#include "laser/gcode/ControllerProbeContext.h"
#include "laser/gcode/DriverProbes.h"
#include "laser/transport/Connection_Serial_Sync.h"

#include <QJsonObject>

#include "device/MotionSimSettings.h"

#include <gtest/gtest.h>

namespace {

using Reads = QList<quint16>;

// Identification confirms the id and reads the card id; Connect reads the
// travel, two more axis registers, the laser enables, and two more.
const Reads kSetUpReads{0x0026, 0x0036, 0x0021, 0x0031, 0x0010, 0x001E, 0x0004};

Reads prefixed(const Reads& first)
{
    return first + kSetUpReads;
}

} // namespace

TEST(RuidaConnect, IdentifiesTheControllerAndReadsItsSetUp)
{
    RuidaOverUdp run;
    run.fake.setRegister(FakeRuidaController::kHardwareId, qint32(0x65290101));
    run.fake.setRegister(FakeRuidaController::kTravelX, 900123);
    run.fake.setRegister(FakeRuidaController::kTravelY, 600500);
    ASSERT_TRUE(run.driver.Connect());
    EXPECT_EQ(run.messages.all(), QStringList{"0: Found Skarvo RDC644XG-Korun"});
    EXPECT_EQ(run.driver.modelName(), "644XGKORUN");
    EXPECT_FLOAT_EQ(run.driver.bedWidth(), 900.123f);
    EXPECT_FLOAT_EQ(run.driver.bedHeight(), 600.5f);
    EXPECT_TRUE(run.driver.IsReady());
    EXPECT_TRUE(run.driver.RotaryAxisAllowed(3)) << "this model turns its rotary on U";
    EXPECT_FALSE(run.driver.RotaryAxisAllowed(1));
    // The initial query, the try that finds the magic, the confirmation, then the set-up.
    EXPECT_EQ(run.fake.registerReads(), prefixed({0x057E, 0x057E, 0x057E, 0x0004}));
    EXPECT_EQ(run.fake.badChecksums(), 0);

    // Known now: a datagram link does not send the probe back to scanning, and
    // the next command tries the known magic once before confirming.
    run.driver.LoadConnectionSettings(&run.transport);
    EXPECT_FALSE(run.driver.magicProbePending());
    run.fake.clearRecord();
    ASSERT_TRUE(run.driver.probeMagic());
    EXPECT_EQ(run.fake.registerReads(), (Reads{0x057E, 0x057E, 0x0004}));
}

TEST(RuidaConnect, HardwareIdsGiveTheirModels)
{
    struct Case {
        qint32 hardwareId;
        quint8 magic;
        bool zhiYuan;
        const char* found;
        const char* shortName;
        bool scansAgain;
    };
    const Case cases[] = {
        {qint32(0x65010000), 0x88, false, "0: Found RDC644XG", "644XG", true},
        {qint32(0x0DC60000), 0x88, false, "0: ", "unrecognized", false},
        {qint32(0x22000000), 0x22, false, "0: Found Voccell DLS (RDLC220)", "RDLC220", false},
        {qint32(0x22000000), 0x88, false, "0: Found RDLC220", "RDLC220", false},
        {qint32(0x65000000), 0x88, true, "0: Found ZY7142UV", "644XG", false},
        {qint32(0x72100000), 0x88, true, "0: Found ZY7142UV", "6445G", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(QString::number(quint32(c.hardwareId), 16).toStdString());
        RuidaOverUdp run(c.magic);
        if (c.zhiYuan) {
            quint16 local = 0, controller = 0;
            run.driver.GetUDPPorts(local, controller);
            setUpZhiYuanKind(run.driver);
            run.driver.setUdpPorts(local, controller); // the fake's port, not 26214
        }
        run.fake.setRegister(FakeRuidaController::kHardwareId, c.hardwareId);
        ASSERT_TRUE(run.driver.Connect());
        EXPECT_EQ(run.messages.all(), QStringList{c.found});
        EXPECT_EQ(run.driver.modelName(), c.shortName);
        EXPECT_EQ(run.driver.currentMagic(), c.magic);
        EXPECT_EQ(run.driver.magicProbePending(), c.scansAgain);
        // The next command starts with the scanning query again only after an unknown id.
        run.fake.clearRecord();
        ASSERT_TRUE(run.driver.probeMagic());
        EXPECT_EQ(run.fake.registerReads().count(0x057E), c.scansAgain ? 3 : 2);
    }
}

TEST(RuidaConnect, TheOneLaserRdc5121ReadsItsFirmwareAndMovesOneAxisAtATime)
{
    RuidaOverUdp run;
    run.record.Settings.insert(QStringLiteral("Laser2Enabled"), true);
    run.fake.setRegister(FakeRuidaController::kHardwareId, qint32(0x70000001));
    run.fake.setTextRegister(FakeRuidaController::kFirmwareText, "RDC5121-V9.12");
    run.fake.setRegister(FakeRuidaController::kLaserEnable, 3);
    MessageCapture log;
    ASSERT_TRUE(run.driver.Connect());
    EXPECT_EQ(run.messages.all(), QStringList{"0: Found RDC5121"});
    EXPECT_EQ(run.fake.registerReads(), prefixed({0x057E, 0x057E, 0x057E, 0x0004, 0x057F}));
    EXPECT_EQ(log.messages().filter("5121 FW Ver: RDC5121-V9.12").size(), 1);
    EXPECT_FALSE(run.driver.combinesXYMoves());
    EXPECT_EQ(run.driver.laserMaskInUse(), 1) << "one laser, whatever the key says";
    EXPECT_EQ(run.driver.GetLaserOutputMask(), 1);
    run.driver.LoadDeviceSettings();
    EXPECT_EQ(run.driver.GetLaserOutputMask(), 1) << "the model is known now: the key is not read";
}

TEST(RuidaConnect, TheSecondLaserIsUsedWhereTheModelHasOne)
{
    RuidaOverUdp run;
    run.record.Settings.insert(QStringLiteral("Laser2Enabled"), true);
    ASSERT_TRUE(run.driver.Connect());
    EXPECT_EQ(run.driver.laserMaskInUse(), 3);
    EXPECT_EQ(run.driver.GetLaserOutputMask(), 3);
}

TEST(RuidaConnect, AnotherMagicIsFoundThroughTheAcknowledgementsByte)
{
    RuidaOverUdp run(0x11);
    MessageCapture log;
    ASSERT_TRUE(run.driver.Connect());
    EXPECT_EQ(log.messages().filter("Found magic: 17 (0x11)").size(), 1);
    EXPECT_EQ(run.driver.currentMagic(), 0x11);
    // The first query did not decode; the next one, in the found magic, did.
    const QList<QByteArray> seen = run.fake.commands();
    ASSERT_GE(seen.size(), 2);
    EXPECT_NE(seen[0].toHex(' '), "da 00 05 7e");
    EXPECT_EQ(seen[1].toHex(' '), "da 00 05 7e");
    EXPECT_EQ(run.fake.registerReads(), prefixed({0x057E, 0x057E, 0x0004}));
}

TEST(RuidaConnect, ASilentControllerIsNotFoundAndTheMagicIsReset)
{
    struct Case {
        int networkTimeoutMs;
        int queries;
    };
    // Three tries after the initial query, or fewer once the time-out passed.
    for (const Case c : {Case{300, 2}, Case{5000, 4}}) {
        RuidaOverUdp run(0x11);
        run.fake.setSilent(true);
        run.record.Settings.insert(QStringLiteral("NetworkTimeout"), c.networkTimeoutMs);
        EXPECT_FALSE(run.driver.Connect());
        EXPECT_EQ(run.messages.all(), QStringList{"0: No device found"});
        EXPECT_EQ(run.fake.commands().size(), c.queries) << c.networkTimeoutMs;
        EXPECT_EQ(run.driver.currentMagic(), 0x88);
        EXPECT_FALSE(run.driver.IsReady());
    }
}

TEST(RuidaConnect, OverASerialLinkThePacketsLackTheirChecksumAndAreNotAcknowledged)
{
    PtyPair pair;
    ASSERT_TRUE(pair.start());
    Connection_Serial_Sync transport;
    transport.setPortSpec(pair.devicePath());
    Protocol_Ruida driver;
    DriverMessages messages;
    UserDevice record;
    driver.setMsgCallback(&messages);
    driver.ApplySettings(&record);
    driver.LoadConnectionSettings(&transport);
    const SerialSettings settings = transport.settings();
    EXPECT_EQ(settings.baudRate, 115200);
    EXPECT_TRUE(settings.hardwareFlow);
    EXPECT_TRUE(settings.enableDtr);
    EXPECT_EQ(settings.portName, pair.devicePath()) << "the user's port stays";
    EXPECT_TRUE(settings.allowedIds.isEmpty());

    // Off the network no acknowledgement gives the magic away: the candidates
    // are tried in turn (0x11 is the fourth).
    struct Case {
        quint8 magic;
        bool undecodedFirst;
    };
    for (const Case c : {Case{0x88, false}, Case{0x11, true}}) {
        SCOPED_TRACE(c.magic);
        FakeRuidaController fake(c.magic);
        ASSERT_TRUE(fake.openPty(pair.peerPath()));
        driver.LoadConnectionSettings(&transport); // a serial link: scan again
        ASSERT_TRUE(driver.Connect()) << messages.all().join('\n').toStdString();
        EXPECT_EQ(messages.all().last(), "0: Found RDC644XG");
        EXPECT_EQ(driver.currentMagic(), c.magic);
        EXPECT_EQ(fake.registerReads(), prefixed({0x057E, 0x057E, 0x0004})) << "no initial query off the network";
        // The queries in other magics do not decode; from the first that does,
        // every command starts at its first byte.
        const QList<QByteArray> seen = fake.commands();
        const QByteArray registerRead = QByteArray::fromHex("da00");
        const auto decoded = std::find_if(seen.begin(), seen.end(),
                                          [&](const QByteArray& command) { return command.startsWith(registerRead); });
        EXPECT_EQ(decoded != seen.begin(), c.undecodedFirst);
        for (auto it = decoded; it != seen.end(); ++it)
            EXPECT_EQ(it->left(2).toHex(' '), "da 00") << "checksum bytes went out: " << it->toHex(' ').data();
    }
    driver.LoadConnectionSettings(nullptr);
}

TEST(RuidaConnect, TheDiscoveryProbeRecordsTheControllerOnItsPort)
{
    PtyPair pair;
    ASSERT_TRUE(pair.start());
    FakeRuidaController fake;
    ASSERT_TRUE(fake.openPty(pair.peerPath()));
    fake.setRegister(FakeRuidaController::kTravelX, 1300000);
    fake.setRegister(FakeRuidaController::kTravelY, 900000);
    fake.setRegister(0x021A, 50); // acceleration factor, percent
    DiscoveredDeviceList found;
    ControllerProbeContext context(found);
    context.timeScale = 0.1;
    context.makeConnection = [](int kind, bool) -> std::unique_ptr<Connection> {
        if (kind != int(ConnectionKind::Serial))
            return nullptr;
        return std::make_unique<Connection_Serial_Sync>();
    };
    context.makeDriver = [](const QString& kind) -> std::unique_ptr<Protocol> {
        if (kind != "Ruida")
            return nullptr;
        auto driver = std::make_unique<Protocol_Ruida>();
        setUpRuidaKind(*driver);
        return driver;
    };
    ASSERT_TRUE(probeRuida(context, pair.devicePath(), false));
    ASSERT_EQ(found.size(), 1);
    EXPECT_EQ(found[0].description, "Ruida 644XG");
    EXPECT_EQ(found[0].kindName, "Ruida");
    EXPECT_EQ(found[0].portName, pair.devicePath());
    EXPECT_TRUE(found[0].isDsp);
    EXPECT_FLOAT_EQ(found[0].workWidth, 1300.0f);
    EXPECT_FLOAT_EQ(found[0].workHeight, 900.0f);
    // The time estimate's limits, from the controller's settings.
    EXPECT_FLOAT_EQ(found[0].motionLimits.maxSpeed.x, 500.0f);
    EXPECT_FLOAT_EQ(found[0].motionLimits.maxSpeed.y, 400.0f);
    EXPECT_FLOAT_EQ(found[0].motionLimits.rapidSpeed, 200.0f);
    EXPECT_FLOAT_EQ(found[0].motionLimits.maxAccel.x, 1500.0f);
    EXPECT_FLOAT_EQ(found[0].motionLimits.scanAccel.y, 5000.0f * 0.925f);
}
