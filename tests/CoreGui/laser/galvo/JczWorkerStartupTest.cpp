#include "CoreGui/laser/galvo/JczBoardFixture.h"

#include "laser/galvo/JczFirmwareImage.h"

#include <QFile>
#include <QJsonDocument>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace jczstartuptest {

QString line(const char* text)
{
    return QStringLiteral("0: ") + QString::fromUtf8(text);
}

// An Intel HEX file written by srec_cat from the bytes, loaded at `address`.
QByteArray srecHex(const QTemporaryDir& dir, const QByteArray& bytes, int address)
{
    const QString bin = dir.filePath(QStringLiteral("part%1.bin").arg(address));
    QFile out(bin);
    EXPECT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(bytes);
    out.close();
    QProcess tool;
    tool.start(QStringLiteral("srec_cat"), {bin, QStringLiteral("-binary"), QStringLiteral("-offset"),
                                            QString::number(address), QStringLiteral("-o"), QStringLiteral("-"),
                                            QStringLiteral("-intel"), QStringLiteral("-address-length=2"),
                                            QStringLiteral("-output_block_size=32")});
    EXPECT_TRUE(tool.waitForFinished(10000));
    return tool.readAllStandardOutput();
}

bool srecMissing()
{
    return QStandardPaths::findExecutable(QStringLiteral("srec_cat")).isEmpty();
}

QJsonObject laserType(int type)
{
    return {{QStringLiteral("Laser_Type"), type}};
}


TEST(JczWorkerStartup, LmcFourDigitalBoardIsNamedAndWarnsAboutAFibreLaserType)
{
    for (int type : {1, 0}) {
        JczBoardRun run(laserType(type));
        run.board->setSignature(0x02, 0x4C, 12);
        ASSERT_TRUE(run.connectAndWaitReady()) << run.messages.all().join('\n').toStdString();
        EXPECT_EQ(run.driver.boardType(), 5);
        EXPECT_TRUE(run.driver.IsConnected());
        const char* expected = type == 1 ? "Found LMC4 Digital - Wrong laser type chosen" : "Found LMC4 Digital";
        EXPECT_TRUE(run.messages.has(line(expected))) << run.messages.all().join('\n').toStdString();
        EXPECT_EQ(run.board->count(0x0022), 1) << "the LMC4 level command";
    }
}

TEST(JczWorkerStartup, UnknownSignatureIsReportedAndRunAsUsbLite)
{
    JczBoardRun run;
    run.board->setSignature(0x55, 0x66);
    ASSERT_TRUE(run.connectAndWaitReady());
    EXPECT_TRUE(run.messages.has(line("Unrecognized board signature: 0000556600002000")))
        << run.messages.all().join('\n').toStdString();
    EXPECT_FALSE(run.messages.anyStartsWith(QStringLiteral("0: Found")));
    EXPECT_EQ(run.driver.boardType(), 3);
    const QList<GalvoBoardRecord> commands = run.board->commands();
    EXPECT_TRUE(std::any_of(commands.begin(), commands.end(),
                            [](const GalvoBoardRecord& r) { return r.op == 0x0022 && r.p[0] == 3275; }))
        << "the USB-Lite level";
}

TEST(JczWorkerStartup, CorrectionTablesGoOutWhenTheDriverHoldsThem)
{
    {
        JczBoardRun run;
        ASSERT_TRUE(run.connectAndWaitReady());
        const QList<GalvoBoardRecord> commands = run.board->commands();
        const auto begin = std::find_if(commands.begin(), commands.end(),
                                        [](const GalvoBoardRecord& r) { return r.op == 0x0015; });
        ASSERT_NE(begin, commands.end());
        EXPECT_EQ(begin->p[0], 0);
        EXPECT_EQ((begin + 1)->op, 0x0004) << "the end follows at once";
        EXPECT_EQ(run.board->count(0x0010), 0);
    }
    JczBoardRun run({{QStringLiteral("Galvo_1_Bulge"), 1.01}});
    ASSERT_TRUE(run.connectAndWaitReady());
    const QList<GalvoBoardRecord> commands = run.board->commands();
    const auto begin = std::find_if(commands.begin(), commands.end(),
                                    [](const GalvoBoardRecord& r) { return r.op == 0x0015; });
    ASSERT_NE(begin, commands.end());
    EXPECT_EQ(begin->p[0], 1);
    ASSERT_GE(commands.end() - begin, 4227);
    const JczCorrectionTables& tables = *run.driver.lensCorrection().jczTables;
    for (int i = 0; i < 4225; ++i) {
        const GalvoBoardRecord& entry = *(begin + 1 + i);
        ASSERT_EQ(entry.op, 0x0010) << i;
        EXPECT_EQ(entry.p[0], tables.first[size_t(i)]) << i;
        EXPECT_EQ(entry.p[1], tables.second[size_t(i)]) << i;
        EXPECT_EQ(entry.p[2], i == 0 ? 0 : 1) << i;
    }
    EXPECT_EQ((begin + 4226)->op, 0x0004);
}

