#include "app/MainWindowFixture.h"

#include "CoreGui/shapes/GroupFixtures.h"
#include "ChildTestEnvironment.h"
#include "TestFiles.h"
#include "files/AutosaveKeeper.h"
#include "shell/ShutdownSignals.h"

#include "cutsettings/LayerTables.h"
#include "document/ProjectDocument.h"

#include <QProcess>
#include <QSignalSpy>

#include <csignal>
#include <cstdio>

namespace {

// Set in the child process that the SIGTERM test starts: the folder its
// window keeps its autosave copies and records in.
const char* const childFolderVariable = "CORVANE_SHUTDOWN_CHILD_FOLDER";

TEST(ShutdownSignals, ASignalArrivesAsAnEventOnTheGuiThread)
{
    ShutdownSignals bridge;
    ASSERT_TRUE(bridge.isInstalled());
    QSignalSpy spy(&bridge, &ShutdownSignals::shutdownRequested);
    ASSERT_EQ(::raise(SIGHUP), 0);
    ASSERT_TRUE(spy.wait(5000));
    EXPECT_EQ(spy.takeFirst().value(0).toInt(), SIGHUP);
}

// The child's side: a window with a modified untitled project that waits
// in the event loop until a signal ends it.
using ShutdownChild = MainWindowFixture;

TEST_F(ShutdownChild, WaitsForTheSignal)
{
    const QString folder = qEnvironmentVariable(childFolderVariable);
    if (folder.isEmpty())
        GTEST_SKIP() << "runs only as the child of the SIGTERM test";
    prefs->AutoSaveSeconds = 0; // only the signal may write the copy
    window->autosave()->setFolders(folder + "/autosave", folder + "/settings");
    PathShape* square = groupfix::square(0.0f, 0.0f, 10.0f);
    square->cutSetting = layerSettingAt(0, false);
    currentDocument()->AddShape(square, true);
    currentDocument()->modified = true;
    std::fputs("ready\n", stdout);
    std::fflush(stdout);
    EXPECT_EQ(QApplication::exec(), 0);
}

TEST(ShutdownSignalsProcess, SigtermLeavesACopyAndARestoreRecord)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    QProcess child;
    QProcessEnvironment variables;
    variables.insert(childFolderVariable, folder.path());
    const QByteArray output = startChildCase(child, QStringLiteral("ShutdownChild.WaitsForTheSignal"), variables);
    ASSERT_TRUE(output.contains("ready\n")) << output.toStdString();
    ASSERT_EQ(::kill(pid_t(child.processId()), SIGTERM), 0);
    ASSERT_TRUE(child.waitForFinished(60000));
    EXPECT_EQ(child.exitStatus(), QProcess::NormalExit) << child.readAllStandardError().toStdString();
    EXPECT_EQ(child.exitCode(), 0) << child.readAllStandardOutput().toStdString();

    const QList<AutosaveKeeper::RestoreRecord> records =
        AutosaveKeeper::findRestoreRecords(folder.path() + "/settings");
    ASSERT_EQ(records.size(), 1);
    EXPECT_EQ(records[0].projectName, "<untitled>");
    ASSERT_TRUE(records[0].offerable);
    EXPECT_TRUE(records[0].copyPath.startsWith(folder.path() + "/autosave/"));
    // Debian's own XML checker reads the copy.
    EXPECT_EQ(QProcess::execute("xmllint", {"--noout", records[0].copyPath}), 0);
}

} // namespace
