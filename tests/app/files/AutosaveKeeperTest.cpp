#include "FilesFixture.h"

#include "CoreGui/shapes/GroupFixtures.h"
#include "MessageCapture.h"
#include "ScopedFileSizeLimit.h"
#include "TestFiles.h"
#include "app/context/FakeAppContext.h"
#include "cutsettings/LayerTables.h"
#include "document/ProjectFile.h"
#include "files/AutosaveKeeper.h"

#include "base/RunningProcess.h"

#include <QCoreApplication>
#include <QDialog>
#include <QDir>

#include <functional>

#include <sys/wait.h>
#include <unistd.h>

namespace {

// The keeper over the fixture's document, with a clock the test moves and
// its folders in the temporary folder.
class AutosaveKeeperTest : public FilesFixture
{
protected:
    void SetUp() override
    {
        FilesFixture::SetUp();
        context.openProject = document.get();
        keeper = std::make_unique<AutosaveKeeper>(context);
        keeper->setClock([this] { return clock; });
        keeper->setFolders(path("appdata/autosave"), path("settings"));
    }
    void TearDown() override
    {
        keeper.reset();
        FilesFixture::TearDown();
    }

    void modifyWithSquare()
    {
        PathShape* square = groupfix::square(0.0f, 0.0f, 10.0f);
        square->cutSetting = layerSettingAt(0, false);
        document->AddShape(square, true);
        document->modified = true;
    }

    QStringList recordLines() const
    {
        return QString::fromUtf8(readTestFile(keeper->restoreRecordPath())).split('\n');
    }

