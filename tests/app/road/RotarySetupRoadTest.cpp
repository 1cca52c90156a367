// The program with a GRBL machine and no controller: the Laser Tools
// command "Rotary Setup" (reached by the key a user gave it) shows the
// rotary dialog, Escape closes it, and the program still answers.
#include "GalvoProgramRun.h"

namespace {

using RotarySetupRoad = GalvoProgramRun;

} // namespace

TEST_F(RotarySetupRoad, GrblRotarySetupOpensAndEscapeClosesIt)
{
    for (const char* tool : {"xdotool", "xwininfo"}) {
        if (QStandardPaths::findExecutable(QLatin1String(tool)).isEmpty())
            GTEST_SKIP() << tool << " is not installed";
    }
    writeMarkerSettings(QStringLiteral("GRBL"), QStringLiteral("Serial"), QStringLiteral("grbl-rotary-laser"));
    writeTestFile(home.filePath("settings/hotkeys.json"), R"({"actionRotary_Setup": "F9"})");
    program.setProcessEnvironment(environment);
    program.setWorkingDirectory(home.path());
    program.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    program.start(testpaths::program(), {});
    ASSERT_TRUE(program.waitForStarted());
    const QString window = mainWindow();
    ASSERT_FALSE(window.isEmpty()) << "the main window did not show";

    const auto findDialog = [&] { return xdo({"search", "--onlyvisible", "--name", "^Rotary Setup$"}); };
    QString dialog;
    QDeadlineTimer deadline(kWindowTimeoutMs);
    while (dialog.isEmpty() && !deadline.hasExpired() && program.state() == QProcess::Running) {
        xdo({"windowfocus", "--sync", window, "key", "--clearmodifiers", "F9"});
        QThread::msleep(500);
        dialog = findDialog().split('\n').first();
    }
    ASSERT_FALSE(dialog.isEmpty()) << "Rotary Setup did not show\n" << log().toStdString();
    QProcess info;
    QProcessEnvironment display = QProcessEnvironment::systemEnvironment();
    display.insert("DISPLAY", xvfb.name());
    display.insert("LC_ALL", "C.UTF-8"); // the title in the window's own encoding
    info.setProcessEnvironment(display);
    info.start("xwininfo", {"-id", dialog});
    ASSERT_TRUE(info.waitForFinished(10000));
    const QString shown = QString::fromUtf8(info.readAllStandardOutput());
    EXPECT_TRUE(shown.contains("IsViewable")) << shown.toStdString();
    EXPECT_TRUE(shown.contains("\"Rotary Setup")) << shown.toStdString();

    xdo({"windowfocus", "--sync", dialog, "key", "--clearmodifiers", "Escape"});
    QDeadlineTimer closing(10000);
    while (!findDialog().isEmpty() && !closing.hasExpired())
        QThread::msleep(100);
    EXPECT_TRUE(findDialog().isEmpty()) << "Escape left Rotary Setup open";

    // Still answering: it opens again, and the window's Quit ends the program.
    xdo({"windowfocus", "--sync", window, "key", "--clearmodifiers", "F9"});
    QDeadlineTimer again(10000);
    while (findDialog().isEmpty() && !again.hasExpired())
        QThread::msleep(100);
    EXPECT_FALSE(findDialog().isEmpty()) << "the program stopped answering";
    xdo({"key", "--clearmodifiers", "Escape"});
    QThread::msleep(500);
    xdo({"windowfocus", "--sync", window, "key", "--clearmodifiers", "ctrl+q"});
    ASSERT_TRUE(program.waitForFinished(kExitLimitMs + 5000)) << "the program did not end";
    EXPECT_EQ(program.exitCode(), 0);
}
