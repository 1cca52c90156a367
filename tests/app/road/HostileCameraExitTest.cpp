// The Corvane program with a machine whose network camera, a fake camera at
// 127.0.0.1, states a picture of 2^63 - 1 bytes: the camera is stopped (the
// debug log says why, nothing asks the camera again) and Ctrl+Q still ends
// the program at once: the capture thread is free and ends, so the program's
// join never runs into its limit. The exit is timed by the program's own debug
// log, from Quit to its last line: the address checker's leak scan after it
// takes seconds on a loaded machine, and only a hang reaches the run's limit.
#include "OneMachinePrefs.h"

#include "device/CameraTypes.h"
#include "device/UserDeviceCamera.h"

#include "sources/VisionDeviceSource.h"

#include "DebugLogTimes.h"
#include "FakeMjpegCamera.h"
#include "ProgramRun.h"

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonObject>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTime>

#include <optional>

using namespace Qt::StringLiterals;

namespace {

// Quit to the program's last line: the capture thread's join limit, and as much again for the
// rest of the way out (the window's and the machine's parts).
constexpr int kExitWithinMs = 2 * VisionDeviceSource::captureThreadJoinMs;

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
    const QRegularExpressionMatch join =
        QRegularExpression(u"VISION: the camera capture thread ended after (\\d+) ms"_s).match(log);
    ASSERT_TRUE(join.hasMatch()) << log.toStdString();
    EXPECT_LT(join.captured(1).toInt(), VisionDeviceSource::captureThreadJoinMs) << "the join waited for the thread";
    // The program's own way out, as its log times it.
    const std::optional<QTime> quit = timeOfLine(log, u"Quit: the window closes"_s);
    const std::optional<QTime> end = timeOfLine(log, u"The program ends"_s);
    ASSERT_TRUE(quit && end) << log.toStdString();
    EXPECT_LT(millisecondsBetween(*quit, *end), kExitWithinMs) << log.right(4000).toStdString();
}