    qint64 clock = 1'000'000;
    FakeAppContext context;
    std::unique_ptr<AutosaveKeeper> keeper;
};

TEST_F(AutosaveKeeperTest, UntitledProjectIsCopiedOnTheFirstDueTickWithItsRecord)
{
    prefs->AutoSaveSeconds = 10;
    modifyWithSquare();
    keeper->start();
    ASSERT_TRUE(keeper->isRunning());

    clock += 9;
    keeper->tick();
    EXPECT_TRUE(keeper->copyPath().isEmpty()) << "a copy before the interval has passed";
    EXPECT_FALSE(QFileInfo::exists(keeper->restoreRecordPath()));

    clock += 1;
    keeper->tick();
    const QString copy = keeper->copyPath();
    ASSERT_FALSE(copy.isEmpty());
    EXPECT_TRUE(copy.startsWith(path("appdata/autosave/AutoSave_"))) << copy.toStdString();
    EXPECT_TRUE(copy.endsWith(".qvpj2"));
    ProjectDocument reread;
    ASSERT_TRUE(loadProjectFile(reread, copy).ok);
    EXPECT_EQ(reread.ShapeCount(), 1);
    EXPECT_EQ(reread.FormatVersion, 1);
    EXPECT_TRUE(reread.DeviceName.isEmpty());

    EXPECT_EQ(keeper->restoreRecordPath(),
              path("settings/restore-%1.qv").arg(QCoreApplication::applicationPid()));
    const std::optional<ProcessStart> run = ProcessStart::ofThisProcess();
    ASSERT_TRUE(run.has_value());
    EXPECT_EQ(recordLines(), (QStringList{"<untitled>", copy, "stamp none", QString::fromUtf8(run->toLine()), ""}));
    // Still modified, the timer runs again, and the status said what happened.
    EXPECT_TRUE(document->modified);
    EXPECT_TRUE(keeper->isRunning());
    EXPECT_EQ(context.messageTexts(), (QStringList{"Auto-save in progress...", ""}));
    EXPECT_EQ(context.messages[0].first, MsgStatus) << "the progress goes to the status line";
    // Write-and-rename leaves nothing beside the files.
    EXPECT_EQ(QDir(path("appdata/autosave")).entryList(QDir::Files), QStringList{QFileInfo(copy).fileName()});

    // An untitled project keeps its one copy.
    clock += 10;
    keeper->tick();
    EXPECT_EQ(keeper->copyPath(), copy);
}

TEST_F(AutosaveKeeperTest, NothingIsWrittenWhenOffUnmodifiedOrWhileAModalDialogRuns)
{
    // Autosave off: no timer, no copy.
    prefs->AutoSaveSeconds = 0;
    modifyWithSquare();
    keeper->start();
    EXPECT_FALSE(keeper->isRunning());
    clock += 1000;
    keeper->tick();
    EXPECT_TRUE(keeper->copyPath().isEmpty());

    // Unmodified: never copied.
    prefs->AutoSaveSeconds = 10;
    document->modified = false;
    keeper->start();
    clock += 100;
    keeper->tick();
    EXPECT_TRUE(keeper->copyPath().isEmpty());

    // A modal dialog pushes the copy back one tick per tick.
    document->modified = true;
    keeper->lastAutosaveSecs = clock;
    clock += 10;
    {
        QDialog modal;
        modal.setModal(true);
        modal.show();
        keeper->tick();
        EXPECT_TRUE(keeper->copyPath().isEmpty());
    }
    keeper->tick();
    EXPECT_TRUE(keeper->copyPath().isEmpty()) << "the modal tick did not push the autosave back";
    clock += 10;
    keeper->tick();
    EXPECT_FALSE(keeper->copyPath().isEmpty());
}

TEST_F(AutosaveKeeperTest, UsersBackupBesideTheProjectIsNeverTouched)
{
    const QString project = path("work/sign.qvpj2");
    const QString usersBackup = path("work/sign_backup.qvpj2");
    writeTestFile(usersBackup, "the user's own file");
    modifyWithSquare();
    ASSERT_TRUE(saveProjectFile(*document, project, {}).ok);
    document->fileName = project;
    document->modified = true;

    ASSERT_TRUE(keeper->autosave());
    const QString copy = keeper->copyPath();
    EXPECT_TRUE(copy.startsWith(path("appdata/autosave/sign_"))) << copy.toStdString();
    EXPECT_EQ(recordLines().value(0), project);
    keeper->removeRestoreAndAutosave();
    EXPECT_FALSE(QFileInfo::exists(copy));
    EXPECT_FALSE(QFileInfo::exists(keeper->restoreRecordPath()));
    EXPECT_EQ(readTestFile(usersBackup), "the user's own file");
    EXPECT_EQ(QDir(path("work")).entryList(QDir::Files), (QStringList{"sign.qvpj2", "sign_backup.qvpj2"}));
}

TEST_F(AutosaveKeeperTest, AFailedCopyLeavesTheRecordAsItWasAndSaysSo)
{
    modifyWithSquare();
    // A file where the copy folder should be: nothing can be written there.
    writeTestFile(path("blocked"), "not a folder");
    keeper->setFolders(path("blocked/autosave"), path("settings"));
    {
        MessageCapture log;
        EXPECT_FALSE(keeper->autosave());
        EXPECT_FALSE(log.messages().filter("Auto-save failed").isEmpty()) << log.messages().join('\n').toStdString();
    }
    EXPECT_FALSE(QFileInfo::exists(keeper->restoreRecordPath()));
    EXPECT_TRUE(keeper->isRunning()) << "the next attempt follows one interval later";
    ASSERT_FALSE(context.messages.isEmpty());
    EXPECT_EQ(context.messages.last().first, MsgStatus);
    EXPECT_EQ(context.messages.last().second, "Auto-save failed: The folder '" + path("blocked/autosave") + "' cannot be made");

    // A full disk names the system's reason on the status line.
    keeper->setFolders(path("appdata/autosave"), path("settings"));
    document->SetNotes(QString(100000, 'n'));
    {
        ScopedFileSizeLimit disk(4096);
        ASSERT_TRUE(disk.isActive());
        EXPECT_FALSE(keeper->autosave());
    }
    EXPECT_EQ(context.messages.last().second, "Auto-save failed: File too large");
    EXPECT_TRUE(QDir(path("appdata/autosave")).entryList(QDir::Files | QDir::Hidden).isEmpty());
}

// The record keeps the project file as the work began from it, which the
// first save after a restore compares with the file then on disk.
TEST_F(AutosaveKeeperTest, TheRecordKeepsTheStampOfTheFileTheWorkBeganFrom)
{
    const QString project = path("work/sign.qvpj2");
    writeTestFile(project, "the project as it was opened");
    document->fileName = project;
    document->fileStamp = FileStamp::ofPath(project);
    modifyWithSquare();
    ASSERT_TRUE(keeper->autosave());
    EXPECT_EQ(recordLines().value(2), FileStamp::toLine(document->fileStamp));

    const pid_t ended = fork();
    if (ended == 0)
        _exit(0);
    waitpid(ended, nullptr, 0);
    const QString left = path("settings/restore-%1.qv").arg(ended);
    ASSERT_TRUE(QFile::copy(keeper->restoreRecordPath(), left));
    const auto record = [&left] {
        const QList<AutosaveKeeper::RestoreRecord> found = AutosaveKeeper::findRestoreRecords(QFileInfo(left).path());
        for (const AutosaveKeeper::RestoreRecord& r : found)
            if (r.recordPath == left)
                return r;
        return AutosaveKeeper::RestoreRecord{};
    };
    EXPECT_EQ(record().stampToCompare(), document->fileStamp);

    // A record of an earlier version has no stamp: the file is taken as it
    // is unless it changed after the copy was written.
    const QByteArray twoLines = project.toUtf8() + "\n" + keeper->copyPath().toUtf8() + "\n";
    writeTestFile(left, twoLines);
    EXPECT_EQ(record().stampToCompare(), FileStamp::ofPath(project));
    QFile::remove(project);
    QFile copy(keeper->copyPath());
    ASSERT_TRUE(copy.open(QIODevice::ReadWrite));
    ASSERT_TRUE(copy.setFileTime(QDateTime::currentDateTime().addSecs(-60), QFileDevice::FileModificationTime));
    copy.close();
    writeTestFile(project, "replaced by another program after the copy");
    const std::optional<FileStamp> compared = record().stampToCompare();
    ASSERT_TRUE(compared.has_value());
    EXPECT_NE(*compared, *FileStamp::ofPath(project)) << "the first save asks";
}

TEST_F(AutosaveKeeperTest, KeptCopyOutlivesTheNextCloseAndLaterCopiesTakeNewNames)
{
    modifyWithSquare();
    ASSERT_TRUE(keeper->autosave());
    const QString kept = keeper->copyPath();
    const QString keptRecord = keeper->restoreRecordPath();
    keeper->keepCurrentCopy();
    ASSERT_TRUE(keeper->autosave());
    EXPECT_NE(keeper->copyPath(), kept);
    EXPECT_NE(keeper->restoreRecordPath(), keptRecord);
    keeper->removeRestoreAndAutosave();
    EXPECT_TRUE(QFileInfo::exists(kept));
    EXPECT_TRUE(QFileInfo::exists(keptRecord));
}

// The copy and record of an ended run whose project came back stay on offer
// until this run holds the work itself: a copy of its own, a save or a close
// deletes them; a copy that could not be written leaves them.
TEST_F(AutosaveKeeperTest, ACopyBroughtBackGoesOnceThisRunHoldsTheWork)
{
    struct Case {
        const char* name;
        std::function<void(AutosaveKeeper&)> then;
        bool left; // the ended run's copy and record are still there
    };
    const Case cases[] = {
        {"nothing yet", [](AutosaveKeeper&) {}, true},
        {"a copy of this run's", [](AutosaveKeeper& k) { EXPECT_TRUE(k.autosave()); }, false},
        {"saved or closed", [](AutosaveKeeper& k) { k.removeRestoreAndAutosave(); }, false},
        {"a copy of this run's the disk refused", [](AutosaveKeeper& k) {
             ScopedFileSizeLimit full(1);
             EXPECT_FALSE(k.autosave());
         }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AutosaveKeeper::RestoreRecord ended;
        ended.recordPath = path("settings/restore-1-1.qv");
        ended.copyPath = path("appdata/autosave/sign_ended.qvpj2");
        writeTestFile(ended.copyPath, "the ended run's copy");
        writeTestFile(ended.recordPath, "sign.qvpj2\n" + ended.copyPath.toUtf8() + "\n");
        modifyWithSquare();
        keeper->adoptRecovered(ended);
        c.then(*keeper);
        EXPECT_EQ(QFileInfo::exists(ended.recordPath), c.left);
        EXPECT_EQ(QFileInfo::exists(ended.copyPath), c.left);
        keeper->removeRestoreAndAutosave();
    }
}

TEST_F(AutosaveKeeperTest, FindsTheRecordsOfEndedRunsOnly)
{
    const QString folder = path("records");
    writeTestFile(path("copy.qvpj2"), "<x/>");
    // A process that has ended: a child that exited.
    const pid_t child = fork();
    if (child == 0)
        _exit(0);
    ASSERT_GT(child, 0);
    waitpid(child, nullptr, 0);
    struct Case {
        QString name;
        QByteArray content;
        bool listed;
        bool offerable;
    };
    const QByteArray lines = "sign.qvpj2\n" + path("copy.qvpj2").toUtf8() + "\nstamp none\n";
    const std::optional<ProcessStart> parentStart = ProcessStart::of(getppid());
    ASSERT_TRUE(parentStart.has_value());
    // A run under the same id in an earlier boot.
    const ProcessStart otherStart{"earlier-boot", parentStart->ticks};
    const Case cases[] = {
        {QString("restore-%1.qv").arg(child), "sign.qvpj2\n" + path("copy.qvpj2").toUtf8() + "\n", true, true},
        {QString("restore-%1-2.qv").arg(child), "<untitled>\n" + path("gone.qvpj2").toUtf8() + "\n", true, false},
        {QString("restore-%1-3.qv").arg(child), "\n" + path("copy.qvpj2").toUtf8() + "\n", true, false},
        // The running test program's parent still runs: its record is live,
        // without its start (an earlier version's) or with it.
        {QString("restore-%1.qv").arg(getppid()), "sign.qvpj2\n" + path("copy.qvpj2").toUtf8() + "\n", false, false},
        {QString("restore-%1-1.qv").arg(getppid()), lines + parentStart->toLine() + "\n", false, false},
        // Its id came round to a process that runs: the record is still the ended run's.
        {QString("restore-%1-2.qv").arg(getppid()), lines + otherStart.toLine() + "\n", true, true},
        {"restore.qv", "sign.qvpj2\n" + path("copy.qvpj2").toUtf8() + "\n", false, false},
    };
    for (const Case& c : cases)
        writeTestFile(folder + "/" + c.name, c.content);
    const QList<AutosaveKeeper::RestoreRecord> found = AutosaveKeeper::findRestoreRecords(folder);
    for (const Case& c : cases) {
        const auto match = std::find_if(found.begin(), found.end(), [&](const AutosaveKeeper::RestoreRecord& r) {
            return r.recordPath == folder + "/" + c.name;
        });
        EXPECT_EQ(match != found.end(), c.listed) << c.name.toStdString();
        if (match != found.end()) {
            EXPECT_EQ(match->offerable, c.offerable) << c.name.toStdString();
        }
    }
}

} // namespace
