#include "CoreGui/laser/dsp/XorDspFixture.h"

#include "laser/dsp/DspKeyedPacket.h"
#include "laser/transport/Connection_LibUSB.h"

#include <gtest/gtest.h>


TEST(XorDspChannel, MasksEveryByteWithTheKeyAndStreamLinksLeaveOutTheHeader)
{
    Protocol_Trocen trocen;
    QByteArray packet = plainBytes("0000 0001 d7000400");
    trocen.applyKey(packet);
    EXPECT_EQ(packet.toHex(' '), "7d 7d 7d 7c aa 7d 79 7d") << "datagram form";
    EXPECT_EQ(packet.mid(2).toHex(' '), "7d 7c aa 7d 79 7d") << "stream (USB) form";

    Protocol_Topwisdom topwisdom;
    QByteArray header = plainBytes("ffff d4000026");
    topwisdom.applyKey(header);
    EXPECT_EQ(header.toHex(' '), "63 63 b7 63 63 45") << "the header bytes are set to 00 first";
}

TEST(XorDspChannel, AcknowledgementIsTheUnmaskedPacketBytesTwoAndThreePlusOne)
{
    QByteArray topwisdom = plainBytes("0000 d4000026");
    applyDspKey(topwisdom, 0x63);
    EXPECT_TRUE(dspAcknowledgementHolds(plainBytes("0000d401"), topwisdom, 0x63));
    EXPECT_FALSE(dspAcknowledgementHolds(plainBytes("0000d400"), topwisdom, 0x63));
    EXPECT_FALSE(dspAcknowledgementHolds(plainBytes("0100d401"), topwisdom, 0x63));

    QByteArray trocen = plainBytes("0000 0001 d8 72");
    applyDspKey(trocen, 0x7A);
    EXPECT_TRUE(dspAcknowledgementHolds(plainBytes("00000002"), trocen, 0x7A));
    EXPECT_FALSE(dspAcknowledgementHolds(plainBytes("000002"), trocen, 0x7A)) << "too short";
}

// Records come in any order, with other four-byte groups between them.
TEST(XorDspChannel, ReplyWalkDecodesTheWantedRecordsWhereverTheyStand)
{
    const QByteArray reply = plainBytes("00000002" "d7010651 0f7f7f7f7f" "d7000000" "d7010026 00003d0440" "d7010999 0000000001");
    const QMap<quint16, qint32> found = walkRegisterRecords(reply, 4, 0xD7, {0x0026, 0x0651});
    EXPECT_EQ(found.value(0x0651, 0), -1);
    EXPECT_EQ(found.value(0x0026, 0), 1000000);
    EXPECT_EQ(found.size(), 2) << "a register not asked for is no record";

    EXPECT_TRUE(walkRegisterRecords(plainBytes("d7010026 00003d04"), 0, 0xD7, {0x0026}).isEmpty()) << "a cut-off record";
    EXPECT_TRUE(walkRegisterRecords(reply, 4, 0xD4, {0x0026}).isEmpty()) << "the other family's opcode";
}

TEST(XorDspChannel, TrocenExchangeOverUdpReadsTheMaskedReplyAfterItsAcknowledgement)
{
    XorDspOverUdp<Protocol_Trocen> run(FakeXorDspController::Personality::Trocen);
    QByteArray packet = plainBytes("0000 0001 d7000026 d7000036");
    run.driver.applyKey(packet);
    QByteArray reply;
    ASSERT_TRUE(run.driver.exchange(packet, reply, 22));
    EXPECT_EQ(reply.left(4).toHex(' '), "00 00 00 02") << "decoded with the key";
    const QMap<quint16, qint32> found = run.driver.registerRecords(reply, {0x0026, 0x0036});
    EXPECT_EQ(found.value(0x0026), 600000);
    EXPECT_EQ(found.value(0x0036), 400000);
    EXPECT_EQ(run.fake.commands(), (QList<QByteArray>{plainBytes("d7000026"), plainBytes("d7000036")}));
}

TEST(XorDspChannel, AControllerOfAnotherKeyStaysSilentAndTheExchangeFails)
{
    XorDspOverUdp<Protocol_Trocen> run(FakeXorDspController::Personality::Trocen);
    run.fake.setKey(0x7A);
    QByteArray packet = plainBytes("0000 0001 d7000400");
    run.driver.applyKey(packet);
    QByteArray reply;
    EXPECT_FALSE(run.driver.exchange(packet, reply, 13));
    EXPECT_EQ(run.fake.packets().size(), 1) << "one attempt without the long wait";
    EXPECT_TRUE(run.fake.commands().isEmpty());
}

