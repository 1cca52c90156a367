// A copy of the Corvane program in a folder of its own, with a Kqw marker as
// its machine: the fake list-command library beside the copy is loaded and
// the card found; without it, decoys of the library's name in the working
// folder and on LD_LIBRARY_PATH are never loaded; with no card the driver
// looks for one at the window's poll and its debug log says so once. Closed
// through its window, the copy ends with code 0, its way out within
// kKqwExitLimitMs by its own log.
#include "app/road/GalvoProgramRun.h"
#include "TestPaths.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QStandardPaths>

namespace {

constexpr int kKqwExitLimitMs = 5000;
constexpr int kKqwDecoyWatchMs = 3000;
constexpr int kKqwNoCardWatchMs = 4000;
// The window polls every 250 ms and the card search is limited to that: 16
// searches in the 4 s watched, a few more for a poll that runs late.
constexpr int kKqwSearchesAtMost = 20;

QString kqwFakeForProgram()
{
    return testpaths::buildFolder() + QStringLiteral("/kqwfake/full/liborv2dllx64.so");
}

class KqwProgramCard : public GalvoProgramRun
{
protected:
    void SetUp() override
    {
        GalvoProgramRun::SetUp();
        ASSERT_TRUE(copyFolder.isValid());
        copy = copyFolder.filePath(QStringLiteral("Corvane"));
        ASSERT_TRUE(QFile::copy(testpaths::program(), copy));
        // The icon plug-in the program loads from beside itself.
        ASSERT_TRUE(QFile::link(testpaths::programPlugins(), copyFolder.filePath(QStringLiteral("plugins"))));
        writeMarkerSettings("KQWFiber", "None", "kqw-test-marker");
        environment.insert("KQWFAKE_LOG_FILE", callLog());
    }

    QString callLog() const { return home.filePath(QStringLiteral("kqw-calls.log")); }
    QString calls() const
    {
        QFile file(callLog());
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }
    bool callsShow(const QString& text)
    {
        QDeadlineTimer deadline(kWindowTimeoutMs);
        while (!deadline.hasExpired() && program.state() == QProcess::Running) {
            if (calls().contains(text))
                return true;
            QThread::msleep(100);
        }
        return false;
    }

    void start()
    {
        program.setProcessEnvironment(environment);
        program.setWorkingDirectory(workFolder.path());
        program.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        program.start(copy, {"-d"});
        ASSERT_TRUE(program.waitForStarted());
    }

    QTemporaryDir copyFolder;
    QTemporaryDir workFolder;
    QString copy;
};

} // namespace

TEST_F(KqwProgramCard, TheLibraryBesideTheProgramFindsTheCard)
{
    if (QStandardPaths::findExecutable("xdotool").isEmpty())
        GTEST_SKIP() << "xdotool is not installed";
    ASSERT_TRUE(QFile::copy(kqwFakeForProgram(), copyFolder.filePath(QStringLiteral("liborv2dllx64.so"))));
    start();
    const QString window = mainWindow();
    ASSERT_FALSE(window.isEmpty()) << "the main window did not show";
    ASSERT_TRUE(callsShow(QStringLiteral("assign_card(0,0)"))) << calls().toStdString() << log().toStdString();
    const QString seen = calls();
    EXPECT_TRUE(seen.startsWith(QStringLiteral("init_dll()\n"))) << seen.toStdString();
    EXPECT_LT(seen.indexOf(QStringLiteral("search_cards()")), seen.indexOf(QStringLiteral("assign_card(0,0)")));
    EXPECT_TRUE(callsShow(QStringLiteral("acquire_card(0)")));
    quitAndExpectCleanExit(window, kKqwExitLimitMs);
}

TEST_F(KqwProgramCard, DecoysOutsideTheProgramFolderAreNeverLoaded)
{
    if (QStandardPaths::findExecutable("xdotool").isEmpty())
        GTEST_SKIP() << "xdotool is not installed";
    QTemporaryDir searchPath;
    ASSERT_TRUE(QFile::copy(kqwFakeForProgram(), workFolder.filePath(QStringLiteral("liborv2dllx64.so"))));
    ASSERT_TRUE(QFile::copy(kqwFakeForProgram(), searchPath.filePath(QStringLiteral("liborv2dllx64.so"))));
    environment.insert("LD_LIBRARY_PATH", searchPath.path() + QLatin1Char(':') + environment.value("LD_LIBRARY_PATH"));
    start();
    const QString window = mainWindow();
    ASSERT_FALSE(window.isEmpty()) << "the main window did not show";
    ASSERT_TRUE(logShows(QStringLiteral("KQW Fiber Init"))) << log().toStdString();
    // The loader's text of the failed load names the program's own folder.
    EXPECT_TRUE(logShows(copyFolder.filePath(QStringLiteral("liborv2dllx64.so")))) << log().toStdString();
    QThread::msleep(kKqwDecoyWatchMs);
    EXPECT_FALSE(QFile::exists(callLog())) << calls().toStdString();
    quitAndExpectCleanExit(window, kKqwExitLimitMs);
}

TEST_F(KqwProgramCard, WithNoCardItSearchesAtTheWindowsPollAndLogsEachStateOnce)
{
    if (QStandardPaths::findExecutable("xdotool").isEmpty())
        GTEST_SKIP() << "xdotool is not installed";
    ASSERT_TRUE(QFile::copy(kqwFakeForProgram(), copyFolder.filePath(QStringLiteral("liborv2dllx64.so"))));
    environment.insert("KQWFAKE_CARDS", "0");
    start();
    const QString window = mainWindow();
    ASSERT_FALSE(window.isEmpty()) << "the main window did not show";
    ASSERT_TRUE(callsShow(QStringLiteral("search_cards()"))) << log().toStdString();
    const qsizetype before = calls().count(QStringLiteral("search_cards()"));
    QThread::msleep(kKqwNoCardWatchMs);
    const qsizetype searches = calls().count(QStringLiteral("search_cards()")) - before;
    EXPECT_GT(searches, 0) << "it stopped looking";
    EXPECT_LE(searches, kKqwSearchesAtMost);
    const QString debug = log();
    EXPECT_EQ(debug.count(QStringLiteral("orv_search_cards() returned: 0")), 1) << debug.toStdString();
    EXPECT_EQ(debug.count(QStringLiteral("orv_count_cards() returned: 0")), 1) << debug.toStdString();
    quitAndExpectCleanExit(window, kKqwExitLimitMs);
}
