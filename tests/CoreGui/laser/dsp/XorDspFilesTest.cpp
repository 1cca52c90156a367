#include "CoreGui/laser/dsp/XorDspFixture.h"
#include "RecordingProgress.h"

#include "laser/framework/ControllerFileEntry.h"

#include <gtest/gtest.h>

namespace {

using Personality = FakeXorDspController::Personality;
using StoredFile = FakeXorDspController::StoredFile;
using TopwisdomRun = XorDspOverUdp<Protocol_Topwisdom>;
using TrocenRun = XorDspOverUdp<Protocol_Trocen>;

QList<QByteArray> commandsStarting(const FakeXorDspController& fake, const char* prefix)
{
    QList<QByteArray> found;
    for (const QByteArray& command : fake.commands()) {
        if (command.startsWith(plainBytes(prefix)))
            found << command;
    }
    return found;
}

QList<StoredFile> numberedFiles(int count)
{
    QList<StoredFile> files;
    for (int i = 1; i <= count; ++i)
        files << StoredFile{QByteArray("F") + QByteArray::number(i), 0};
    return files;
}

} // namespace

TEST(XorDspFiles, TopwisdomListsNamesAndRunningTimesUntilTheFirstEmptyName)
{
    TopwisdomRun run(Personality::Topwisdom);
    run.fake.setFiles({{"JOB1", 75123}, {"TESTOUT", 3723004}, {"B", 0}});
    QList<ControllerFileEntry> files;
    ASSERT_TRUE(run.driver.ListFiles(files, false));
    EXPECT_EQ(commandsStarting(run.fake, "e101"),
              (QList<QByteArray>{plainBytes("e1010000"), plainBytes("e1010001"), plainBytes("e1010002"),
                                 plainBytes("e1010003")}));
    EXPECT_EQ(commandsStarting(run.fake, "e106").size(), 3);
    ASSERT_EQ(files.size(), 3);
    EXPECT_EQ(files[0].name, QByteArray("JOB1\0", 5)) << "the zero byte kept";
    EXPECT_EQ(files[0].info, "1:15.123");
    EXPECT_EQ(files[1].name, QByteArray("TEST.OUT\0", 9));
    EXPECT_EQ(files[1].info, "1:02:03.004");
    EXPECT_EQ(files[2].info, "0:00.000");
}

TEST(XorDspFiles, TrocenAsksForNamesInBatchesOfForty)
{
    TrocenRun run(Personality::Trocen);
    run.fake.setFiles(numberedFiles(85));
    RecordingProgressFactory progress;
    QList<ControllerFileEntry> files;
    ASSERT_TRUE(run.driver.ListFiles(files, false));
    ASSERT_EQ(files.size(), 85);
    EXPECT_EQ(files[0].name, "F1");
    EXPECT_EQ(files[84].name, "F85");
    EXPECT_TRUE(files[84].info.isEmpty());
    QList<QByteArray> batches;
    for (const QByteArray& packet : run.sentWith(0x7D)) {
        if (packet.mid(4, 2) == plainBytes("e701"))
            batches << packet.mid(4);
    }
    ASSERT_EQ(batches.size(), 3);
    EXPECT_EQ(batches[0].size(), 40 * 4);
    EXPECT_EQ(batches[0].left(4).toHex(), "e7010001");
    EXPECT_EQ(batches[1].left(4).toHex(), "e7010029");
    EXPECT_EQ(batches[2].toHex(), "e7010051e7010052e7010053e7010054e7010055");
    ASSERT_EQ(progress.logs.size(), 1);
    EXPECT_EQ(progress.logs[0]->values.mid(0, 3), (QList<int>{0, 4705, 9411}));
    EXPECT_EQ(progress.openCount(), 0);
}