TEST(XorDspChannel, TopwisdomExchangeOverUdpWantsTheAcknowledgementOfItsFirstCommand)
{
    XorDspOverUdp<Protocol_Topwisdom> run(FakeXorDspController::Personality::Topwisdom);
    QByteArray packet = plainBytes("0000 d4000026 d4000036");
    run.driver.applyKey(packet);
    QByteArray reply;
    ASSERT_TRUE(run.driver.exchange(packet, reply, 22));
    EXPECT_EQ(reply.left(4).toHex(' '), "00 00 d4 01") << "plain replies";
    // The walk knows only the records asked for: an operation asks for all it sent.
    const QMap<quint16, qint32> found = run.driver.registerRecords(reply, {0x0026, 0x0036});
    EXPECT_EQ(found.value(0x0026), 600000);
    EXPECT_EQ(found.value(0x0036), 400000);

    run.fake.setSilent(true);
    EXPECT_FALSE(run.driver.exchange(packet, reply, 22)) << "no acknowledgement came";
    EXPECT_EQ(run.fake.packets().size(), 2) << "one attempt each";
}

TEST(XorDspChannel, TrocenRegisterQueriesReadTheWorkAreaFirmwareAndStatus)
{
    XorDspOverUdp<Protocol_Trocen> run(FakeXorDspController::Personality::Trocen);
    ASSERT_TRUE(run.driver.readWorkArea());
    EXPECT_FLOAT_EQ(run.driver.bedWidth(), 600.0f);
    EXPECT_FLOAT_EQ(run.driver.bedHeight(), 400.0f);

    bool isNew = true;
    ASSERT_TRUE(run.driver.queryNewFirmware(isNew));
    EXPECT_FALSE(isNew);
    run.fake.setRegister(FakeXorDspController::kFirmware, 0xAAAA);
    ASSERT_TRUE(run.driver.queryNewFirmware(isNew));
    EXPECT_TRUE(isNew);

    struct Case {
        qint32 machine, job;
        int status;
    };
    for (const Case& c : {Case{0x5, -1, 1}, Case{0x4, -1, 0}, Case{0x1, 0, 0}, Case{0x0, 3, 3}}) {
        run.fake.setRegister(FakeXorDspController::kStatus, c.machine);
        run.fake.setRegister(FakeXorDspController::kJobStatus, c.job);
        int status = -7;
        ASSERT_TRUE(run.driver.readMachineStatus(status)) << c.machine << " " << c.job;
        EXPECT_EQ(status, c.status) << "0x0400 = " << c.machine << ", 0x0651 = " << c.job;
    }
}

TEST(XorDspChannel, TrocenOriginModeBecomesTheStartFromModeAndSilenceLeavesTheCallersValue)
{
    XorDspOverUdp<Protocol_Trocen> run(FakeXorDspController::Personality::Trocen);
    struct Case {
        qint32 value;
        bool result;
        int startFrom;
    };
    // The mode stands in bits 1 and 2 of the last group; other bits do not count.
    for (const Case& c : {Case{0x00, true, 2}, Case{0x03, true, 1}, Case{0x84, true, 0}, Case{0x06, false, 3}}) {
        run.fake.setRegister(FakeXorDspController::kOriginMode, c.value);
        int startFrom = 3;
        EXPECT_EQ(run.driver.readOnOffRegister(startFrom), c.result) << c.value;
        EXPECT_EQ(startFrom, c.startFrom) << c.value;
    }
    run.fake.setSilent(true);
    int startFrom = 3;
    EXPECT_TRUE(run.driver.readOnOffRegister(startFrom));
    EXPECT_EQ(startFrom, 3);
}

TEST(XorDspChannel, TopwisdomConnectFindsTheControllerAndReadsItsWorkArea)
{
    XorDspOverUdp<Protocol_Topwisdom> run(FakeXorDspController::Personality::Topwisdom);
    ASSERT_TRUE(run.driver.Connect());
    EXPECT_TRUE(run.driver.IsReady());
    EXPECT_FALSE(run.driver.keyProbePending());
    EXPECT_FLOAT_EQ(run.driver.bedWidth(), 600.0f);
    EXPECT_FLOAT_EQ(run.driver.bedHeight(), 400.0f);
    EXPECT_EQ(run.messages.all(), QStringList{QStringLiteral("0: Found TopWisdom device")});
}

