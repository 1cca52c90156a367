// The Corvane program under Xvfb with a 600 x 400 mm GRBL machine current:
// Help > Camera Selection Help opens the camera chooser over that machine's
// work area (its command run by a shortcut from "hotkeys.json"), Escape
// closes it, and the program still answers its keys.
#include "OneMachinePrefs.h"

#include "AccessibleProgramRun.h"
#include "TestFiles.h"

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStandardPaths>

namespace {

constexpr int kChooserRoadTimeoutMs = 60000;

class CameraChooserRoad : public ::testing::Test, protected AccessibleProgramRun
{
protected:
    CameraChooserRoad() : AccessibleProgramRun(kChooserRoadTimeoutMs) {}

    void SetUp() override
    {
        ASSERT_FALSE(xvfb.name().isEmpty()) << "Xvfb gave no display";
        writeSettings();
    }

    // One machine, the current one; the web services point at a closed
    // loopback port, so the program looks up no outside name.
    void writeSettings()
    {
        const QJsonObject device{{"Name", "GRBL"},       {"DisplayName", "Shop laser"}, {"Type", "Serial"},
                                 {"GUID", "grbl-chooser"}, {"Width", 600.0},         {"Height", 400.0},
                                 {"Settings", QJsonObject{}}};
        writeOneMachinePrefs(home.filePath("settings"), device);
        // The Help menu's command, reached by a shortcut of the user's own: its
        // menu item has no mnemonic for keys to reach, and the menu's popup is
        // not on the accessibility bus.
        writeTestFile(home.filePath("settings/hotkeys.json"), R"({"actionCamera_Chooser": "Ctrl+Alt+8"})");
    }


    void start() { ASSERT_TRUE(startProgram()); }
};

} // namespace

TEST_F(CameraChooserRoad, HelpOpensTheChooserForTheCurrentMachineAndEscapeClosesIt)
{
    for (const char* tool : {"xdotool", "xwininfo", "dbus-daemon"})
        if (QStandardPaths::findExecutable(tool).isEmpty())
            GTEST_SKIP() << tool << " is not installed: run scripts/install-deps";
    ASSERT_FALSE(widgets.address().isEmpty()) << "the session bus did not start";
    start();
    const QString main = windowNamed("^<untitled>");
    ASSERT_FALSE(main.isEmpty()) << windowTree().toStdString();

    ASSERT_TRUE(press(main, "ctrl+alt+8")) << "the command's shortcut from hotkeys.json";
    const QString chooser = windowNamed("^Camera Selection Help");
    ASSERT_FALSE(chooser.isEmpty()) << windowTree().toStdString();
    EXPECT_TRUE(windowTree().contains("\"Camera Selection Help")) << "xwininfo lists the chooser";
    EXPECT_FALSE(showing("Camera Selection Help", "tree item", "600 mm x 450 mm").isEmpty())
        << "the rows are those of the 600 x 400 mm machine";

    ASSERT_TRUE(press(chooser, "Escape"));
    EXPECT_TRUE(gone("^Camera Selection Help")) << "Escape closed the chooser";
    EXPECT_EQ(program.state(), QProcess::Running);
    ASSERT_TRUE(press(windowNamed("^<untitled>"), "ctrl+q"));
    EXPECT_TRUE(program.waitForFinished(15000)) << "the program still answers its keys";
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(program.exitCode(), 0);
}
