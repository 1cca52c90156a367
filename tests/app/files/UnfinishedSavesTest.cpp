// A save killed between linking its finished file under a temporary name and
// renaming it into place: a child copy of the test program really dies at
// that rename, and the next start of the window removes what it left in the
// program's own folders and offers what it left beside a project.
#include "app/MainWindowFixture.h"

#include "ChildTestEnvironment.h"
#include "KillAtRename.h"
#include "app/files/SquaresProjectFile.h"
#include "TestFiles.h"
#include "app/messages/MessageBoxDriver.h"
#include "dialogs/EULAViewer.h"
#include "files/AutosaveKeeper.h"
#include "files/UnfinishedSaves.h"
#include "shell/SingleInstance.h"

#include "AppStartupRecord.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>

#include <cstdio>

namespace {

// Set in the child: the file it replaces, and how ("project", "preferences").
const char* const childFileVariable = "CORVANE_UNFINISHED_SAVE_FILE";
const char* const childWriterVariable = "CORVANE_UNFINISHED_SAVE_WRITER";

// The child's side: the program's own writer replaces the file, and the
// process dies at the rename.
using UnfinishedSaveChild = PreferencesFixture;

TEST_F(UnfinishedSaveChild, DiesAtTheRename)
{
    const QString file = qEnvironmentVariable(childFileVariable);
    if (file.isEmpty())
        GTEST_SKIP() << "runs only as the child of the unfinished save tests";
    const QString writer = qEnvironmentVariable(childWriterVariable);
    ProjectDocument document;
    for (int i = 0; i < 3; ++i) {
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
        setFirstInstance(wasFirst);
        MainWindowFixture::TearDown();
    }

    // A child copy replaces the file with the writer and is killed at the rename.
    void killWhileReplacing(const QString& file, const char* writer)
    {
        QProcessEnvironment environment = childTestEnvironment();
        environment.insert(childFileVariable, file);
        environment.insert(childWriterVariable, writer);
        environment.insert("QT_QPA_PLATFORM", "offscreen");
        QProcess child;
        child.setProcessEnvironment(environment);
        child.start(QCoreApplication::applicationFilePath(),
                    {QStringLiteral("--gtest_filter=UnfinishedSaveChild.DiesAtTheRename")});
        ASSERT_TRUE(child.waitForFinished(120000));
        ASSERT_EQ(child.exitStatus(), QProcess::CrashExit)
            << child.readAllStandardOutput().toStdString() << child.readAllStandardError().toStdString();
    }

    QStringList filesIn(const QString& folder) const { return QDir(path(folder)).entryList(QDir::Files); }

    bool wasFirst = false;
};

} // namespace

TEST_F(UnfinishedSaves, ACopyBesideARecentProjectIsOfferedAndEachAnswerIsKept)
{
    struct Case {
        const char* button;
        int squaresAfter; // in the project file
    };
    const Case cases[] = {{"&Yes", 3}, {"&No", 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        const QString project = path(QStringLiteral("work/%1/sign.qvpj2").arg(QString(c.button).mid(1)));
        writeSquaresProject(project, 1);
        const QByteArray before = readTestFile(project);
        killWhileReplacing(project, "project");
        EXPECT_EQ(readTestFile(project), before) << "the old file is whole";
        const QStringList left = unfinishedSaveCopies(project);
        ASSERT_EQ(left.size(), 1) << QDir(QFileInfo(project).path()).entryList(QDir::Files).join(", ").toStdString();
        EXPECT_EQ(squaresInProject(left.first()), 3) << "the copy is the new content, whole";

        prefs->RecentFiles = {project};
        MessageBoxDriver boxes({MessageBoxDriver::clickButton(c.button)});
        windowParts(*window).runStartupChecks();
        ASSERT_EQ(boxes.seen().size(), 1);
        EXPECT_EQ(boxes.seen()[0].title, "Unfinished Save Found");
        EXPECT_TRUE(boxes.seen()[0].text.contains(QFileInfo(left.first()).fileName()));
        EXPECT_EQ(squaresInProject(project), c.squaresAfter);
        EXPECT_EQ(QDir(QFileInfo(project).path()).entryList(QDir::Files), QStringList{"sign.qvpj2"});
    }
}

TEST_F(UnfinishedSaves, CopiesInTheProgramsOwnFoldersGoWithoutAQuestion)
{
    const QString preferences = path("settings/prefs.ini");
    // A damaged file is replaced without a ".old" copy: the first rename is its own.
    writeTestFile(preferences, "[]");
    killWhileReplacing(preferences, "preferences");
    ASSERT_EQ(unfinishedSaveCopies(preferences).size(), 1) << filesIn("settings").join(", ").toStdString();
    // A name that only looks alike beside a file of another folder stays.
    writeSquaresProject(path("work/sign.qvpj2"), 1);
    writeTestFile(path("work/sign.qvpj2.backup"), "the user's own");

    MessageBoxDriver boxes({MessageBoxDriver::clickButton("&No")});
    windowParts(*window).runStartupChecks();
    EXPECT_TRUE(boxes.seen().isEmpty());
    EXPECT_TRUE(unfinishedSaveCopies(preferences).isEmpty()) << filesIn("settings").join(", ").toStdString();
    EXPECT_TRUE(QFileInfo::exists(preferences));
    EXPECT_EQ(filesIn("work"), (QStringList{"sign.qvpj2", "sign.qvpj2.backup"}));
}