TEST(XorDspChannel, ASilentTopwisdomFailsAfterOneAttemptWithTheKeyBackAtItsFirst)
{
    XorDspOverUdp<Protocol_Topwisdom> run(FakeXorDspController::Personality::Topwisdom);
    run.fake.setSilent(true);
    EXPECT_FALSE(run.driver.Connect());
    EXPECT_FALSE(run.driver.IsReady());
    EXPECT_EQ(run.fake.packets().size(), 1);
    EXPECT_EQ(run.driver.currentKey(), 0x63);
    EXPECT_TRUE(run.messages.all().isEmpty()) << "a failed connect posts nothing";
}

TEST(XorDspChannel, ALightObjectControllerIsFoundWithTheSecondKeyWhichThenMasksEveryPacket)
{
    XorDspOverUdp<Protocol_Trocen> run(FakeXorDspController::Personality::Trocen);
    run.fake.setKey(0x7A);
    ASSERT_TRUE(run.driver.Connect());
    EXPECT_TRUE(run.driver.IsReady());
    EXPECT_EQ(run.driver.currentKey(), 0x7A);
    EXPECT_EQ(run.messages.all(), QStringList{QStringLiteral("0: Found LightObject X7-DSP Device")});
    int status = -1;
    ASSERT_TRUE(run.driver.readMachineStatus(status));

    const QList<QByteArray> first = run.sentWith(0x7D);
    ASSERT_GE(first.size(), 4);
    EXPECT_EQ(first[0].toHex(), "00000001d7000421d7000431") << "the position query with the first key";
    const QList<QByteArray> later = run.sentWith(0x7A).mid(1);
    for (const QByteArray& packet : later)
        EXPECT_TRUE(packet.startsWith(plainBytes("00000001"))) << packet.toHex().toStdString();
    EXPECT_EQ(later.first().toHex(), "00000001d7000421d7000431");
    EXPECT_EQ(later.last().toHex(), "00000001d7000400d7000651");
}

TEST(XorDspChannel, AConfirmedTrocenKeyIsTriedTwiceAndTheFullPositionQueryDecides)
{
    XorDspOverUdp<Protocol_Trocen> run(FakeXorDspController::Personality::Trocen);
    ASSERT_TRUE(run.driver.Connect());
    ASSERT_FALSE(run.driver.keyProbePending());
    run.fake.clearRecord();
    run.fake.setKey(0x7A); // another controller behind the same link
    EXPECT_FALSE(run.driver.Connect());
    EXPECT_EQ(run.driver.currentKey(), 0x7D) << "no other candidate until the link is set up again";
    const QList<QByteArray> sent = run.sentWith(0x7D);
    ASSERT_EQ(sent.size(), 3);
    EXPECT_EQ(sent[0].toHex(), "00000001d7000421d7000431");
    EXPECT_EQ(sent[1], sent[0]);
    EXPECT_EQ(sent[2].toHex(), "00000001d7000421d7000431d7000441d7000451");
}

TEST(XorDspChannel, BothTrocenCandidatesFailingLeaveTheFirstKey)
{
    XorDspOverUdp<Protocol_Trocen> run(FakeXorDspController::Personality::Trocen);
    run.fake.setKey(0x11);
    EXPECT_FALSE(run.driver.Connect());
    EXPECT_FALSE(run.driver.IsReady());
    EXPECT_EQ(run.driver.currentKey(), 0x7D);
    EXPECT_EQ(run.fake.packets().size(), 2) << "each candidate once";
    EXPECT_TRUE(run.messages.all().isEmpty());
}

// USB and serial links carry the packet from its third byte on, and the
// controller answers with the bare records, masked.
TEST(XorDspChannel, OverUsbTheHeaderStaysOffAndTheRecordsComeWithoutAcknowledgement)
{
    FakeXorDspController fake(FakeXorDspController::Personality::Trocen);
    fake.setRegister(FakeXorDspController::kJobStatus, 5);
    auto record = std::make_shared<FakeUsbRecord>();
    record->devices = {UsbDeviceEntry{0, 1, 2, 0x1FC9, 0x0085}};
    record->device = fake.usbDevice();
    Connection_LibUSB transport(std::make_unique<FakeUsbBackend>(record));
    Protocol_Trocen driver;
    driver.LoadConnectionSettings(&transport);
    EXPECT_EQ(driver.replyOffset(), 0);
    ConnectionLock lock(&transport, 1000, 0);
    ASSERT_TRUE(transport.IsConnected());
    int status = -1;
    ASSERT_TRUE(driver.readMachineStatus(status));
    EXPECT_EQ(status, 5);
    ASSERT_EQ(fake.packets().size(), 1);
    EXPECT_EQ(fake.packets()[0].left(6).toHex(' '), "7d 7c aa 7d 79 7d");
    driver.LoadConnectionSettings(nullptr);
}
