#include "CoreGui/laser/dsp/RuidaFixture.h"
#include "RecordingProgress.h"

#include "laser/dsp/DspValueEncoding.h"
#include "laser/framework/ControllerFileEntry.h"

#include <gtest/gtest.h>

namespace {

QByteArray hex(const char* text)
{
    return QByteArray::fromHex(text);
}

constexpr qint32 kRdc8445s = 0x90100000;

RuidaTiming quickDeletion()
{
    RuidaTiming quick;
    quick.deletionPollMs = 20;
    quick.deletionWaitMs = 2000;
    return quick;
}

// A connected driver on a fake controller holding these files.
struct Controller : ConnectedRuida {
    explicit Controller(const QList<FakeRuidaController::StoredFile>& files, qint32 hardwareId = 0x65000000)
        : ConnectedRuida(hardwareId, quickDeletion())
    {
        fake.setFiles(files);
    }

    QList<QByteArray> fileCommands() const { return sentOf({0xE8, 0xE5}); }
};

QList<FakeRuidaController::StoredFile> threeFiles()
{
    return {{"FIRST", 83400, 3}, {"SECOND", 61000, 0}, {"job1", 1000, 1}};
}

} // namespace

TEST(RuidaFiles, AFileIsRunByItsNumberAndDeletedWithAWaitForTheController)
{
    Controller c(threeFiles());
    EXPECT_TRUE(c.driver.FilesByIndex());
    ASSERT_TRUE(c.driver.RunFile(1));
    EXPECT_EQ(c.fileCommands(), (QList<QByteArray>{hex("E8030002")}));
    EXPECT_EQ(c.fake.files()[1].runs, 1);
    c.fake.clearRecord();
    RecordingProgressFactory progress;
    ASSERT_TRUE(c.driver.DeleteFile(1));
    EXPECT_EQ(c.fileCommands(), (QList<QByteArray>{hex("E800000200 02").replace(' ', "")}));
    EXPECT_EQ(c.fake.files().size(), 2);
    // It waited: the controller was read until it answered again.
    EXPECT_GE(c.fake.registerReads().count(FakeRuidaController::kHardwareId), 2);
    ASSERT_FALSE(progress.logs.isEmpty());
    EXPECT_EQ(progress.logs.last()->request.label, QStringLiteral("Waiting for file deletion..."));
    EXPECT_TRUE(progress.logs.last()->request.cancellable);
    EXPECT_EQ(progress.openCount(), 0);
}

TEST(RuidaFiles, ADeletionIsOnlyDoneWhenTheControllerCameBack)
{
    {
        Controller c(threeFiles());
        c.fake.setDeletionAbsence(-1);
        RuidaTiming limit;
        limit.deletionPollMs = 20;
        limit.deletionWaitMs = 300;
        c.driver.setTiming(limit);
        EXPECT_FALSE(c.driver.DeleteFile(0)); // it stays away
    }
    {
        Controller c(threeFiles());
        c.fake.setDeletionAbsence(-1);
        RecordingProgressFactory progress;
        progress.cancelAfter = 2;
        EXPECT_FALSE(c.driver.DeleteFile(0)); // the user gave up waiting
        EXPECT_EQ(c.fake.files().size(), 2);
    }
    {
        Controller c(threeFiles());
        ASSERT_TRUE(c.driver.DeleteAllFiles());
        EXPECT_EQ(c.fileCommands(), (QList<QByteArray>{hex("E80000000000")}));
        EXPECT_TRUE(c.fake.files().isEmpty());
        // No wait: nothing was read after the command.
        const QList<QByteArray> sent = c.fake.commands();
        EXPECT_EQ(sent.last(), hex("E80000000000"));
    }
}

TEST(RuidaFiles, NothingIsRunOrDeletedWhileAJobRuns)
{
    Controller c(threeFiles());
    c.fake.setRegister(FakeRuidaController::kStatus, FakeRuidaController::kRunning);
    EXPECT_FALSE(c.driver.RunFile(0));
    EXPECT_FALSE(c.driver.DeleteFile(0));
    EXPECT_FALSE(c.driver.DeleteAllFiles());
    EXPECT_FALSE(c.driver.GetFileRunTime(0));
    EXPECT_TRUE(c.fileCommands().isEmpty());
}

