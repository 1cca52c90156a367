// The Corvane program with a machine whose network camera, a fake camera at
// 127.0.0.1, states a picture of 2^63 - 1 bytes: the camera is stopped (the
// debug log says why, nothing asks the camera again) and Ctrl+Q still ends
// the program without waiting for its capture thread: the thread is free and
// ends, so the program's join never runs into its limit. How long the exit
// takes is the machine's (the address checker's leak scan at exit takes
// seconds on a loaded one); only a hang reaches the run's limit.
#include "OneMachinePrefs.h"

#include "device/CameraTypes.h"
#include "device/UserDeviceCamera.h"

#include "FakeMjpegCamera.h"
#include "ProgramRun.h"

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonObject>
#include <QStandardPaths>

using namespace Qt::StringLiterals;

namespace {

class HostileCameraExit : public ::testing::Test, protected ProgramRun
{
protected:
    void SetUp() override
    {
        ASSERT_FALSE(xvfb.name().isEmpty()) << "Xvfb gave no display";
        FakeMjpegCamera::Stream hostile;
        hostile.contentLengthText = "9223372036854775807";
        hostile.partBytes = 64;
        camera.setStream("/grab", hostile);
        UserDeviceCamera record;
        record.setCameraType(CameraHttp);
        record.setMountType(MountOverhead);
        record.setDisplayName(u"Bed Camera"_s);
        record.setGUID(u"hostile1"_s);
        record.json.insert(u"CameraURL"_s, camera.url("/grab"));
        QJsonObject cameraJson;
        writeCameraSettingsJson(record, cameraJson);
        const QJsonObject device{{"Name", "GRBL"},     {"DisplayName", "Shop laser"}, {"Type", "Serial"},
                                 {"GUID", "grbl-cam"}, {"Width", 300.0},              {"Height", 200.0},
                                 {"Settings", QJsonObject{{"Cameras", QJsonArray{cameraJson}}}}};
        writeOneMachinePrefs(home.filePath("settings"), device);
    }

    FakeMjpegCamera camera;
};

} // namespace

TEST_F(HostileCameraExit, ACameraStatingAHugePictureIsStoppedAndTheProgramStillEndsAtOnce)
{
    if (QStandardPaths::findExecutable("xdotool").isEmpty())
        GTEST_SKIP() << "xdotool is not installed: run scripts/install-deps";
    ASSERT_TRUE(startProgram({"-d"})); // the debug log shows the camera's stop
    const QString main = windowNamed("^<untitled>");
    ASSERT_FALSE(main.isEmpty()) << windowTree().toStdString();
    ASSERT_TRUE(debugLogShows(u"VISION_HTTP: download limit exceeded, stopping camera"_s)) << debugLog().toStdString();
    EXPECT_TRUE(debugLogShows(u"VISION: device health 2"_s)) << "the stop's reason reached the camera's panel";
    EXPECT_EQ(camera.requestCount("/grab"), 1) << "a stopped camera is not asked again";

    ASSERT_TRUE(press(main, "ctrl+q"));
    ASSERT_TRUE(program.waitForFinished(timeoutMs)) << "the program did not end";
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(program.exitCode(), 0);
    // The worker was destroyed on its thread, and the thread ended within the join's limit.
    const QString log = debugLog();
    EXPECT_TRUE(log.contains(u"VISION_HTTP: destroy worker: HTTP:hostile1"_s)) << log.toStdString();
    EXPECT_FALSE(log.contains(u"the camera capture thread did not end"_s)) << log.toStdString();
}
