#include "base/FileContents.h"
#include "base/FileStamp.h"
#include "base/SaveInFlightRecord.h"

#include "TestFiles.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

namespace {

// Records in a folder of the case's own, none afterwards.
class SaveInFlightRecordTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(temp.isValid());
        records = temp.filePath("settings");
        SaveInFlightRecord::setFolder(records);
    }
    void TearDown() override { SaveInFlightRecord::setFolder(QString()); }

    QStringList recordFiles() const { return QDir(records).entryList({"saving-*.qv"}, QDir::Files); }

    // The record an ended run left while it replaced target: written, then
    // renamed after the id of a process that has ended.
    QString leaveRecordOf(const QString& target)
    {
        const pid_t ended = fork();
        if (ended == 0)
            _exit(0);
        waitpid(ended, nullptr, 0);
        {
            const SaveInFlightRecord inFlight(target);
            const QStringList written = recordFiles();
            EXPECT_EQ(written.size(), 1);
            const QString left = QStringLiteral("%1/saving-%2-0.qv").arg(records).arg(ended);
            EXPECT_TRUE(QFile::copy(records + "/" + written.value(0), left));
        }
        return QStringLiteral("%1/saving-%2-0.qv").arg(records).arg(ended);
    }

    QTemporaryDir temp;
    QString records;
};

} // namespace

TEST_F(SaveInFlightRecordTest, AReplacementIsRecordedOnlyWhileItsRenameIsUnderWay)
{
    const QString file = temp.filePath("work/sign.qvpj2");
    ASSERT_TRUE(QDir().mkpath(temp.filePath("work")));
    {
        const SaveInFlightRecord inFlight(saveTargetOf(file));
        ASSERT_EQ(recordFiles().size(), 1) << "the folder is made when missing";
        EXPECT_EQ(readTestFile(records + "/" + recordFiles().first()), file.toUtf8() + "\nend\n");
    }
    EXPECT_TRUE(recordFiles().isEmpty());

    // A whole write-and-rename leaves nothing behind.
    EXPECT_TRUE(replaceFileContents(file, "new"));
    EXPECT_TRUE(recordFiles().isEmpty());
    EXPECT_EQ(QDir(temp.filePath("work")).entryList(QDir::Files | QDir::Hidden), QStringList{"sign.qvpj2"});

    // Without a folder nothing is recorded.
    SaveInFlightRecord::setFolder(QString());
    const SaveInFlightRecord unrecorded(file);
    EXPECT_TRUE(recordFiles().isEmpty());
}

// Files that look alike and were there before the save are the user's: only
// what came after the record is a copy the save left.
TEST_F(SaveInFlightRecordTest, AnEndedRunsRecordNamesOnlyTheCopiesItsSaveLeft)
{
    const QString file = temp.filePath("work/logo.qvpj2");
    writeTestFile(file, "old");
    writeTestFile(file + ".backup", "the user's own");
    const QString record = leaveRecordOf(file);
    writeTestFile(file + ".Ab12Cd", "new");  // the save's link
    writeTestFile(file + ".toolong1", "x");  // not a copy's name
    writeTestFile(temp.filePath("work/other.qvpj2.Zz99Yy"), "beside another file");

    const QList<SaveInFlightRecord::Left> left = SaveInFlightRecord::leftByEndedRuns(records);
    ASSERT_EQ(left.size(), 1);
    EXPECT_EQ(left[0].recordPath, record);
    EXPECT_EQ(left[0].target, file);
    EXPECT_EQ(left[0].copies, QStringList{file + ".Ab12Cd"});

    // A record cut short (a full disk) names nothing.
    QFile cut(record);
    ASSERT_TRUE(cut.open(QIODevice::ReadWrite));
    ASSERT_TRUE(cut.resize(cut.size() - 4));
    cut.close();
    const QList<SaveInFlightRecord::Left> damaged = SaveInFlightRecord::leftByEndedRuns(records);
    ASSERT_EQ(damaged.size(), 1);
    EXPECT_TRUE(damaged[0].copies.isEmpty());
}

TEST_F(SaveInFlightRecordTest, ARecordOfARunningProcessIsNotLeft)
{
    const QString file = temp.filePath("sign.qvpj2");
    writeTestFile(file, "old");
    ASSERT_TRUE(QDir().mkpath(records));
    // This process's parent runs: its record is live.
    writeTestFile(QStringLiteral("%1/saving-%2-0.qv").arg(records).arg(getppid()), file.toUtf8() + "\nend\n");
    EXPECT_TRUE(SaveInFlightRecord::leftByEndedRuns(records).isEmpty());
}

// A save through a symbolic link replaces the link's target, beside which
// its copy would lie.
TEST_F(SaveInFlightRecordTest, TheTargetOfALinkIsTheFileReplaced)
{
    const QString target = temp.filePath("real/sign.qvpj2");
    writeTestFile(target, "old");
    ASSERT_TRUE(QDir().mkpath(temp.filePath("desk")));
    ASSERT_TRUE(QFile::link(target, temp.filePath("desk/hop")));
    ASSERT_TRUE(QFile::link(temp.filePath("desk/hop"), temp.filePath("desk/sign.qvpj2")));
    EXPECT_EQ(saveTargetOf(temp.filePath("desk/sign.qvpj2")), target);
    EXPECT_EQ(saveTargetOf(target), target);

    EXPECT_TRUE(replaceFileContents(temp.filePath("desk/sign.qvpj2"), "new"));
    EXPECT_EQ(readTestFile(target), "new");
    EXPECT_TRUE(QFileInfo(temp.filePath("desk/sign.qvpj2")).isSymLink());
}

TEST(FileStampLine, AStampComesBackFromItsLineAndAnythingElseReadsAsNone)
{
    const FileStamp stamp{dev_t(2049), ino_t(1234567), 4096, 1'700'000'000'123'456'789};
    const QByteArray line = FileStamp::toLine(stamp);
    EXPECT_EQ(line, "stamp 2049 1234567 4096 1700000000123456789");
    EXPECT_TRUE(FileStamp::isLine(line + "\n"));
    EXPECT_EQ(FileStamp::fromLine(line + "\n"), stamp);
    EXPECT_EQ(FileStamp::toLine(std::nullopt), "stamp none");
    EXPECT_TRUE(FileStamp::isLine("stamp none\n"));
    for (const char* other : {"stamp none", "stamp 1 2 3", "stamp a b c d", "", "/home/user/sign.qvpj2"})
        EXPECT_EQ(FileStamp::fromLine(other), std::nullopt) << other;
    EXPECT_FALSE(FileStamp::isLine(""));
}