TEST(RuidaFiles, The8445sListsTenRecordsARequestWithRunsAndTimes)
{
    QList<FakeRuidaController::StoredFile> files;
    for (int i = 0; i < 25; ++i)
        files.append({QByteArray("FILE") + QByteArray::number(i + 1), 83400, i == 0 ? 3 : 0});
    files[24].name = "SIXTEEN_LETTERS_";
    Controller c(files, kRdc8445s);
    ASSERT_EQ(c.driver.modelNumber(), int(RuidaModel::RDC8445S));
    RecordingProgressFactory progress;
    QList<ControllerFileEntry> listed;
    ASSERT_TRUE(c.driver.ListFiles(listed, false));
    QList<QByteArray> ranges;
    for (const auto& [a, b] : {std::pair{1, 11}, {11, 21}, {21, 26}}) {
        QByteArray r = hex("E50A");
        appendPacked14(r, a);
        appendPacked14(r, b);
        ranges << r;
    }
    EXPECT_EQ(c.fileCommands(), ranges);
    ASSERT_EQ(listed.size(), 25);
    EXPECT_EQ(listed[0].name, QByteArray("FILE1"));
    EXPECT_EQ(listed[0].info, QByteArray("1:23    3 runs (4:10)"));
    EXPECT_EQ(listed[1].info, QByteArray("1:23    0 runs"));
    EXPECT_EQ(listed[24].name, QByteArray("SIXTEEN_LETTERS_"));
    EXPECT_EQ(progress.openCount(), 0);
    // One request finds a file by name, exactly.
    c.fake.clearRecord();
    EXPECT_TRUE(c.driver.RunFileByName(QStringLiteral("FILE12")));
    EXPECT_EQ(c.fileCommands().size(), 2);
    EXPECT_EQ(c.fileCommands().last(), hex("E803000C"));
    EXPECT_FALSE(c.driver.RunFileByName(QStringLiteral("file12")));
}

TEST(RuidaFiles, OtherModelsListNameByNameWithTheRunTimeRegisters)
{
    Controller c(threeFiles());
    QList<ControllerFileEntry> listed;
    ASSERT_TRUE(c.driver.ListFiles(listed, true));
    ASSERT_EQ(listed.size(), 3);
    EXPECT_EQ(listed[0].name, QByteArray("FIRST"));
    EXPECT_EQ(listed[0].info, QByteArray("1:23"));
    EXPECT_EQ(listed[1].info, QByteArray("1:01"));
    EXPECT_EQ(c.fake.registerReads().count(0x0711), 1);
    listed.clear();
    ASSERT_TRUE(c.driver.ListFiles(listed, false));
    EXPECT_TRUE(listed[2].info.isEmpty());
    // Names are compared exactly: JOB1 is not job1.
    int index = 7;
    ASSERT_TRUE(c.driver.findFile("JOB1", index));
    EXPECT_EQ(index, -1);
    ASSERT_TRUE(c.driver.findFile("job1", index));
    c.driver.closeProgress();
    EXPECT_EQ(index, 2);
    c.fake.clearRecord();
    ASSERT_TRUE(c.driver.DeleteFileByName(QStringLiteral("SECOND")));
    EXPECT_EQ(c.fileCommands().last(), hex("E80000020002"));
    EXPECT_FALSE(c.driver.GetFileRunTimeByName(QStringLiteral("MISSING")));
    ASSERT_TRUE(c.driver.GetFileRunTimeByName(QStringLiteral("FIRST")));
    EXPECT_EQ(c.fileCommands().last(), hex("E8040001"));
}

TEST(RuidaFiles, AnEmptyControllerListsNothingAndRunsNothingByName)
{
    Controller c({});
    QList<ControllerFileEntry> listed;
    ASSERT_TRUE(c.driver.ListFiles(listed, true));
    EXPECT_TRUE(listed.isEmpty());
    int index = 0;
    ASSERT_TRUE(c.driver.findFile("ANY", index));
    EXPECT_EQ(index, -1);
    EXPECT_FALSE(c.driver.RunFileByName(QStringLiteral("ANY")));
    EXPECT_TRUE(c.fileCommands().isEmpty());
}

TEST(RuidaFiles, ASilentControllerFailsTheListAndKeepsWhatCameBefore)
{
    Controller c(threeFiles());
    c.fake.setSilent(true);
    QList<ControllerFileEntry> listed;
    EXPECT_FALSE(c.driver.ListFiles(listed, true));
    EXPECT_TRUE(listed.isEmpty());
}

TEST(RuidaFiles, DurationsAreRoundedToTheSecond)
{
    const std::pair<qint64, const char*> cases[] = {
        {59499, "0:59"}, {59500, "1:00"}, {3723000, "1:02:03"}, {0, "0:00"}, {83400 * 3, "4:10"}};
    for (const auto& [ms, text] : cases)
        EXPECT_EQ(Protocol_Ruida::formatDuration(ms), QString::fromLatin1(text)) << ms;
}

TEST(RuidaFiles, TheSettingsEditorIsGivenEveryAxisStepRegister)
{
    Protocol_Ruida driver;
    const QMap<QString, int> axes = driver.GetStepsSettingIds();
    EXPECT_EQ(axes, (QMap<QString, int>{{"X", 0x21}, {"Y", 0x31}, {"Z", 0x41}, {"U", 0x51}}));
}
