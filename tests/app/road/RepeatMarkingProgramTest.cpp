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
    ASSERT_TRUE(startProgram({QStringLiteral("-d")}));
    const QString window = mainWindow();
    ASSERT_FALSE(window.isEmpty()) << "the main window did not show";

    const auto findDialog = [&] { return xdo({"search", "--onlyvisible", "--name", "^Repeat Marking$"}); };
    const QString dialog = openWithKey(window, QStringLiteral("F9"), QStringLiteral("^Repeat Marking$"));
    ASSERT_FALSE(dialog.isEmpty()) << "Repeat Marking did not show\n" << log().toStdString();
    const QString shown = windowInfo(dialog);
    EXPECT_TRUE(shown.contains("IsViewable")) << shown.toStdString();
    EXPECT_TRUE(shown.contains("Repeat Marking")) << shown.toStdString();

    xdo({"windowfocus", "--sync", dialog, "key", "--clearmodifiers", "Escape"});
    EXPECT_TRUE(goneWithin(QStringLiteral("^Repeat Marking$"), 10000)) << "Escape left Repeat Marking open";
    // One key, one dialog: a command run twice would open it again once closed.
    QThread::msleep(1000);
    EXPECT_TRUE(findDialog().isEmpty()) << "Repeat Marking opened again after Escape";

    // Still answering: it opens again, and the window's Quit ends the program.
    xdo({"windowfocus", "--sync", window, "key", "--clearmodifiers", "F9"});
    EXPECT_FALSE(windowNamed(QStringLiteral("^Repeat Marking$"), 10000).isEmpty()) << "the program stopped answering";
    xdo({"key", "--clearmodifiers", "Escape"});
    QThread::msleep(500);
    xdo({"windowfocus", "--sync", window, "key", "--clearmodifiers", "ctrl+q"});
    ASSERT_TRUE(program.waitForFinished(kExitLimitMs + 5000)) << "the program did not end";
    EXPECT_EQ(program.exitCode(), 0);
}
