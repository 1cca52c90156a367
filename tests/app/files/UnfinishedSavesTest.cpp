// A save killed between linking its finished file under a temporary name and
// renaming it into place: a child copy of the test program really dies at
// that rename, and the next start of the window removes what it left in the
// program's own folders and offers what it left beside a project, wherever
// that is; only what the program recorded as under way, never the user's
// own files that look alike.
#include "app/MainWindowFixture.h"

#include "ChildTestEnvironment.h"
#include "KillAtRename.h"
#include "app/files/SquaresProjectFile.h"
#include "TestFiles.h"
#include "app/messages/MessageBoxDriver.h"
#include "dialogs/EULAViewer.h"
#include "files/AutosaveKeeper.h"
#include "shell/SingleInstance.h"
#include "widgets/FileDialog.h"

#include "base/SaveInFlightRecord.h"

#include "AppStartupRecord.h"

#include <QDir>
#include <QFileInfo>

#include <cstdio>

#include <unistd.h>

namespace {

// Set in the child: the file it replaces, how ("project", "preferences"),
// the squares of the new project and where the program's records go.
const char* const childFileVariable = "CORVANE_UNFINISHED_SAVE_FILE";
const char* const childWriterVariable = "CORVANE_UNFINISHED_SAVE_WRITER";
const char* const childSquaresVariable = "CORVANE_UNFINISHED_SAVE_SQUARES";
const char* const childRecordsVariable = "CORVANE_UNFINISHED_SAVE_RECORDS";

// The child's side: the program's own writer replaces the file, and the
// process dies at the rename.
using UnfinishedSaveChild = PreferencesFixture;

TEST_F(UnfinishedSaveChild, DiesAtTheRename)
{
    const QString file = qEnvironmentVariable(childFileVariable);
    if (file.isEmpty())
        GTEST_SKIP() << "runs only as the child of the unfinished save tests";
    const QString writer = qEnvironmentVariable(childWriterVariable);
    SaveInFlightRecord::setFolder(qEnvironmentVariable(childRecordsVariable));
    ProjectDocument document;
    for (int i = 0; i < qEnvironmentVariableIntValue(childSquaresVariable); ++i) {
        PathShape* square = groupfix::square(12.0f * float(i), 0.0f, 10.0f);
        square->cutSetting = layerSettingAt(0, false);
        document.AddShape(square, false);
    }
    ASSERT_TRUE(killAtNextRename());
    if (writer == "project")
        saveProjectFile(document, file, {});
    else
        prefs->save(file);
    ADD_FAILURE() << "the write lived past its rename";
}

// The window at its first start, with the copies the crashed child left.
class UnfinishedSaves : public MainWindowFixture
{
protected:
    void SetUp() override
    {
        MainWindowFixture::SetUp();
        appStartupRecord().settingsFolderCache = path("settings");
        window->autosave()->setFolders(path("appdata/autosave"), path("settings"));
        selectNewDevice();
        prefs->LastAcceptedEULA = QString::fromLatin1(EULAViewer(nullptr).fingerprint());
        wasFirst = isFirstInstance();
        setFirstInstance(true);
    }
    void TearDown() override
    {
        setFileDialogRunner({});
        setFirstInstance(wasFirst);
        MainWindowFixture::TearDown();
    }

    // A child copy replaces the file with the writer (a project of that many
    // squares) and is killed at the rename.
    void killWhileReplacing(const QString& file, const char* writer, int squares = 3)
    {
        QProcessEnvironment variables;
        variables.insert(childFileVariable, file);
        variables.insert(childWriterVariable, writer);
        variables.insert(childSquaresVariable, QString::number(squares));
        variables.insert(childRecordsVariable, path("settings"));
        const ChildCaseEnd end = runChildCase(QStringLiteral("UnfinishedSaveChild.DiesAtTheRename"), variables, 120000);
        ASSERT_TRUE(end.ended);
        ASSERT_EQ(end.status, QProcess::CrashExit) << end.output.toStdString();
    }

    QStringList filesIn(const QString& folder) const { return QDir(path(folder)).entryList(QDir::Files); }
    // The copies beside a file: its name, a dot and six letters or digits.
    static QStringList copiesBeside(const QString& file)
    {
        const QFileInfo info(file);
        QStringList copies;
        for (const QString& name : info.absoluteDir().entryList(QDir::Files | QDir::Hidden))
            if (SaveInFlightRecord::isCopyName(name, info.fileName()))
                copies.append(info.absoluteDir().filePath(name));
        return copies;
    }
    // File > Open as the user does it, the file dialog answering with the file.
    void openThroughTheMenu(const QString& file)
    {
        setFileDialogRunner([file](const FileDialogRequest&) -> std::optional<FileDialogAnswer> {
            return FileDialogAnswer{{file}, 1};
        });
        form().action_Open->trigger();
        setFileDialogRunner({});
    }

