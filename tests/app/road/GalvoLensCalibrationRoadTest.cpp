// The real program with a JCZ marker and no board: Laser Tools > Calibrate
// Galvo Lens > 9-Point Correction (reached by a shortcut the user gave it)
// opens the calibration wizard; Escape cancels it, and the device's galvo
// keys are stored as they were.
#include "GalvoProgramRun.h"

#include "DebianTool.h"

namespace {

class GalvoLensCalibrationRoad : public GalvoProgramRun
{
protected:
    QString galvoKeys()
    {
        const DebianToolRun keys = runDebianTool(
            QStringLiteral("jq"),
            {"-c", R"([.DeviceList[0].Settings | to_entries[] | select(.key | startswith("Galvo_"))])",
             home.filePath("settings/prefs.ini")});
        return QString::fromUtf8(keys.output.trimmed());
    }
};

} // namespace

TEST_F(GalvoLensCalibrationRoad, NinePointCorrectionOpensTheWizardAndEscapeKeepsTheStoredKeys)
{
    if (QStandardPaths::findExecutable("xdotool").isEmpty() || QStandardPaths::findExecutable("xwininfo").isEmpty())
        GTEST_SKIP() << "xdotool or xwininfo is not installed";
    const QString missing = debianToolMissing(QStringLiteral("jq"));
    if (!missing.isEmpty())
        GTEST_SKIP() << missing.toStdString();
    const QJsonObject keys{{"Galvo_1_Scale", 0.98}, {"Galvo_2_Bulge", 1.01}, {"Galvo_1_is_X", true}};
    const QJsonObject device{{"Name", "JCZFiber"}, {"DisplayName", "Marker"}, {"Type", "LibUSB"},
                             {"GUID", "galvo-test-marker"}, {"Width", 110.0}, {"Height", 110.0},
                             {"Settings", keys}};
    const QJsonObject prefs{{"LastAcceptedEULA", QString::fromLatin1(EULAViewer(nullptr).fingerprint())},
                            {"DeviceList", QJsonArray{device}},
                            {"DefaultDevice", 0}};
    writeTestFile(home.filePath("settings/prefs.ini"), QJsonDocument(prefs).toJson());
    writeTestFile(home.filePath("settings/hotkeys.json"), R"({"action9_Point_Correction": "Ctrl+Alt+9"})");
    const QString before = galvoKeys();
    ASSERT_TRUE(before.contains("Galvo_1_Scale")) << before.toStdString();

    ASSERT_TRUE(startProgram());
    const QString window = mainWindow();
    ASSERT_FALSE(window.isEmpty()) << "the main window did not show";

    xdo({"windowfocus", "--sync", window, "key", "--clearmodifiers", "ctrl+alt+9"});
    const QString wizard = windowNamed(QStringLiteral("^Galvo Lens Calibration$"), 20000);
    ASSERT_FALSE(wizard.isEmpty()) << "the wizard did not show\n" << log().toStdString();
    const QString shown = windowInfo(wizard);
    EXPECT_TRUE(shown.contains("Map State: IsViewable")) << shown.toStdString();
    EXPECT_TRUE(shown.contains("\"Galvo Lens Calibration")) << shown.toStdString();

    xdo({"windowfocus", "--sync", wizard, "key", "--clearmodifiers", "Escape"});
    EXPECT_TRUE(goneWithin(QStringLiteral("^Galvo Lens Calibration$"), 10000)) << "Escape left it open";
    // One key, one wizard: a command run twice would open it again once closed.
    QThread::msleep(1000);
    EXPECT_TRUE(xdo({"search", "--onlyvisible", "--name", "^Galvo Lens Calibration$"}).isEmpty())
        << "the wizard opened again after Escape";

    xdo({"windowfocus", "--sync", window, "key", "--clearmodifiers", "ctrl+q"});
    ASSERT_TRUE(program.waitForFinished(15000)) << "the program did not end";
    EXPECT_EQ(program.exitCode(), 0);
    EXPECT_EQ(galvoKeys(), before);
}