TEST(JczWorkerStartup, LmcTwoLiteDumpsItsConfigurationFirst)
{
    JczBoardRun run;
    run.board->setSignature(0x08, 0x84);
    ASSERT_TRUE(run.connectAndWaitReady());
    const QList<quint16> ops = run.board->opcodes();
    const qsizetype firstDump = ops.indexOf(0x0069);
    ASSERT_GE(firstDump, 0);
    int run69 = 0;
    while (firstDump + run69 < ops.size() && ops[firstDump + run69] == 0x0069)
        ++run69;
    EXPECT_EQ(run69, 2 * 56 + 2 * 8);
    EXPECT_EQ(run.board->count(0x0031), 2) << "the LMC2-Lite option twice";
    EXPECT_TRUE(run.messages.has(line("Found LMC2-Lite")));
}

TEST(JczWorkerStartup, LaserTypeDecidesThePeriodAndSimmerCommands)
{
    struct Case {
        QJsonObject keys;
        int periods;
        int simmer;
    };
    const QList<Case> cases = {
        {laserType(3), 0, 1},
        {{{QStringLiteral("Laser_Type"), 0}, {QStringLiteral("Laser_PWMEnabled"), false}}, 0, 0},
        {{{QStringLiteral("Laser_Type"), 0}, {QStringLiteral("Laser_PWMEnabled"), true}}, 1, 0},
        {laserType(1), 1, 0},
    };
    for (const Case& c : cases) {
        JczBoardRun run(c.keys);
        ASSERT_TRUE(run.connectAndWaitReady());
        EXPECT_EQ(run.board->count(0x001E), c.periods) << QJsonDocument(c.keys).toJson().toStdString();
        EXPECT_EQ(run.board->count(0x0006), c.periods);
        EXPECT_EQ(run.board->count(0x003C), c.simmer);
        EXPECT_EQ(run.board->count(0x0023), c.simmer) << "the source option of type 3";
    }
}

TEST(JczWorkerStartup, UnpluggingDisconnectsAndReplugIdentifiesAgain)
{
    JczBoardRun run;
    ASSERT_TRUE(run.connectAndWaitReady());
    const int identified = run.board->count(0x0032);
    run.board->unplug();
    ASSERT_TRUE(waitUntil([&] { return run.worker().linkState.load() == JczLinkState::Disconnected; }));
    EXPECT_TRUE(run.messages.has(line("Error encountered - Disconnected")));
    EXPECT_FALSE(run.driver.IsConnected());
    run.board->replug();
    ASSERT_TRUE(waitUntil([&] { return run.worker().linkState.load() == JczLinkState::Ready; }));
    EXPECT_EQ(run.board->count(0x0032), identified + 1) << "the start-up ran again";
}