    bool wasFirst = false;
};

} // namespace

// Not in the recent list, and through a link: the copy lies beside the
// link's target, and is found there all the same.
TEST_F(UnfinishedSaves, ACopyOfAProjectIsOfferedWhereverItLiesAndNoLeavesIt)
{
    struct Case {
        const char* button;
        bool linked;    // the project is saved through a symbolic link
        int squaresAfter; // in the project file
    };
    const Case cases[] = {{"&Yes", false, 3}, {"&No", false, 1}, {"&Yes", true, 3}};
    int round = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.button) + (c.linked ? " through a link" : ""));
        const QString target = path(QStringLiteral("work/%1/sign.qvpj2").arg(++round));
        writeSquaresProject(target, 1);
        QString project = target;
        if (c.linked) {
            project = path(QStringLiteral("desk/%1/sign.qvpj2").arg(round));
            QDir().mkpath(QFileInfo(project).absolutePath());
            ASSERT_TRUE(QFile::link(target, project));
        }
        const QByteArray before = readTestFile(target);
        killWhileReplacing(project, "project");
        EXPECT_EQ(readTestFile(target), before) << "the old file is whole";
        const QStringList left = copiesBeside(target);
        ASSERT_EQ(left.size(), 1) << QDir(QFileInfo(target).path()).entryList(QDir::Files).join(", ").toStdString();
        EXPECT_EQ(squaresInProject(left.first()), 3) << "the copy is the new content, whole";

        prefs->RecentFiles.clear();
        MessageBoxDriver boxes({MessageBoxDriver::clickButton(c.button)});
        windowParts(*window).runStartupChecks();
        ASSERT_EQ(boxes.seen().size(), 1);
        EXPECT_EQ(boxes.seen()[0].title, "Unfinished Save Found");
        EXPECT_TRUE(boxes.seen()[0].text.contains(QFileInfo(left.first()).fileName()));
        EXPECT_EQ(squaresInProject(target), c.squaresAfter);
        EXPECT_EQ(copiesBeside(target).size(), c.squaresAfter == 3 ? 0 : 1) << "No deletes nothing";
        if (c.linked) {
            EXPECT_TRUE(QFileInfo(project).isSymLink()) << "the link stays a link";
        }

        // Answered once, it is not asked again.
        MessageBoxDriver none({MessageBoxDriver::clickButton("&Yes")});
        windowParts(*window).runStartupChecks();
        EXPECT_TRUE(none.seen().isEmpty());
    }
}

// The user's own copy, named as the toolkit names its temporary files, beside
// a project whose save was killed, made before that save or after the crash
// (and then newer than the program's copy): only the program's copy is
// offered, and whatever the answer the user's file stays as it was.
TEST_F(UnfinishedSaves, TheUsersOwnBackupIsNeitherOfferedNorTouched)
{
    struct Case {
        const char* button;
        bool afterTheCrash; // else before the save
    };
    const Case cases[] = {{"&No", false}, {"&Yes", false}, {"&No", true}, {"&Yes", true}};
    int round = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.button) + (c.afterTheCrash ? ", copied after the crash" : ", copied before"));
        const QString project = path(QStringLiteral("work/%1/logo.qvpj2").arg(++round));
        writeSquaresProject(project, 4);
        const QString backup = project + ".backup";
        prefs->RecentFiles = {project};
        if (!c.afterTheCrash) {
            ASSERT_TRUE(QFile::copy(project, backup));
            // Nothing was killed: nothing is asked.
            MessageBoxDriver none({MessageBoxDriver::clickButton("&No")});
            windowParts(*window).runStartupChecks();
            EXPECT_TRUE(none.seen().isEmpty()) << none.seen().value(0).text.toStdString();
        }
        killWhileReplacing(project, "project", 10);
        QStringList left = copiesBeside(project);
        left.removeAll(backup);
        ASSERT_EQ(left.size(), 1);
        const QString programs = QFileInfo(left.first()).fileName();
        if (c.afterTheCrash) {
            ASSERT_TRUE(QFile::copy(project, backup));
            QFile copy(backup);
            ASSERT_TRUE(copy.open(QIODevice::ReadWrite));
            ASSERT_TRUE(copy.setFileTime(QFileInfo(left.first()).lastModified().addSecs(60),
                                         QFileDevice::FileModificationTime));
        }
        const QByteArray users = readTestFile(backup);

        MessageBoxDriver boxes({MessageBoxDriver::clickButton(c.button)});
        windowParts(*window).runStartupChecks();
        ASSERT_EQ(boxes.seen().size(), 1);
        EXPECT_TRUE(boxes.seen()[0].text.contains(programs)) << boxes.seen()[0].text.toStdString();
        EXPECT_FALSE(boxes.seen()[0].text.contains("logo.qvpj2.backup"));
        EXPECT_EQ(readTestFile(backup), users) << "the user's file is as it was";
        EXPECT_EQ(squaresInProject(project), QString(c.button) == "&Yes" ? 10 : 4);
    }
}

