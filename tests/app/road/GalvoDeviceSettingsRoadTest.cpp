// The real program with a JCZ marker and no board attached: F3 opens the galvo
// device settings, Enter accepts them, and the record the program saves holds
// the defaults the dialog showed, or the imported values it kept.
#include "GalvoProgramRun.h"
#include "OneMachinePrefs.h"

#include "DebianTool.h"

namespace {

class GalvoDeviceSettingsRoad : public GalvoProgramRun
{
protected:
    // The saved record's keys, as jq reads them from the program's settings.
    QJsonObject savedSettings()
    {
        const DebianToolRun keys = runDebianTool(QStringLiteral("jq"), {"-c", ".DeviceList[0].Settings",
                                                                        home.filePath("settings/prefs.ini")});
        return QJsonDocument::fromJson(keys.output).object();
    }

    // What the run needs and this machine lacks (empty when nothing).
    static QString missingTools()
    {
        if (QStandardPaths::findExecutable("xdotool").isEmpty() || QStandardPaths::findExecutable("xwininfo").isEmpty())
            return QStringLiteral("xdotool or xwininfo is not installed");
        return debianToolMissing(QStringLiteral("jq"));
    }
    // F3 in the main window, then Enter in the dialog, then the program closed
    // with Ctrl+Q; checks each step.
    void acceptWithF3AndEnter()
    {
        ASSERT_TRUE(startProgram());
        const QString window = mainWindow();
        ASSERT_FALSE(window.isEmpty()) << "the main window did not show";
        const QString title = QStringLiteral("^Device settings for Marker");
        xdo({"windowfocus", "--sync", window, "key", "--clearmodifiers", "F3"});
        const QString dialog = windowNamed(title, 20000);
        ASSERT_FALSE(dialog.isEmpty()) << "the galvo dialog did not show\n" << log().toStdString();
        const QString shown = windowInfo(dialog);
        EXPECT_TRUE(shown.contains("Map State: IsViewable")) << shown.toStdString();
        EXPECT_TRUE(shown.contains("\"Device settings for Marker")) << shown.toStdString();
        xdo({"windowfocus", "--sync", dialog, "key", "--clearmodifiers", "Return"});
        EXPECT_TRUE(goneWithin(title, 10000)) << "Enter closed the dialog";
        xdo({"windowfocus", "--sync", window, "key", "--clearmodifiers", "ctrl+q"});
        ASSERT_TRUE(program.waitForFinished(15000)) << "the program did not end";
        EXPECT_EQ(program.exitCode(), 0);
    }

    // The marker's record with the given galvo keys (none by default); the web servers point at the
    // loopback, so the run looks up no outside name.
    void writeSettings(const QJsonObject& keys = {})
    {
        const QJsonObject device{{"Name", "JCZFiber"}, {"DisplayName", "Marker"}, {"Type", "LibUSB"},
                                 {"GUID", "galvo-test-marker"}, {"Width", 110.0}, {"Height", 110.0},
                                 {"Settings", keys}};
        writeOneMachinePrefs(home.filePath("settings"), device);
    }
};

} // namespace

TEST_F(GalvoDeviceSettingsRoad, F3OpensTheGalvoDialogAndOkStoresTheDefaults)
{
    const QString missing = missingTools();
    if (!missing.isEmpty())
        GTEST_SKIP() << missing.toStdString();
    writeSettings();
    ASSERT_FALSE(savedSettings().contains("Default_JumpSpeed"));
    acceptWithF3AndEnter();
    if (HasFatalFailure())
        return;
    const QJsonObject saved = savedSettings();
    const QJsonObject expected{{"Default_JumpSpeed", 4000.0}, {"Default_MinJumpDelay", 200},
                               {"Default_MaxJumpDelay", 400}, {"Default_MaxJumpDistance", 10.0},
                               {"FrameSpeed", 4000.0},        {"MaxSpeed", 7000.0},
                               {"Default_LaserOn_TC", 100},   {"RedDotScaleX", 1.0},
                               {"Galvo_1_is_X", true},        {"RequireFrameBeforeStart", true}};
    for (auto key = expected.begin(); key != expected.end(); ++key)
        EXPECT_EQ(saved.value(key.key()), key.value()) << key.key().toStdString();
}


// An imported record may hold a fibre model the JCZ kind does not offer and
// a red-dot line no item stands for: OK gives both back as they were.
TEST_F(GalvoDeviceSettingsRoad, OkKeepsAFibreModelAndAPortTheListsDoNotOffer)
{
    const QString missing = missingTools();
    if (!missing.isEmpty())
        GTEST_SKIP() << missing.toStdString();
    writeSettings({{"Laser_FiberType", 4}, {"RedLightPortBit", 20}});
    acceptWithF3AndEnter();
    if (HasFatalFailure())
        return;
    const QJsonObject saved = savedSettings();
    EXPECT_EQ(saved.value("Laser_FiberType"), QJsonValue(4));
    EXPECT_EQ(saved.value("RedLightPortBit"), QJsonValue(20));
    EXPECT_EQ(saved.value("Laser_Type"), QJsonValue(1)) << "the dialog wrote its keys";
}
