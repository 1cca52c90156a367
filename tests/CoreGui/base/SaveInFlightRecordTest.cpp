#include "base/FileContents.h"
#include "base/FileStamp.h"
#include "base/RunningProcess.h"
#include "base/SaveInFlightRecord.h"

#include "TestFiles.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/prctl.h>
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

    // The record an ended run left while it replaced target with the new
    // file of that stamp: written, then renamed after the id of a process
    // that has ended.
    QString leaveRecordOf(const QString& target, const std::optional<FileStamp>& replacement)
    {
        const pid_t ended = fork();
        if (ended == 0)
            _exit(0);
        waitpid(ended, nullptr, 0);
        {
            const SaveInFlightRecord inFlight(target, replacement);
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
    const FileStamp replacement{dev_t(2049), ino_t(1234567), 4096, 1'700'000'000'123'456'789};
    {
        const SaveInFlightRecord inFlight(saveTargetOf(file), replacement);
        ASSERT_EQ(recordFiles().size(), 1) << "the folder is made when missing";
        const std::optional<ProcessStart> run = ProcessStart::ofThisProcess();
        ASSERT_TRUE(run.has_value());
        EXPECT_EQ(readTestFile(records + "/" + recordFiles().first()),
                  file.toUtf8() + "\n" + run->toLine() + "\nstamp 2049 1234567 4096 1700000000123456789\nend\n");
    }
    EXPECT_TRUE(recordFiles().isEmpty());

    // A whole write-and-rename leaves nothing behind.
    EXPECT_TRUE(replaceFileContents(file, "new"));
    EXPECT_TRUE(recordFiles().isEmpty());
    EXPECT_EQ(QDir(temp.filePath("work")).entryList(QDir::Files | QDir::Hidden), QStringList{"sign.qvpj2"});

    // Without a folder nothing is recorded.
    SaveInFlightRecord::setFolder(QString());
    const SaveInFlightRecord unrecorded(file, replacement);
    EXPECT_TRUE(recordFiles().isEmpty());
}

// The save's new file is the one of the recorded stamp, linked beside the old
// file under the toolkit's name; files alike that were there before, or came
// after (a copy of the new file too), are the user's. A record of an earlier
// version names no stamp: the new files alike no newer than it count.
TEST_F(SaveInFlightRecordTest, AnEndedRunsRecordNamesOnlyTheFileItsSaveLeft)
{
    const QString file = temp.filePath("work/logo.qvpj2");
    writeTestFile(file, "old");
    writeTestFile(file + ".backup", "the user's own, from before");
    // The finished new file, linked under its temporary name only after the record.
    const QString unnamed = temp.filePath("work/unnamed");
    writeTestFile(unnamed, "new");
    const QString record = leaveRecordOf(file, FileStamp::ofPath(unnamed));
    ASSERT_TRUE(QFile::rename(unnamed, file + ".Ab12Cd")); // the save's link
    // After the crash: the user's copy of the new file, and names of others.
    ASSERT_TRUE(QFile::copy(file + ".Ab12Cd", file + ".Zz00Aa"));
    writeTestFile(file + ".toolong1", "x");
    writeTestFile(temp.filePath("work/other.qvpj2.Zz99Yy"), "beside another file");
    const auto leftCopies = [this] {
        const QList<SaveInFlightRecord::Left> left = SaveInFlightRecord::leftByEndedRuns(records);
        EXPECT_EQ(left.size(), 1);
        return left.value(0);
    };
    EXPECT_EQ(leftCopies().recordPath, record);
    EXPECT_EQ(leftCopies().target, file);
    EXPECT_EQ(leftCopies().copies, QStringList{file + ".Ab12Cd"});

    // A stamp that names no file there, or none at all: nothing is named.
    for (const QByteArray& stamp : {FileStamp::toLine(FileStamp{}), FileStamp::toLine(std::nullopt)}) {
        writeTestFile(record, file.toUtf8() + "\n" + stamp + "\nlogo.qvpj2.backup\nend\n");
        EXPECT_TRUE(leftCopies().copies.isEmpty()) << stamp.toStdString();
    }

    // Without a stamp, a file alike newer than the record came after the crash.
    writeTestFile(record, file.toUtf8() + "\nlogo.qvpj2.backup\nend\n");
    QFile later(file + ".Zz00Aa");
    ASSERT_TRUE(later.open(QIODevice::ReadWrite));
    ASSERT_TRUE(later.setFileTime(QFileInfo(record).lastModified().addSecs(60), QFileDevice::FileModificationTime));
    later.close();
    EXPECT_EQ(leftCopies().copies, QStringList{file + ".Ab12Cd"});

    // A record cut short (a full disk) names nothing.
    QFile cut(record);
    ASSERT_TRUE(cut.open(QIODevice::ReadWrite));
    ASSERT_TRUE(cut.resize(cut.size() - 4));
    cut.close();
    EXPECT_TRUE(leftCopies().copies.isEmpty());
}

// A record of a run that still runs is live; one whose process id another
// process has by now is left all the same, as its start tells.
TEST_F(SaveInFlightRecordTest, ARecordOfARunningProcessIsNotLeft)
{
    const QString file = temp.filePath("sign.qvpj2");
    writeTestFile(file, "old");
    const pid_t parent = getppid();
    const std::optional<ProcessStart> parentStart = ProcessStart::of(parent);
    ASSERT_TRUE(parentStart.has_value());
    const QByteArray earlierRun = ProcessStart{parentStart->boot, parentStart->ticks - 1}.toLine();
    struct Case {
        const char* what;
        QByteArray runLine; // none: a record of an earlier version
        QByteArray end;
        bool left;
    };
    const Case cases[] = {
        {"an earlier version's record of a running process", {}, "end\n", false},
        {"the running process's own start", parentStart->toLine(), "end\n", false},
        {"a run under the id in an earlier boot", ProcessStart{"earlier-boot", parentStart->ticks}.toLine(), "end\n",
         true},
        {"an earlier run under the id", earlierRun, "end\n", true},
        {"a record cut short, of an earlier run under the id", earlierRun, "stamp 1 2", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QByteArray lines = file.toUtf8() + "\n";
        if (!c.runLine.isEmpty())
            lines += c.runLine + "\n";
        writeTestFile(QStringLiteral("%1/saving-%2-0.qv").arg(records).arg(parent), lines + c.end);
        EXPECT_EQ(SaveInFlightRecord::leftByEndedRuns(records).size(), c.left ? 1 : 0);
    }
}

// A process's start reads the same whatever its name (one that holds
// spaces and parentheses too), differs from another's, and is gone with it.
TEST(ProcessStart, AStartNamesOneRunOfAProcess)
{
    int toChild[2];
    int toParent[2];
    ASSERT_EQ(pipe(toChild), 0);
    ASSERT_EQ(pipe(toParent), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // Only async-signal-safe calls between fork and _exit: renamed when
        // asked, then waiting until told to end (or the test's end closes the pipe).
        close(toChild[1]);
        close(toParent[0]);
        char byte = 0;
        (void)!read(toChild[0], &byte, 1);
        prctl(PR_SET_NAME, "a) 1 2 (b");
        (void)!write(toParent[1], "r", 1);
        (void)!read(toChild[0], &byte, 1);
        _exit(0);
    }
    close(toChild[0]);
    close(toParent[1]);
    const std::optional<ProcessStart> before = ProcessStart::of(child);
    char renamed = 0;
    const bool wasRenamed = write(toChild[1], "n", 1) == 1 && read(toParent[0], &renamed, 1) == 1;
    const std::optional<ProcessStart> after = ProcessStart::of(child);
    const bool runsWithItsStart = processRuns(child, after);
    const bool runsWithAnother =
        after && (processRuns(child, ProcessStart{after->boot, after->ticks - 1}) ||
                  processRuns(child, ProcessStart{"earlier-boot", after->ticks}));
    const bool runs = processRuns(child);
    const std::optional<ProcessStart> own = ProcessStart::ofThisProcess();
    close(toChild[1]);
    waitpid(child, nullptr, 0);
    close(toParent[0]);

    ASSERT_TRUE(wasRenamed);
    ASSERT_TRUE(before && after && own);
    EXPECT_EQ(*before, *after) << "the name was taken for fields";
    EXPECT_EQ(ProcessStart::fromLine(after->toLine()), after);
    EXPECT_TRUE(runsWithItsStart);
    EXPECT_TRUE(runs);
    EXPECT_EQ(own->boot, after->boot);
    EXPECT_GE(after->ticks, own->ticks) << "the child began after this process";
    EXPECT_FALSE(runsWithAnother) << "another run's start under the child's id";
    // Ended and reaped.
    EXPECT_FALSE(ProcessStart::of(child).has_value());
    EXPECT_FALSE(processRuns(child, after));
    for (const char* other : {"run", "run abc", "run abc x", "run  12", "stamp 1 2 3 4", ""})
        EXPECT_EQ(ProcessStart::fromLine(other), std::nullopt) << other;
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