TEST(XorDspFiles, TrocenNumbersFilesFromOne)
{
    TrocenRun run(Personality::Trocen);
    run.fake.setFiles(numberedFiles(200));
    QList<ControllerFileEntry> files;
    ASSERT_TRUE(run.driver.ListFiles(files, false));
    ASSERT_EQ(files.size(), 200);
    EXPECT_EQ(files[199].name, "F200");
    EXPECT_EQ(commandsStarting(run.fake, "e70100c8").size(), 1);
    ASSERT_TRUE(run.driver.RunFile(0));
    ASSERT_TRUE(run.driver.RunFile(199));
    EXPECT_EQ(commandsStarting(run.fake, "e703"), (QList<QByteArray>{plainBytes("e7030001"), plainBytes("e7030148")}));
    ASSERT_TRUE(run.driver.DeleteFile(0));
    EXPECT_EQ(run.fake.files().size(), 199);
    EXPECT_EQ(run.fake.files()[0].name, "F2");

    run.fake.setRegister(FakeXorDspController::kFileCount, qint32(0x80000000));
    files.clear();
    EXPECT_TRUE(run.driver.ListFiles(files, false)) << "a count with bit 31 set is an empty list";
    EXPECT_TRUE(files.isEmpty());
    // Names are asked for by 16-bit numbers: a count past them fails the
    // listing before any is asked for, where it went on for ever.
    run.fake.clearRecord();
    run.fake.setRegister(FakeXorDspController::kFileCount, 0x10000);
    EXPECT_FALSE(run.driver.ListFiles(files, false));
    EXPECT_TRUE(files.isEmpty());
    EXPECT_TRUE(commandsStarting(run.fake, "e701").isEmpty());

    run.fake.clearRecord();
    EXPECT_FALSE(run.driver.RunFileByName(QStringLiteral("F2")));
    EXPECT_TRUE(run.fake.packets().isEmpty()) << "nothing by name";
    ASSERT_TRUE(run.driver.DeleteAllFiles());
    EXPECT_EQ(run.fake.commands().last().toHex(), "e70000000000");
    EXPECT_TRUE(run.fake.files().isEmpty());
}

TEST(XorDspFiles, AFurtherOperationByNameIsRefusedAndTrocenClosesAProgressLeftOpen)
{
    struct Trocen : Protocol_Trocen {
        using Protocol_DSP::openProgress;
    };
    RecordingProgressFactory progress;
    Trocen trocen;
    trocen.openProgress(7, QStringLiteral("Reading files"));
    ASSERT_EQ(progress.openCount(), 1);
    EXPECT_FALSE(trocen.FileOperationByName(QStringLiteral("JOB"), true));
    EXPECT_EQ(progress.openCount(), 0);
    EXPECT_EQ(progress.logs.first()->values.last(), 7) << "an opened progress fills as it closes";

    Protocol_Topwisdom topwisdom;
    EXPECT_FALSE(topwisdom.FileOperationByName(QStringLiteral("JOB"), true));
}

TEST(XorDspFiles, TopwisdomRunsDeletesAndFindsFilesByName)
{
    TopwisdomRun run(Personality::Topwisdom);
    run.fake.setFiles({{"A", 0}, {"JOB2", 0}});
    ASSERT_TRUE(run.driver.RunFile(0));
    EXPECT_EQ(run.fake.commands().last().toHex(), "e1030000");
    ASSERT_TRUE(run.driver.RunFileByName(QStringLiteral("JOB2")));
    EXPECT_EQ(run.fake.commands().last().toHex(), "e1030001");
    EXPECT_FALSE(run.driver.RunFileByName(QStringLiteral("JOB")));
    EXPECT_EQ(commandsStarting(run.fake, "e103").size(), 2) << "a name not found runs nothing";
    EXPECT_FALSE(run.driver.DeleteFileByName(QStringLiteral("J\u00d6B2")));
    ASSERT_TRUE(run.driver.DeleteFileByName(QStringLiteral("JOB2")));
    EXPECT_EQ(run.fake.commands().last().toHex(), "e10000010001");
    EXPECT_EQ(run.fake.files().size(), 1);
}

TEST(XorDspFiles, TopwisdomDeletesAllByDeletingTheFirstFileUntilNoneIsLeft)
{
    TopwisdomRun run(Personality::Topwisdom);
    ASSERT_TRUE(run.driver.Connect());
    run.fake.setFiles({{"A", 0}, {"B", 0}});
    run.fake.clearRecord();
    ASSERT_TRUE(run.driver.DeleteAllFiles());
    EXPECT_EQ(run.fake.commands(),
              (QList<QByteArray>{plainBytes("e1010000"), plainBytes("e10000000000"), plainBytes("e1010000"),
                                 plainBytes("e10000000000"), plainBytes("e1010000")}));

    // A first file that survives its delete ends the work.
    run.fake.setFiles({{"A", 0}, {"B", 0}});
    run.fake.setDeletesRefused(true);
    run.fake.clearRecord();
    EXPECT_FALSE(run.driver.DeleteAllFiles());
    EXPECT_EQ(commandsStarting(run.fake, "e100").size(), 1);
}

TEST(XorDspFiles, AxisStepRegistersAreTheControllersResolutionSettings)
{
    Protocol_Topwisdom topwisdom;
    EXPECT_EQ(topwisdom.GetStepsSettingIds(),
              (QMap<QString, int>{{"U", 0x51}, {"V", 0x61}, {"X", 0x21}, {"Y", 0x31}, {"Z", 0x41}}));
    Protocol_Trocen trocen;
    EXPECT_EQ(trocen.GetStepsSettingIds(), (QMap<QString, int>{{"U", 0x51}, {"X", 0x21}, {"Y", 0x31}, {"Z", 0x41}}));
}
