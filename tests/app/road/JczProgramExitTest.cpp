// The Corvane program with a JCZ galvo marker as its current machine and no
// board attached: the driver's worker waits for the board, and closing the
// window still ends the program at once (the worker is stopped and joined).
#include "app/road/GalvoProgramRun.h"
#include "TestPaths.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QStandardPaths>

namespace {

constexpr int kExitLimitMs = 3000;

class JczProgramExit : public GalvoProgramRun
{
protected:
    void writeJczSettings() { writeMarkerSettings("JCZFiber", "LibUSB", "jcz-test-marker"); }
};

} // namespace

TEST_F(JczProgramExit, ClosingTheWindowEndsTheProgramWithTheWorkerJoined)
{
    if (QStandardPaths::findExecutable("xdotool").isEmpty())
        GTEST_SKIP() << "xdotool is not installed";
    writeJczSettings();
    program.setProcessEnvironment(environment);
    program.setWorkingDirectory(home.path());
    program.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    program.start(testpaths::program(), {"-d"}); // the debug log shows the worker's attempts
    ASSERT_TRUE(program.waitForStarted());
    const QString window = mainWindow();
    ASSERT_FALSE(window.isEmpty()) << "the main window did not show";
    ASSERT_TRUE(logShows(QStringLiteral("Attemping connection..."))) << "the JCZ worker never ran\n"
                                                                   << log().toStdString();

    QElapsedTimer closing;
    closing.start();
    xdo({"windowfocus", "--sync", window, "key", "--clearmodifiers", "ctrl+q"});
    ASSERT_TRUE(program.waitForFinished(kExitLimitMs + 2000)) << "the program did not end";
    EXPECT_LT(closing.elapsed(), kExitLimitMs);
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(program.exitCode(), 0);
}
