// The program with a Ruida machine and no controller: the Laser Tools
// command "Feeder Setup" (reached by the key a user gave it) shows the
// auto-feed window, Enter accepts it unchanged, and the record the program
// saves at its end holds all eight feeder keys. The project now holds the
// auto-feed block Enter stored, which its file keeps: Quit asks first.
#include "GalvoProgramRun.h"

#include "DebianTool.h"

namespace {

using FeederSetupRoad = GalvoProgramRun;

} // namespace

TEST_F(FeederSetupRoad, EnterStoresTheEightFeederKeys)
{
    for (const char* tool : {"xdotool", "xwininfo"}) {
        if (QStandardPaths::findExecutable(QLatin1String(tool)).isEmpty())
            GTEST_SKIP() << tool << " is not installed";
    }
    const QString missing = debianToolMissing(QStringLiteral("jq"));
    if (!missing.isEmpty())
        GTEST_SKIP() << missing.toStdString();
    writeMarkerSettings(QStringLiteral("Ruida"), QStringLiteral("Serial"), QStringLiteral("ruida-feeder-laser"));
    writeTestFile(home.filePath("settings/hotkeys.json"), R"({"actionFeeder_Setup": "F9"})");
    ASSERT_TRUE(startProgram());
    const QString window = mainWindow();
    ASSERT_FALSE(window.isEmpty()) << "the main window did not show";

    const QString title = QStringLiteral("^Auto-feed settings");
    const QString dialog = openWithKey(window, QStringLiteral("F9"), title);
    ASSERT_FALSE(dialog.isEmpty()) << "Feeder Setup did not show\n" << log().toStdString();
    const QString shown = windowInfo(dialog);
    EXPECT_TRUE(shown.contains("IsViewable")) << shown.toStdString();
    EXPECT_TRUE(shown.contains("\"Auto-feed settings")) << shown.toStdString();

    xdo({"windowfocus", "--sync", dialog, "key", "--clearmodifiers", "Return"});
    EXPECT_TRUE(goneWithin(title, 10000)) << "Enter left the window open";
    xdo({"windowfocus", "--sync", window, "key", "--clearmodifiers", "ctrl+q"});
    const QString question = windowNamed(QStringLiteral("^Save Project"), kWindowTimeoutMs);
    ASSERT_FALSE(question.isEmpty()) << "Quit left the changed project without a question";
    xdo({"windowfocus", "--sync", question, "key", "--clearmodifiers", "alt+d"});
    ASSERT_TRUE(program.waitForFinished(kExitLimitMs + 5000)) << "the program did not end";
    EXPECT_EQ(program.exitCode(), 0);

    const DebianToolRun keys =
        runDebianTool(QStringLiteral("jq"), {"-c", ".DeviceList[0].Settings", home.filePath("settings/prefs.ini")});
    const QJsonObject saved = QJsonDocument::fromJson(keys.output).object();
    const QJsonObject expected{{"Feeder_Enable", false},     {"Feeder_FeedFirst", false},
                               {"Feeder_FeedPause", false},  {"Feeder_FeedDelay", 0},
                               {"Feeder_DistanceType", 0},   {"Feeder_ManualDistance", 0},
                               {"Feeder_DistanceAdjust", 0}, {"Feeder_RepeatCount", 0}};
    for (auto key = expected.begin(); key != expected.end(); ++key) {
        ASSERT_TRUE(saved.contains(key.key())) << key.key().toStdString() << "\n" << keys.output.toStdString();
        EXPECT_EQ(saved.value(key.key()), key.value()) << key.key().toStdString();
    }
}
