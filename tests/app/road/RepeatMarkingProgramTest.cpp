// The program with a JCZ marker and no board: Repeat Marking opens its
// window from the keyboard, Escape closes it, and the program still answers.
#include "GalvoProgramRun.h"

TEST_F(GalvoProgramRun, JczRepeatMarkingOpensAndEscapeClosesIt)
{
    for (const char* tool : {"xdotool", "xwininfo"}) {
        if (QStandardPaths::findExecutable(QLatin1String(tool)).isEmpty())
            GTEST_SKIP() << tool << " is not installed";
    }
    writeGalvoSettings(QStringLiteral("JCZFiber"));
    // The user's key for the Laser Tools command, as the hotkey editor stores it.
    writeTestFile(home.filePath("settings/hotkeys.json"), R"({"actionRepeat_Marking": "F9"})");
    program.setProcessEnvironment(environment);
    program.setWorkingDirectory(home.path());
    program.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    program.start(testpaths::program(), {"-d"});
    ASSERT_TRUE(program.waitForStarted());
    const QString window = mainWindow();
    ASSERT_FALSE(window.isEmpty()) << "the main window did not show";

    const auto findDialog = [&] { return xdo({"search", "--onlyvisible", "--name", "^Repeat Marking$"}); };
    QString dialog;
    QDeadlineTimer deadline(kWindowTimeoutMs);
    while (dialog.isEmpty() && !deadline.hasExpired() && program.state() == QProcess::Running) {
        xdo({"windowfocus", "--sync", window, "key", "--clearmodifiers", "F9"});
        QThread::msleep(500);
        dialog = findDialog().split('\n').first();
    }
    ASSERT_FALSE(dialog.isEmpty()) << "Repeat Marking did not show\n" << log().toStdString();
    QProcess info;
    QProcessEnvironment display = QProcessEnvironment::systemEnvironment();
    display.insert("DISPLAY", xvfb.name());
    display.insert("LC_ALL", "C.UTF-8"); // the title in the window's own encoding
    info.setProcessEnvironment(display);
    info.start("xwininfo", {"-id", dialog});
    ASSERT_TRUE(info.waitForFinished(10000));
    const QString shown = QString::fromUtf8(info.readAllStandardOutput());
    EXPECT_TRUE(shown.contains("IsViewable")) << shown.toStdString();
    EXPECT_TRUE(shown.contains("Repeat Marking")) << shown.toStdString();

    xdo({"windowfocus", "--sync", dialog, "key", "--clearmodifiers", "Escape"});
    QDeadlineTimer closing(10000);
    while (!findDialog().isEmpty() && !closing.hasExpired())
        QThread::msleep(100);
    EXPECT_TRUE(findDialog().isEmpty()) << "Escape left Repeat Marking open";
    // One key, one dialog: a command run twice would open it again once closed.
    QThread::msleep(1000);
    EXPECT_TRUE(findDialog().isEmpty()) << "Repeat Marking opened again after Escape";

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