// The ended run's process id belongs to a live process at the next start
// (ids come round, after every reboot too): the record is still the ended
// run's, offered once and then gone.
TEST_F(UnfinishedSaves, ARecordWhoseProcessIdRunsAgainIsStillOffered)
{
    const QString project = path("work/sign.qvpj2");
    writeSquaresProject(project, 1);
    killWhileReplacing(project, "project");
    const QStringList records = QDir(path("settings")).entryList({"saving-*.qv"}, QDir::Files);
    ASSERT_EQ(records.size(), 1);
    // The id is now this test program's parent's, which runs.
    const QString reused = path(QStringLiteral("settings/saving-%1-0.qv").arg(getppid()));
    ASSERT_TRUE(QFile::rename(path("settings/" + records.first()), reused));

    MessageBoxDriver boxes({MessageBoxDriver::clickButton("&Yes")});
    windowParts(*window).runStartupChecks();
    ASSERT_EQ(boxes.seen().size(), 1) << "the record was taken for a live run's";
    EXPECT_EQ(boxes.seen()[0].title, "Unfinished Save Found");
    EXPECT_EQ(squaresInProject(project), 3);
    EXPECT_FALSE(QFileInfo::exists(reused));
}

// The project is open (as the command line opens it before the start-up
// questions) when its unfinished save is accepted: the window shows the
// content the user chose to keep, unmodified, and the next save builds on it.
TEST_F(UnfinishedSaves, AnAcceptedSaveShowsTheSavedContentAndTheNextSaveKeepsIt)
{
    const QString project = path("work/sign.qvpj2");
    writeSquaresProject(project, 5);
    killWhileReplacing(project, "project", 10);
    openThroughTheMenu(project);
    ASSERT_EQ(currentDocument()->ShapeCount(), 5);

    MessageBoxDriver boxes({MessageBoxDriver::clickButton("&Yes")});
    windowParts(*window).runStartupChecks();
    ASSERT_EQ(boxes.seen().size(), 1);
    EXPECT_EQ(boxes.seen()[0].title, "Unfinished Save Found");
    ASSERT_EQ(squaresInProject(project), 10);
    ASSERT_NE(currentDocument(), nullptr);
    EXPECT_EQ(currentDocument()->ShapeCount(), 10) << "the window shows what the file holds";
    EXPECT_FALSE(currentDocument()->modified);

    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    QTest::keyClick(window->canvas(), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(window->canvas(), Qt::Key_Delete);
    ASSERT_TRUE(currentDocument()->modified);
    MessageBoxDriver noQuestion({MessageBoxDriver::clickButton("&Overwrite")});
    QTest::keyClick(window->canvas(), Qt::Key_S, Qt::ControlModifier);
    EXPECT_TRUE(noQuestion.seen().isEmpty()) << "the file on disk is the one the window read";
    EXPECT_EQ(squaresInProject(project), 0);
    EXPECT_FALSE(currentDocument()->modified);
}

TEST_F(UnfinishedSaves, CopiesInTheProgramsOwnFoldersGoWithoutAQuestion)
{
    const QString preferences = path("settings/prefs.ini");
    // A damaged file is replaced without a ".old" copy: the first rename is its own.
    writeTestFile(preferences, "[]");
    killWhileReplacing(preferences, "preferences");
    ASSERT_EQ(copiesBeside(preferences).size(), 1) << filesIn("settings").join(", ").toStdString();
    // A name that only looks alike beside a file of another folder stays.
    writeSquaresProject(path("work/sign.qvpj2"), 1);
    writeTestFile(path("work/sign.qvpj2.backup"), "the user's own");

    MessageBoxDriver boxes({MessageBoxDriver::clickButton("&No")});
    windowParts(*window).runStartupChecks();
    EXPECT_TRUE(boxes.seen().isEmpty());
    EXPECT_TRUE(copiesBeside(preferences).isEmpty()) << filesIn("settings").join(", ").toStdString();
    EXPECT_TRUE(QFileInfo::exists(preferences));
    EXPECT_EQ(filesIn("work"), (QStringList{"sign.qvpj2", "sign.qvpj2.backup"}));
}
