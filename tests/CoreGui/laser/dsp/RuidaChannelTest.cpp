#include "CoreGui/laser/dsp/RuidaFixture.h"
#include "CoreGui/laser/transport/NetworkPeers.h"
#include "MessageCapture.h"

#include "laser/transport/ConnectionLock.h"
#include "laser/transport/Connection_TCP_Packet.h"
#include "laser/transport/Connection_TCP_Relay.h"

#include <QElapsedTimer>

#include <gtest/gtest.h>

TEST(RuidaChannel, RegisterReadsAndWritesReachTheControllerAndAreAcknowledged)
{
    RuidaOverUdp run;
    ConnectionLock lock(&run.transport, 1000, 0);
    qint32 value = 0;
    ASSERT_TRUE(run.driver.readRegister(FakeRuidaController::kTravelX, &value));
    EXPECT_EQ(value, 600000);
    ASSERT_TRUE(run.driver.writeRegister(0x0026, -1234567));
    // The controller acknowledges a packet as it arrives and acts on it after.
    ASSERT_TRUE(run.fake.waitForCommands(2, 30000));
    EXPECT_EQ(run.fake.registerValue(0x0026), -1234567);
    EXPECT_TRUE(run.driver.sendCommand(0xD80F));
    EXPECT_TRUE(run.driver.sendMoveXY(0x0000, 1000, -2000));
    ASSERT_TRUE(run.fake.waitForCommands(4, 30000));
    const QList<QByteArray> seen = run.fake.commands();
    ASSERT_EQ(seen.size(), 4);
    EXPECT_EQ(seen[0].toHex(' '), "da 00 00 26");
    EXPECT_EQ(seen[2].toHex(' '), "d8 0f");
    EXPECT_EQ(seen[3].size(), 13) << "D9, the axis code and two packed coordinates";
    EXPECT_EQ(run.fake.badChecksums(), 0);
}

// Any host on the network could otherwise acknowledge a job or fake an idle status.
TEST(RuidaChannel, OnlyTheControllersOwnPortCompletesAPacket)
{
    RuidaOverUdp run;
    ConnectionLock lock(&run.transport, 1000, 0);
    run.fake.setSender(FakeRuidaController::Sender::OtherPortOnly); // its own port stays silent
    MessageCapture log;
    EXPECT_FALSE(run.driver.sendCommand(0xD80F)) << "a C6 from another port acknowledged the packet";
    EXPECT_FALSE(run.driver.readRegister(FakeRuidaController::kTravelX));

    run.fake.setSender(FakeRuidaController::Sender::OtherPortFirst); // the stray one arrives first
    qint32 value = 0;
    EXPECT_TRUE(run.driver.readRegister(FakeRuidaController::kTravelY, &value));
    EXPECT_EQ(value, 400000);
    EXPECT_TRUE(log.messages().filter("Comm received a non-ack").isEmpty()) << "strays never reach the driver";
}

TEST(RuidaChannel, PacketTcpLeavesOutTheChecksumAndFailsAtOnceOnAWrongAcknowledgement)
{
    FakeRuidaController fake;
    const quint16 port = fake.listenTcp();
    ASSERT_NE(port, 0);
    Connection_TCP_Packet transport;
    transport.setPorts(port, port);
    transport.setTarget(QStringLiteral("127.0.0.1"));
    Protocol_Ruida driver;
    DriverMessages messages;
    driver.setMsgCallback(&messages);
    driver.LoadConnectionSettings(&transport);
    ASSERT_TRUE(driver.Connect()) << messages.all().join('\n').toStdString();
    EXPECT_EQ(messages.all(), QStringList{"0: Found RDC644XG"});
    EXPECT_EQ(fake.commands().first().toHex(' '), "da 00 05 7e") << "no checksum bytes in front";

    ConnectionLock lock(&transport, 1000, 0);
    fake.setWrongAck(0x55);
    MessageCapture log;
    QElapsedTimer clock;
    clock.start();
    EXPECT_FALSE(driver.requestRegister(0x0026));
    EXPECT_LT(clock.elapsed(), 500) << "waited for an acknowledgement after a wrong byte";
    EXPECT_EQ(log.messages().filter("Comm received a non-ack - bad").size(), 1);
    driver.LoadConnectionSettings(nullptr);
}

TEST(RuidaChannel, ARelayWithoutItsBridgeReportsItAndSendsNothing)
{
    Connection_TCP_Relay transport;
    const quint16 port = closedLoopbackPort();
    transport.setPorts(port, port);
    transport.setTarget(QStringLiteral("127.0.0.1"));
    Protocol_Ruida driver;
    DriverMessages messages;
    driver.setMsgCallback(&messages);
    driver.LoadConnectionSettings(&transport);
    EXPECT_FALSE(driver.Connect());
    EXPECT_EQ(messages.all(), QStringList{"0: Corvane Bridge not found"});
    EXPECT_TRUE(transport.sendQueue().isEmpty());
    EXPECT_FALSE(driver.IsReady());
    driver.LoadConnectionSettings(nullptr);
}
