#include "capture/RTVisionAPI.h"
#include "workers/RTVisionWorker.h"

#include "FakeCaptureBackend.h"
#include "MessageCapture.h"

#include <gtest/gtest.h>

#include <QTest>

#include <atomic>
#include <memory>

namespace {

ControlState scriptedControl(double value, bool hasAuto = false, bool autoOn = false)
{
    ControlState state;
    state.present = true;
    state.supported = true;
    state.hasAuto = hasAuto;
    state.autoOn = autoOn;
    state.minimum = 1;
    state.maximum = 5000;
    state.step = 1;
    state.defaultValue = 156;
    state.value = value;
    return state;
}

// A camera with the usual USB camera controls; it lacks roll and hue.
FakeCaptureBackend::Camera controlledCamera()
{
    FakeCaptureBackend::Camera camera = FakeCaptureBackend::camera("cam", "Overhead");
    for (CameraControl c : {CameraControl::Contrast, CameraControl::Brightness, CameraControl::Pan,
                            CameraControl::Tilt, CameraControl::Zoom, CameraControl::BacklightCompensation})
        camera.controls.insert(c, scriptedControl(10));
    camera.controls.insert(CameraControl::Exposure, scriptedControl(156, true, false));
    camera.controls.insert(CameraControl::WhiteBalance, scriptedControl(4600, true, true));
    camera.controls.insert(CameraControl::Focus, scriptedControl(0, true, true));
    return camera;
}

struct ApiRig {
    std::shared_ptr<FakeCaptureBackend> backend = std::make_shared<FakeCaptureBackend>();
    RTVisionAPI api{backend};

    bool start(const QString& id, int mode, std::atomic<int>* frames = nullptr)
    {
        bool called = false;
        api.RT_startCapture(
            id, mode,
            [frames](quint32, QString, QSize, VisionPlaneList, void* holder) {
                if (frames)
                    ++*frames;
                RTVisionAPI::RT_freeFrame(holder);
            },
            [&called] { called = true; });
        return called;
    }
    void stop(const QString& id, int mode)
    {
        bool called = false;
        api.RT_stopCapture(id, mode, [&called] { called = true; });
        EXPECT_TRUE(called);
    }
};

} // namespace

TEST(RTVisionAPI, ModesAreNumberedOverEveryFormatSizeAndInterval)
{
    ApiRig rig;
    FakeCaptureBackend::Camera camera = FakeCaptureBackend::camera("cam", "Overhead");
    camera.formats.clear();
    for (const char* type : {"NV12", "MJPG", "YUY2"})
        camera.formats.append({type, {{QSize(640, 480), {{1001, 30000}, {1, 15}}}, {QSize(1280, 720), {{1, 30}, {1, 5}}}}});
    rig.backend->addCamera(camera);
    RTVisionAPI::EntryList modes;
    rig.api.RT_enumerateModes("cam", [&modes](const RTVisionAPI::EntryList& list) { modes = list; });
    ASSERT_EQ(modes.size(), 12) << "MJPG modes stay listed";
    for (int i = 0; i < modes.size(); ++i)
        EXPECT_EQ(modes[i]["index"].toInt(), i);
    EXPECT_EQ(modes[4]["mediaType"].toString(), "MJPG");
    EXPECT_EQ(modes[6]["frameSize"].toSize(), QSize(1280, 720));
    EXPECT_EQ(modes[0]["fps"].userType(), QMetaType::Float);
    EXPECT_FLOAT_EQ(modes[0]["fps"].toFloat(), 30000.0f / 1001.0f);
    // The worker's list: one entry per size and type, the larger size first, each with both rates.
    ModeList list;
    RTVisionWorker::publishModes(list, modes);
    ASSERT_EQ(list.count(), 6);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(list.at(i)->size, QSize(1280, 720));
        EXPECT_EQ(list.at(i + 3)->size, QSize(640, 480));
        EXPECT_EQ(list.at(i)->rates.size(), 2);
        EXPECT_EQ(list.at(i)->position, i);
    }

    bool called = false;
    rig.api.RT_enumerateModes("gone", [&called](const RTVisionAPI::EntryList& list) {
        called = true;
        EXPECT_TRUE(list.isEmpty());
    });
    EXPECT_TRUE(called) << "a failed listing still calls back";
}

