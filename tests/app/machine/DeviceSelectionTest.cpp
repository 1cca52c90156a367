#include "machine/DeviceSelection.h"
#include "context/MachineSession.h"

#include "DspTestDrivers.h"
#include "FakeGcodeController.h"
#include "GlobalStateFixture.h"
#include "MessageCapture.h"
#include "WaitUntil.h"

#include "AppStartupRecord.h"
#include "device/UserDevice.h"
#include "laser/framework/Protocol.h"
#include "laser/gcode/Protocol_GRBL.h"
#include "laser/transport/Connection.h"
#include "laser/transport/Connection_Serial_Async.h"
#include "machinehead/ToolModel.h"

#include <QPointer>

#include <gtest/gtest.h>

namespace {

// A GRBL machine on the fake controller's pty, connecting without a settling
// pause or homing.
class DeviceSelectionTest : public GlobalStateFixture
{
protected:
    void SetUp() override
    {
        GlobalStateFixture::SetUp();
        ASSERT_TRUE(fake.start());
        record.Name = QStringLiteral("GRBL");
        record.ConnectionKind = static_cast<int>(ConnectionKind::Serial);
        record.HomeOnStartup = false;
        record.Width = 400.0f;
        record.Height = 300.0f;
        record.Settings.insert(QStringLiteral("EnableDTR"), true);
    }
    void TearDown() override
    {
        selection.release();
        GlobalStateFixture::TearDown();
    }

    bool connectToFake()
    {
        if (!selection.create(&record))
            return false;
        selection.configureTransport(record, fake.devicePath());
        return selection.connect() && fake.waitForLine("$#", kEventWaitMs);
    }

