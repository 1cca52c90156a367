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
    ASSERT_TRUE(startProgram());
    const QString window = mainWindow();
    ASSERT_FALSE(window.isEmpty()) << "the main window did not show";

    const QString dialog = openWithKey(window, QStringLiteral("F9"), QStringLiteral("^Rotary Setup$"));
    ASSERT_FALSE(dialog.isEmpty()) << "Rotary Setup did not show\n" << log().toStdString();
    const QString shown = windowInfo(dialog);
    EXPECT_TRUE(shown.contains("IsViewable")) << shown.toStdString();
    EXPECT_TRUE(shown.contains("\"Rotary Setup")) << shown.toStdString();

    xdo({"windowfocus", "--sync", dialog, "key", "--clearmodifiers", "Escape"});
    EXPECT_TRUE(goneWithin(QStringLiteral("^Rotary Setup$"), 10000)) << "Escape left Rotary Setup open";

    // Still answering: it opens again, and the window's Quit ends the program.
    xdo({"windowfocus", "--sync", window, "key", "--clearmodifiers", "F9"});
    EXPECT_FALSE(windowNamed(QStringLiteral("^Rotary Setup$"), 10000).isEmpty()) << "the program stopped answering";
    xdo({"key", "--clearmodifiers", "Escape"});
    QThread::msleep(500);
    xdo({"windowfocus", "--sync", window, "key", "--clearmodifiers", "ctrl+q"});
    ASSERT_TRUE(program.waitForFinished(kExitLimitMs + 5000)) << "the program did not end";
    EXPECT_EQ(program.exitCode(), 0);
}