TEST(RTVisionAPI, ControlsAreReadAsSixteenEntries)
{
    ApiRig rig;
    rig.backend->addCamera(controlledCamera());
    VisionCameraSettings settings;
    rig.api.RT_getStreamSettings("cam", 0, [&settings](const VisionCameraSettings& s) { settings = s; });
    EXPECT_TRUE(settings.isEmpty()) << "a mode that is not streaming";

    ASSERT_TRUE(rig.start("cam", 0));
    rig.api.RT_getStreamSettings("cam", 0, [&settings](const VisionCameraSettings& s) { settings = s; });
    ASSERT_EQ(settings.size(), 16);
    EXPECT_EQ(settings["roll"], (QMap<QString, QVariant>{{"name", "Roll"}})) << "a control the camera lacks";
    EXPECT_EQ(settings["backlightcompensation"]["name"], "Backlight Compensation");
    const auto exposure = settings["exposure"];
    EXPECT_EQ(exposure["has_value"], true);
    EXPECT_EQ(exposure["has_auto"], true);
    EXPECT_EQ(exposure["auto"], false);
    EXPECT_EQ(exposure["value"].toDouble(), 156);
    EXPECT_EQ(exposure["min"].toDouble(), 1);
    EXPECT_EQ(exposure["max"].toDouble(), 5000);
    EXPECT_FALSE(settings["contrast"].contains("auto")) << "no automatic mode, no \"auto\"";
    EXPECT_EQ(settings["contrast"]["has_auto"], false);
    rig.stop("cam", 0);
}

TEST(RTVisionAPI, WritesSwitchAutomaticModeBeforeTheValue)
{
    ApiRig rig;
    rig.backend->addCamera(controlledCamera());
    const VisionCameraSettings wanted{
        {"exposure", {{"auto", true}, {"value", 200}}},
        {"contrast", {{"auto", true}, {"value", 3}}}, // no automatic mode: the value alone
        {"roll", {{"value", 1}}},                      // the camera lacks it
        {"sharpness", {{"value", 9}}},                 // not a control of the table
    };
    bool done = false;
    rig.api.RT_setStreamSettings("cam", 0, wanted, [&done] { done = true; });
    EXPECT_TRUE(done);
    EXPECT_TRUE(rig.backend->controlWrites().isEmpty()) << "a mode that is not streaming writes nothing";

    ASSERT_TRUE(rig.start("cam", 0));
    rig.api.RT_setStreamSettings("cam", 0, wanted, {});
    EXPECT_EQ(rig.backend->controlWrites(), (QStringList{"contrast value 3", "exposure auto 1", "exposure value 200"}));
    VisionCameraSettings read;
    rig.api.RT_getStreamSettings("cam", 0, [&read](const VisionCameraSettings& s) { read = s; });
    EXPECT_EQ(read["exposure"]["auto"], true);
    EXPECT_EQ(read["focus"]["value"].toDouble(), 0) << "a key the map does not hold is left alone";
    rig.stop("cam", 0);
}

TEST(RTVisionAPI, TheRegistryRefusesASecondStartAndFailedStarts)
{
    MessageCapture messages;
    ApiRig rig;
    FakeCaptureBackend::Camera camera = FakeCaptureBackend::camera("cam", "Overhead");
    camera.formats.front().sizes.append({QSize(32, 24), {{1, 30}}});
    rig.backend->addCamera(camera);
    FakeCaptureBackend::Camera busy = FakeCaptureBackend::camera("busy", "Held elsewhere");
    busy.refuseStart = true;
    rig.backend->addCamera(busy);

    std::atomic<int> frames{0};
    ASSERT_TRUE(rig.start("cam", 0, &frames));
    EXPECT_TRUE(rig.start("cam", 0)) << "a refused start still calls back";
    EXPECT_EQ(messages.messages().filter("VISION_WINRT: stream start refused").size(), 1);
    EXPECT_EQ(rig.backend->counts().opened, 1);
    EXPECT_TRUE(QTest::qWaitFor([&frames] { return frames.load() > 0; }, 2000)) << "the first stream runs";
    ASSERT_TRUE(rig.start("cam", 1));
    rig.stop("cam", 0);
    EXPECT_EQ(rig.backend->counts().stopped, 1) << "the stop reached the first stream";
    EXPECT_FALSE(rig.api.RT_isStreaming("cam", 0));
    EXPECT_TRUE(rig.api.RT_isStreaming("cam", 1)) << "the camera's other mode stays registered";
    rig.stop("cam", 1);

    messages.clear();
    rig.stop("cam", 3);
    EXPECT_EQ(messages.messages().filter("VISION_WINRT: could not find stop stream  cam 3").size(), 1)
        << messages.messages().join('\n').toStdString();

    messages.clear();
    EXPECT_TRUE(rig.start("busy", 0)) << "a failed start still calls back";
    EXPECT_FALSE(rig.api.RT_isStreaming("busy", 0));
    EXPECT_EQ(messages.messages().filter("VISION_WINRT: stream start  failed").size(), 1)
        << messages.messages().join('\n').toStdString();
    EXPECT_TRUE(rig.start("cam", 7)) << "a mode past the list";
    EXPECT_FALSE(rig.api.RT_isStreaming("cam", 7));
    const auto counts = rig.backend->counts();
    EXPECT_EQ(counts.made, counts.freed);
}