    FakeGcodeController fake;
    UserDevice record;
    MachineSession machine; // the program's
    DeviceSelection selection{machine};
};

TEST_F(DeviceSelectionTest, ConnectsTheRecordsDriverThroughItsPortAndReleasesBeforeTheNextOne)
{
    ASSERT_TRUE(connectToFake());
    EXPECT_EQ(currentProtocol(), selection.protocol());
    EXPECT_EQ(currentConnection(), selection.connection());
    EXPECT_NE(dynamic_cast<Protocol_GRBL*>(selection.protocol()), nullptr);
    EXPECT_NE(dynamic_cast<Connection_Serial_Async*>(selection.connection()), nullptr);
    EXPECT_TRUE(record.AsyncSerial) << "the G-code flag is written from the driver";

    // The old driver and its stream thread are gone before the new pair
    // exists, without an event loop pass in between.
    const QPointer<Protocol> oldDriver = selection.protocol();
    const QPointer<Connection> oldTransport = selection.connection();
    fake.clearRecord();
    ASSERT_TRUE(connectToFake()) << "the same pty connects again";
    EXPECT_TRUE(oldDriver.isNull());
    EXPECT_TRUE(oldTransport.isNull());

    EXPECT_TRUE(selection.release());
    EXPECT_EQ(currentProtocol(), nullptr);
    EXPECT_EQ(currentConnection(), nullptr);
    EXPECT_FALSE(deviceInitialised());
    EXPECT_FALSE(selection.release()) << "nothing left to release";
}

TEST_F(DeviceSelectionTest, ARecordWithoutDriverOrTransportLeavesNeither)
{
    struct Case {
        const char* kind;
        int connectionKind;
    };
    const Case cases[] = {{"No Such Kind", 0}, {"GRBL", 7}, {"GRBL", -1}};
    for (const Case& c : cases) {
        ASSERT_TRUE(connectToFake());
        record.Name = QString::fromLatin1(c.kind);
        record.ConnectionKind = c.connectionKind;
        EXPECT_FALSE(selection.create(&record)) << c.kind << " " << c.connectionKind;
        EXPECT_EQ(selection.protocol(), nullptr);
        EXPECT_EQ(selection.connection(), nullptr);
        EXPECT_EQ(currentProtocol(), nullptr);
        EXPECT_EQ(currentConnection(), nullptr);
        record.Name = QStringLiteral("GRBL");
        record.ConnectionKind = static_cast<int>(ConnectionKind::Serial);
    }
}

TEST_F(DeviceSelectionTest, NetworkKindsAimAtTheDriversPortsAndTheRecordsAddress)
{
    Protocol_GRBL grbl; // "NetworkPort" unset: telnet's 23
    record.Settings.insert(QStringLiteral("NetworkPort"), 8080);
    grbl.ApplySettings(&record);
    const QString host = QStringLiteral("127.0.0.1");
    struct Case {
        ConnectionKind kind;
        Protocol* driver;
        TransportTarget target;
    };
    const Case cases[] = {
        {ConnectionKind::TCP_Relay, nullptr, {5005, 5005, host}},
        {ConnectionKind::TCP_Relay, &grbl, {5005, 5005, host}},
        {ConnectionKind::TCP, &grbl, {8080, 8080, host}},
        {ConnectionKind::TCP_Packet, &grbl, {8080, 8080, host}},
        {ConnectionKind::TCP, nullptr, {}},
        {ConnectionKind::UDP, &grbl, {}}, // GRBL has no datagram ports
        {ConnectionKind::HTTP, &grbl, {0, 0, host}},
        {ConnectionKind::Serial, &grbl, {}},
        {ConnectionKind::None, &grbl, {}},
    };
    MessageCapture log;
    for (const Case& c : cases)
        EXPECT_EQ(DeviceSelection::networkTargetFor(c.kind, c.driver, host), c.target)
            << static_cast<int>(c.kind);
    EXPECT_EQ(log.messages().filter(QStringLiteral("TCP connection unsupported")).size(), 1);
}

// The real controller ports are only aimed at here, never bound.
TEST_F(DeviceSelectionTest, DspKindsAimAtTheirControllersPorts)
{
    Protocol_Ruida ruida;
    setUpRuidaKind(ruida);
    Protocol_Ruida zhiYuan;
    setUpZhiYuanKind(zhiYuan);
    Protocol_Topwisdom topwisdom;
    Protocol_Trocen trocen;
    const QString host = QStringLiteral("192.168.1.100");
    struct Case {
        ConnectionKind kind;
        Protocol* driver;
        TransportTarget target;
    };
    const Case cases[] = {
        {ConnectionKind::UDP, &ruida, {40200, 50200, host}},
        {ConnectionKind::UDP, &zhiYuan, {40200, 26214, host}},
        {ConnectionKind::TCP_Packet, &ruida, {50200, 50200, host}},
        {ConnectionKind::UDP, &trocen, {2031, 2027, host}},
        {ConnectionKind::TCP, &topwisdom, {222, 222, host}},
        {ConnectionKind::UDP, &topwisdom, {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DeviceSelection::networkTargetFor(c.kind, c.driver, host), c.target)
            << c.driver->GetDeviceName().toStdString() << " " << static_cast<int>(c.kind);
}

// A device change, a port change or the program's end releases the driver:
// whatever it believes runs, the controller gets the abort before the link
// closes, and a release costs no more than the way out's limit.
TEST_F(DeviceSelectionTest, ReleasingTheDriverAbortsWhateverItBelievesRuns)
{
    QByteArray job;
    for (int i = 0; i < 600; ++i)
        job += "G1 X" + QByteArray::number(i % 300) + " Y2 S100\n";
    const char* const states[] = {"idle", "a job streams", "a command waits for an answer that never comes"};
    for (const char* state : states) {
        SCOPED_TRACE(state);
        fake.stopAnswering(false);
        fake.setReceiveBuffer(128, 10);
        ASSERT_TRUE(connectToFake());
        Protocol* driver = selection.protocol();
        ASSERT_TRUE(waitUntil([&] { return driver->IsIdle(); }, 5000));
        if (QByteArray(state) == "a job streams") {
            ASSERT_EQ(driver->SendJob(job, 0, false), TransferOk);
            ASSERT_TRUE(fake.waitForLine("G1 X5 Y2 S100", kEventWaitMs));
        } else if (QByteArray(state) != "idle") {
            fake.stopAnswering();
            ASSERT_TRUE(driver->SendCommand("G4 P1\n", false));
            ASSERT_TRUE(fake.waitForLine("G4 P1", kEventWaitMs));
            ASSERT_TRUE(driver->IsBusy());
        }
        fake.clearRecord();
        EXPECT_TRUE(selection.release());
        EXPECT_TRUE(fake.waitForRealtime('\x18', kEventWaitMs)) << "the soft reset before the port closed";
    }
}

TEST_F(DeviceSelectionTest, SerialTransportFollowsTheDriverFamily)
{
    std::unique_ptr<Connection> streaming(DeviceSelection::createTransport(0, true));
    std::unique_ptr<Connection> commands(DeviceSelection::createTransport(0, false));
    std::unique_ptr<Connection> none(DeviceSelection::createTransport(11, false));
    ASSERT_TRUE(streaming && commands && none);
    EXPECT_NE(dynamic_cast<Connection_Serial_Async*>(streaming.get()), nullptr);
    EXPECT_EQ(dynamic_cast<Connection_Serial_Async*>(commands.get()), nullptr);
    EXPECT_EQ(commands->GetKind(), ConnectionKind::Serial);
    EXPECT_EQ(none->GetKind(), ConnectionKind::None);
    for (int unregistered : {-1, 7, 9, 10, 12})
        EXPECT_EQ(DeviceSelection::createTransport(unregistered, true), nullptr) << unregistered;
}

} // namespace