TEST(JczWorkerStartup, BoardWithoutFirmwareIsLoadedFromTheUsersHexFile)
{
    if (srecMissing())
        GTEST_SKIP() << "srec_cat (srecord) is not installed";
    QTemporaryDir dir;
    QByteArray high, low;
    for (int i = 0; i < 20; ++i)
        high.append(char(0xA0 + i));
    low = QByteArrayLiteral("\x02\x00\x06\x12\x34");
    // The file's order is not address order: the high block first.
    QByteArray hex = srecHex(dir, high, 0x0200);
    hex.replace(":00000001FF", "");
    hex += srecHex(dir, low, 0x0010);
    const QString path = dir.filePath(QStringLiteral("lmc.hex"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(hex);
    file.close();

    JczBoardRun run({{QStringLiteral("JczFirmwareFile"), path}}, false);
    ASSERT_TRUE(run.connectAndWaitReady()) << run.messages.all().join('\n').toStdString();
    EXPECT_TRUE(run.messages.has(line("Flashing card driver...")));
    const QList<QList<int>> transfers = run.controlTransfers();
    const QList<QByteArray> data = run.controlData();
    ASSERT_EQ(transfers.size(), 5);
    QList<int> values;
    for (const QList<int>& t : transfers) {
        EXPECT_EQ(t[0], 0x40);
        EXPECT_EQ(t[1], 0xA0);
        values << t[2];
    }
    EXPECT_EQ(values, (QList<int>{0xE600, 0x0200, 0x0210, 0x0010, 0xE600}));
    EXPECT_EQ(data[0], QByteArray(1, '\x01'));
    EXPECT_EQ(data[1], high.left(16));
    EXPECT_EQ(data[2], high.mid(16));
    EXPECT_EQ(data[3], low);
    EXPECT_EQ(data[4], QByteArray(1, '\0'));
    EXPECT_EQ(run.transport.matchedProduct(), 0x9899) << "the new connection is the running board";
    EXPECT_TRUE(run.messages.anyStartsWith(QStringLiteral("0: Found")));
}

TEST(JczWorkerStartup, MissingOrBrokenFirmwareIsAskedForOnceAndNothingIsSent)
{
    QTemporaryDir dir;
    const QString broken = dir.filePath(QStringLiteral("bad.hex"));
    QFile file(broken);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(":0400100002000612D1\n:00000001FF\n"); // checksum off by one
    file.close();
    for (const QJsonObject& keys : {QJsonObject{}, QJsonObject{{QStringLiteral("JczFirmwareFile"), broken}}}) {
        JczBoardRun run(keys, false);
        ASSERT_TRUE(run.driver.Connect());
        const QString ask = QStringLiteral("2: The board has no firmware loaded: choose its firmware file (Intel HEX) "
                                           "in the device settings");
        ASSERT_TRUE(waitUntil([&] { return run.messages.has(ask); }));
        QThread::msleep(2300); // past the next attempt
        EXPECT_EQ(run.messages.count(ask), 1);
        EXPECT_TRUE(run.controlTransfers().isEmpty());
        EXPECT_FALSE(run.driver.IsConnected());
        EXPECT_EQ(run.worker().linkState.load(), JczLinkState::Disconnected);
    }
}

TEST(JczFirmwareImage, ChecksTheWholeFileFirst)
{
    struct Case {
        const char* name;
        QByteArray text;
        bool valid;
    };
    const QList<Case> cases = {
        {"one record", ":0400100002000612D2\n:00000001FF\n", true},
        {"bad checksum", ":0400100002000612D1\n:00000001FF\n", false},
        {"extended address record", ":020000040000FA\n:0400100002000612D2\n:00000001FF\n", false},
        {"beyond 0x3FFF", ":0440000002000612A2\n:00000001FF\n", false},
        {"no end record", ":0400100002000612D2\n", false},
        {"not hexadecimal", ":04001000020006ZZD2\n:00000001FF\n", false},
        {"over 64 KB", QByteArray(70000, ' ') + ":00000001FF\n", false},
    };
    for (const Case& c : cases) {
        QString why;
        EXPECT_EQ(JczFirmwareImage::parse(c.text, &why).has_value(), c.valid) << c.name << ": " << why.toStdString();
    }
}

// The immediate channel on the test's own thread (the worker not started).
TEST(JczLink, ShortReplyGivesStatusButNoPositionAndAFailedReadStopsAllTraffic)
{
    JczBoardRun run;
    run.transport.Open();
    ASSERT_TRUE(run.transport.IsConnected());
    Protocol_JCZFiber_Thread channel(run.driver);
    run.board->cutReplies(0x000C, 7);
    quint16 x = 1, y = 2;
    EXPECT_FALSE(channel.ReadPosition(x, y));
    EXPECT_EQ(x, 1);
    EXPECT_EQ(y, 2);
    EXPECT_TRUE(channel.ready.load()) << "byte 6 of the 7-byte reply was taken";
    EXPECT_TRUE(channel.linkError.load()) << "no eighth byte came";

    const qsizetype sent = run.board->commands().size();
    channel.ReadStatus();
    channel.SendCommand(JczCommand::WriteOutputs, 1);
    channel.list.addCommand(JczListOp::ListStart); // lists only fill the queue
    EXPECT_EQ(run.board->commands().size(), sent) << "nothing reaches the board while the flag is set";
    channel.linkError.store(false);
    channel.ReadStatus();
    EXPECT_EQ(run.board->commands().size(), sent + 1);
    quint16 px = 0, py = 0;
    run.board->setPosition(0x8123, 0x7F00);
    EXPECT_TRUE(channel.ReadPosition(px, py));
    EXPECT_EQ(px, 0x8123);
    EXPECT_EQ(py, 0x7F00);
}

} // namespace jczstartuptest
