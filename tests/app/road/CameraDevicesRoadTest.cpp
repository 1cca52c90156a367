// The program with a machine that has one network camera, a fake camera on
// loopback reached with a login: the Cameras dock shows, Laser Tools > Manage
// Cameras (reached by the key a user gave it) shows the camera devices
// dialog, Escape closes it, and the record the program saves at its end
// still holds the camera, without its password.
#include "OneMachinePrefs.h"

#include "AccessibleProgramRun.h"
#include "DebianTool.h"
#include "FakeMjpegCamera.h"
#include "TestFiles.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStandardPaths>

namespace {

constexpr int kCameraRoadTimeoutMs = 60000;

class CameraDevicesRoad : public ::testing::Test, protected AccessibleProgramRun
{
protected:
    CameraDevicesRoad() : AccessibleProgramRun(kCameraRoadTimeoutMs) {}

    // One machine, the current one, never connected; the web services point
    // at a closed loopback port.
    void writeSettings(const QString& cameraUrl)
    {
        const QJsonObject camera{{"DisplayName", "Door Camera"}, {"GUID", "door0001"}, {"CameraType", "http"},
                                 {"MountType", "over"}, {"CameraURL", cameraUrl}, {"CameraURLRate", 2}};
        const QJsonObject device{{"Name", "GRBL"},         {"DisplayName", "Bench"}, {"Type", "Serial"},
                                 {"GUID", "camera-bench"}, {"Width", 400.0},         {"Height", 300.0},
                                 {"Settings", QJsonObject{{"Cameras", QJsonArray{camera}}}}};
        writeOneMachinePrefs(home.filePath("settings"), device);
        writeTestFile(home.filePath("settings/hotkeys.json"), R"({"actionCameraDevice_Management": "Ctrl+Alt+7"})");
    }
};

} // namespace

TEST_F(CameraDevicesRoad, ManageCamerasShowsTheDialogAndTheLoginStaysOutOfTheSettings)
{
    for (const char* tool : {"xdotool", "xwininfo", "dbus-daemon"})
        if (QStandardPaths::findExecutable(tool).isEmpty())
            GTEST_SKIP() << tool << " is not installed: run scripts/install-deps";
    const QString missing = debianToolMissing(QStringLiteral("jq"));
    if (!missing.isEmpty())
        GTEST_SKIP() << missing.toStdString();
    ASSERT_FALSE(xvfb.name().isEmpty()) << "Xvfb gave no display";
    ASSERT_FALSE(widgets.address().isEmpty()) << "the session bus did not start";
    FakeMjpegCamera camera;
    camera.setStream("/stream", FakeMjpegCamera::Stream{});
    QString address = camera.url("/stream");
    address.replace(QStringLiteral("http://"), QStringLiteral("http://viewer:hush-7731@"));
    writeSettings(address);
    ASSERT_TRUE(startProgram());
    const QString main = windowNamed("^<untitled>");
    ASSERT_FALSE(main.isEmpty()) << windowTree().toStdString();
    // The dock sits in the window, no window of its own: its button (text
    // spaced from its icon) shows.
    EXPECT_FALSE(showing("", "push button", "  Add Camera").isEmpty()) << "the Cameras dock does not show";

    ASSERT_TRUE(press(main, "ctrl+alt+7")) << "the command's shortcut from hotkeys.json";
    const QString dialog = windowNamed("^Device Cameras$");
    ASSERT_FALSE(dialog.isEmpty()) << windowTree().toStdString();
    EXPECT_TRUE(windowTree().contains("\"Device Cameras")) << "xwininfo lists the dialog";
    EXPECT_FALSE(showing("Device Cameras", "list item", "Door Camera\nHTTP Camera").isEmpty())
        << "the dialog lists the device's camera";

    ASSERT_TRUE(press(dialog, "Escape"));
    EXPECT_TRUE(gone("^Device Cameras$")) << "Escape closed the dialog";
    ASSERT_TRUE(press(windowNamed("^<untitled>"), "ctrl+q"));
    ASSERT_TRUE(program.waitForFinished(20000)) << "the program did not end";
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(program.exitCode(), 0);

    const QString prefs = home.filePath("settings/prefs.ini");
    const DebianToolRun cameras =
        runDebianTool(QStringLiteral("jq"), {"-c", ".DeviceList[0].Settings.Cameras", prefs});
    const QJsonArray saved = QJsonDocument::fromJson(cameras.output).array();
    ASSERT_EQ(saved.size(), 1) << cameras.output.toStdString();
    const QJsonObject kept = saved.first().toObject();
    EXPECT_EQ(kept.value("GUID").toString(), QStringLiteral("door0001"));
    EXPECT_EQ(kept.value("DisplayName").toString(), QStringLiteral("Door Camera"));
    EXPECT_TRUE(kept.value("CameraURL").toString().contains(QStringLiteral("127.0.0.1"))) << cameras.output.toStdString();
    QFile file(prefs);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_FALSE(file.readAll().contains("hush-7731")) << "the password is in the settings";
}
