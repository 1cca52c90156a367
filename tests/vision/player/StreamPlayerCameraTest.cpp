#include "player/StreamPlayer.h"

#include "cameras/VisionDevice.h"
#include "controls/VisionControl.h"
#include "device/UserDevice.h"
#include "modes/ModeList.h"
#include "service/CameraCap.h"
#include "streams/CalibratedStream.h"

#include "base/LaserEvent.h"

#include "EventRecorder.h"
#include "FakeVisionDeviceSource.h"
#include "GlobalStateFixture.h"
#include "PlayerWatch.h"
#include "ScriptedVisionWorker.h"
#include "UsbCameraRig.h"

#include <gtest/gtest.h>

#include <QTest>

using namespace Vision;

namespace {


std::shared_ptr<UserDeviceCameraCalibration> calibration(const QString& name, bool valid = true)
{
    auto record = std::make_shared<UserDeviceCameraCalibration>();
    record->setCalibrationName(name);
    record->setCameraSize(QSize(64, 48));
    record->setCameraMatrix({100, 0, 0, 0, 100, 0, 32, 24, 1});
    record->setDistortionMatrix(valid ? QList<double>{0.1, 0.01, 0, 0, 0} : QList<double>{0.1});
    record->updateValid();
    return record;
}

class StreamPlayerCamera : public GlobalStateFixture
{
protected:
    void SetUp() override
    {
        GlobalStateFixture::SetUp();
        device.Width = 600;
        device.Height = 400;
        appStartupRecord().device = &device;
    }
    void TearDown() override
    {
        appStartupRecord().device = nullptr;
        GlobalStateFixture::TearDown();
    }

    // A scripted USB camera on the service, its device on the test's clock
    // (now), answering start and stop by itself; the worker.
    ScriptedVisionWorker* scriptedCamera(const QString& id)
    {
        service.setUsbSourceFactory([](UsbCapture) { return new FakeVisionDeviceSource("WinRT"); });
        service.Init();
        auto* source = static_cast<FakeVisionDeviceSource*>(service.platformSource());
        source->plugIn(id, id)->setClock([this] { return now; });
        ScriptedVisionWorker* worker = source->worker(id);
        worker->modes().addMode(0, QSize(8, 8), "NV12", 30, true);
        worker->setAnswersStart(true);
        worker->setAnswersStop(true);
        return worker;
    }
    // Requests the scripted camera and connects it with its first frame.
    bool connectScripted(StreamPlayer& player, ScriptedVisionWorker* worker, const QString& id)
    {
        player.requestSourceChange(usbTarget(id));
        if (!QTest::qWaitFor([&] { return worker->calls().contains("startMode 0"); }, playerWaitMs))
            return false;
        now += 100; // past the subscription's first due time
        worker->sendFrame(0, 1);
        return QTest::qWaitFor([&] { return player.state() == ConnectionState::Connected; }, playerWaitMs);
    }
    FakeVisionDeviceSource* scriptedSource() const
    {
        return static_cast<FakeVisionDeviceSource*>(service.platformSource());
    }

    UserDevice device;
    CameraCap service;
    qint64 now = 1000000;
};

} // namespace

TEST_F(StreamPlayerCamera, RegistersAndDeletesTheRecordWithTheDevice)
{
    StreamPlayer player(service, nullptr);
    EventRecorder events;
    EXPECT_FALSE(player.registerCamera()) << "no record yet";
    auto record = usbRecord("usb-front");
    player.setCamera(record);
    EXPECT_TRUE(player.registerCamera());
    EXPECT_TRUE(player.registerCamera());
    EXPECT_EQ(device.Cameras, QList<std::shared_ptr<UserDeviceCamera>>{record});
    EXPECT_EQ(events.codes(), (QVector<int>{LE_SettingsChanged, LE_SettingsChanged}));

    events.clear();
    PlayerWatch watch(player);
    EXPECT_TRUE(player.deleteCamera());
    EXPECT_TRUE(device.Cameras.isEmpty());
    EXPECT_EQ(events.codes(), QVector<int>{LE_SettingsChanged});
    EXPECT_TRUE(watch.events.isEmpty()) << "no state change in Disconnected";
    EXPECT_EQ(player.cameraRecord(), record);

    appStartupRecord().device = nullptr;
    EXPECT_FALSE(player.registerCamera());
    EXPECT_FALSE(player.deleteCamera());
}

TEST_F(StreamPlayerCamera, SavedRecordComesBackAfterAnEdit)
{
    StreamPlayer player(service, nullptr);
    auto record = usbRecord("usb-absent");
    record->setCaptureResolution(QSize(640, 480));
    record->setDisplayName("Front");
    player.setCamera(record);
    player.saveCamera();
    ASSERT_TRUE(player.savedCameraRecord());
    record->setCaptureResolution(std::nullopt);
    record->setDisplayName("Edited");

    player.applyPendingCamera();
    EXPECT_EQ(player.cameraRecord(), record) << "the same record object";
    EXPECT_EQ(record->CaptureResolution, QSize(640, 480));
    EXPECT_EQ(record->DisplayName, "Front");
    EXPECT_FALSE(player.savedCameraRecord());
    EXPECT_EQ(player.state(), ConnectionState::WaitingForDevice) << "not connected: it reconnects";
    EXPECT_EQ(player.currentTarget().resolution, QSize(640, 480));
}

TEST_F(StreamPlayerCamera, PreviewRatesAndTheirEvents)
{
    StreamPlayer player(service, nullptr);
    player.setPreviewMode(true);
    EXPECT_FLOAT_EQ(player.previewFps(), 60) << "no record";
    auto record = usbRecord();
    player.setCamera(record);
    player.setPreviewMode(true);
    EXPECT_FLOAT_EQ(player.previewFps(), 2);
    player.setPreviewMode(false);
    EXPECT_FLOAT_EQ(player.previewFps(), 60);

    EventRecorder events;
    player.setPreviewFPS(5);
    EXPECT_EQ(record->PreviewFPS, 5.0f);
    EXPECT_FLOAT_EQ(player.previewFps(), 5);
    EXPECT_EQ(events.codes(), (QVector<int>{LE_CameraPrefsChanged, LE_SettingsChanged, LE_CameraNotice}));
    ASSERT_FALSE(events.events.isEmpty());
    EXPECT_EQ(events.events.front().arg, record.get());
    player.setPreviewMode(true);
    EXPECT_FLOAT_EQ(player.previewFps(), 5);
}

TEST_F(StreamPlayerCamera, FullRatePassesEveryFrameThenThePreviewRateAgain)
{
    ScriptedVisionWorker* worker = scriptedCamera("usb-scripted");
    {
        StreamPlayer player(service, nullptr);
        player.setCamera(usbRecord());
        PlayerWatch watch(player);
        ASSERT_TRUE(connectScripted(player, worker, "usb-scripted"));
        player.setPreviewMode(true); // 2 frames a second: 500 ms apart
        auto framesAt = [&](std::initializer_list<qint64> times) {
            const int before = watch.live;
            for (qint64 t : times) {
                now = t;
                // The device reads the clock as it takes a frame: the clock
                // moves on only once the frame is back with the camera.
                const qsizetype returned = worker->calls().count("accepted");
                worker->sendFrame(0, 2);
                EXPECT_TRUE(QTest::qWaitFor([&] { return worker->calls().count("accepted") > returned; },
                                            playerWaitMs));
            }
            return watch.live - before;
        };
        EXPECT_EQ(framesAt({now + 1000, now + 1100, now + 1200}), 1);
        player.setFullRate(true);
        EXPECT_EQ(framesAt({now + 10, now + 20, now + 30}), 3);
        player.setFullRate(false);
        EXPECT_EQ(framesAt({now + 10, now + 20, now + 600}), 1);
        player.shutdownAndWait(5000);
    }
    service.Shutdown();
}

TEST_F(StreamPlayerCamera, NamesImportedCalibrationsAndAlignments)
{
    UserDeviceCamera record;
    record.LensCalibrations = {calibration(""), calibration("Imported Calibration 2"), calibration(""),
                               calibration("")};
    record.setSelectedCalibrationName("Gone");
    nameImportedCalibrations(record);
    QStringList names;
    for (const auto& c : record.LensCalibrations)
        names.append(c->name);
    EXPECT_EQ(names, (QStringList{"Imported Calibration 1", "Imported Calibration 2", "Imported Calibration 3",
                                  "Imported Calibration 4"}));
    EXPECT_EQ(record.SelectedCalibrationName, "Imported Calibration 4") << "an unknown selection takes the last";
    EXPECT_EQ(record.json.value("SelectedCalibrationName").toString(), "Imported Calibration 4");

    auto named = std::make_shared<UserDeviceCameraAlignment>();
    named->setAlignmentName("Bed");
    record.ImageAlignments = {std::make_shared<UserDeviceCameraAlignment>(), named};
    record.setSelectedAlignmentName("Bed");
    nameImportedAlignments(record);
    EXPECT_EQ(record.ImageAlignments.front()->AlignmentName, "Imported Alignment 1");
    EXPECT_EQ(record.SelectedAlignmentName, "Bed") << "a selection that names one stays";

    UserDeviceCamera empty;
    empty.setSelectedAlignmentName("Old");
    nameImportedAlignments(empty);
    EXPECT_TRUE(empty.SelectedAlignmentName.isEmpty());
    EXPECT_EQ(empty.json.value("SelectedAlignmentName").toString("missing"), "");
}

TEST_F(StreamPlayerCamera, OverlayResolutionFollowsTheBedAndTheScale)
{
    StreamPlayer player(service, nullptr);
    struct Case {
        double scale;
        double pixelsPerMm;
        int step;
    };
    for (const Case& c : {Case{1.0, 4.0, 20}, Case{0.5, 2.0, 10}, Case{0.0, 4.0, 20}}) {
        player.setOverlayScale(c.scale);
        const OverlayResolution r = player.overlayResolution();
        EXPECT_DOUBLE_EQ(r.pixelsPerMm, c.pixelsPerMm) << c.scale;
        EXPECT_EQ(r.qualityStep, c.step) << c.scale;
        EXPECT_EQ(r.referenceWidth, 2400);
    }
    device.Width = 0;
    device.Height = 0;
    EXPECT_EQ(player.overlayResolution().referenceWidth, 0);
    appStartupRecord().device = nullptr;
    EXPECT_DOUBLE_EQ(player.overlayResolution().pixelsPerMm, 0);
}

TEST_F(StreamPlayerCamera, StatusAnswersWhileDisconnectedOrWaiting)
{
    StreamPlayer player(service, nullptr);
    auto record = usbRecord("usb-front");
    player.setCamera(record);
    EXPECT_EQ(player.cameraInfoHtml(),
              "<table style='width:100%;'><tr><td><b>Camera Control:</b></td><td>Not available</td></tr></table>");
    const CameraInfo info = player.cameraInfo();
    EXPECT_FALSE(info.connected);
    EXPECT_EQ(info.source, "usb-front");
    EXPECT_EQ(info.status, 2);
    EXPECT_EQ(info.stateText, "Disconnected");
    EXPECT_EQ(player.connectionAlertState(), 2);
    EXPECT_EQ(player.mountType(), 0) << "the record's own";
    EXPECT_FALSE(player.isDeviceAvailable());

    // Waiting with an empty target id: the last device id answers.
    ScriptedVisionWorker* worker = scriptedCamera("usb-front");
    ASSERT_TRUE(connectScripted(player, worker, "usb-front"));
    EXPECT_EQ(player.connectionAlertState(), 0);
    player.requestDisconnect();
    ASSERT_TRUE(QTest::qWaitFor([&] { return player.state() == ConnectionState::Disconnected; }, playerWaitMs));
    player.requestSourceChange(usbTarget(""));
    ASSERT_EQ(player.state(), ConnectionState::WaitingForDevice);
    EXPECT_EQ(player.connectionAlertState(), 1);
    EXPECT_EQ(player.connectionStateText(), "Waiting for device...");
    EXPECT_TRUE(player.isDeviceAvailable()) << "the last device, usb-front";
    scriptedSource()->unplug("usb-front");
    EXPECT_FALSE(player.isDeviceAvailable());
    player.shutdownAndWait(5000);
    service.Shutdown();

    // "No Alignment" is valid, yet no selected alignment.
    EXPECT_EQ(player.selectedAlignmentIndex(), 0);
    ASSERT_FALSE(player.alignments().isEmpty());
    EXPECT_TRUE(player.alignments().front().valid);
    EXPECT_FALSE(player.hasSelectedAlignment());
    EXPECT_FALSE(player.isReadyForOverlay());
}

TEST_F(StreamPlayerCamera, AddCalibrationLeavesOnlyTheNewOneSelected)
{
    StreamPlayer player(service, nullptr);
    auto record = usbRecord("usb-front");
    record->LensCalibrations = {calibration("Old 1"), calibration("Old 2")};
    player.setCamera(record);
    CameraReproject model;
    model.setCalibration(calibration("Fresh").get());
    EventRecorder events;
    player.addCalibration(model, "Front camera");
    ASSERT_EQ(record->LensCalibrations.size(), 1);
    const auto& added = *record->LensCalibrations.front();
    EXPECT_EQ(added.cameraName, "Front camera");
    EXPECT_FALSE(added.name.isEmpty());
    EXPECT_EQ(record->SelectedCalibrationName, added.name);
    EXPECT_EQ(player.recordSelectedCalibrationName(), added.name);
    EXPECT_TRUE(record->SelectedCalibrationValid);
    EXPECT_TRUE(added.savedControls.isEmpty()) << "no control set";
    EXPECT_EQ(events.codes(), (QVector<int>{LE_CameraPrefsChanged, LE_SettingsChanged, LE_CameraNotice}));
    EXPECT_EQ(events.events.front().arg, record.get());
    EXPECT_FALSE(player.savedCameraControls());

    // Selected by name: the player's lens model takes it.
    player.loadCalibrationByName({});
    EXPECT_TRUE(player.isCalibrated());
}

TEST_F(StreamPlayerCamera, RestoreWithTheSameSourceKeepsTheConnection)
{
    FakeCaptureBackend::Camera camera = FakeCaptureBackend::camera("usb-front", "Front", "NV12", QSize(64, 48), 30);
    camera.controls.insert(CameraControl::Zoom, {true, true, false, 100, 100, 400, 1, 150, false});
    camera.controls.insert(CameraControl::Brightness, {true, true, false, 128, 0, 255, 1, 90, false});
    UsbCameraRig rig{{camera}};
    ASSERT_TRUE(rig.listed);
    StreamPlayer player(rig.service, nullptr);
    auto record = usbRecord("usb-front");
    player.setCamera(record);
    PlayerWatch watch(player);
    player.requestSourceChange(usbTarget("usb-front"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return player.state() == ConnectionState::Connected; }, playerWaitMs));
    ASSERT_TRUE(QTest::qWaitFor([&] { return player.controlsAreReady(); }, playerWaitMs));
    EXPECT_FALSE(player.isCalibrated());
    EXPECT_NE(player.cameraInfoHtml().indexOf("Hardware camera controls"), -1);
    EXPECT_NE(player.cameraInfoHtml().indexOf("<b>Resolution:</b></td><td>64x48"), -1);

    // The same source while connected: record and lens model change, the connection stays.
    auto edited = usbRecord("usb-front");
    auto stored = calibration("Zoomed");
    stored->savedControls.insert(3, SavedCameraControl{220, true, false});
    stored->savedControls.insert(6, SavedCameraControl{50, true, false});
    edited->LensCalibrations = {stored};
    edited->setSelectedCalibrationName("Zoomed");
    edited->setDisplayName("Edited");
    watch.clear();
    CalibratedStream* stream = player.stream();
    player.restoreCamera(edited);
    EXPECT_EQ(record->DisplayName, "Edited");
    EXPECT_TRUE(player.isCalibrated());
    EXPECT_EQ(player.state(), ConnectionState::Connected);
    EXPECT_TRUE(watch.states.isEmpty());
    EXPECT_EQ(player.stream(), stream);

    // The selected calibration's saved zoom goes to the camera, nothing else.
    player.setCamera(record);
    QSignalSpy controlsChanged(&player, &StreamPlayer::cameraControlsChanged);
    const int writesBefore = int(rig.backend->controlWrites().size());
    player.loadSelectedCalibration();
    EXPECT_EQ(controlsChanged.count(), 1);
    ASSERT_TRUE(QTest::qWaitFor([&] { return rig.backend->controlWrites().size() > writesBefore; }, playerWaitMs));
    QTest::qWait(100);
    const QStringList writes = rig.backend->controlWrites().mid(writesBefore);
    ASSERT_FALSE(writes.isEmpty());
    for (const QString& write : writes)
        EXPECT_TRUE(write.startsWith("zoom")) << write.toStdString();
    EXPECT_TRUE(writes.contains("zoom value 220")) << writes.join(", ").toStdString();
}

TEST_F(StreamPlayerCamera, ConnectingAppliesTheSelectedAlignment)
{
    ScriptedVisionWorker* worker = scriptedCamera("usb-front");
    auto aligned = std::make_shared<UserDeviceCameraAlignment>();
    readCameraAlignmentJson(*aligned, QJsonObject{{"AlignmentName", "Bed"},
                                                  {"MountType", "head"},
                                                  {"CalibrationName", "Lens"},
                                                  {"ImageProjection", QJsonArray{1, 0, 0, 0, 1, 0, 0, 0, 1}},
                                                  {"ImageSizeX", 64},
                                                  {"ImageSizeY", 48},
                                                  {"ImageDPM", 1000}});
    ASSERT_TRUE(aligned->valid);
    auto record = usbRecord("usb-front");
    record->ImageAlignments = {aligned};
    record->LensCalibrations = {calibration("Lens")}; // made at 64 x 48, as the alignment
    record->setSelectedAlignmentName("Bed");
    record->setSelectedCalibrationName("Lens");
    {
        StreamPlayer player(service, nullptr);
        player.setCamera(record);
        EXPECT_TRUE(player.hasSelectedAlignment());
        EXPECT_TRUE(player.isCalibrated());
        EXPECT_FALSE(player.isReadyForOverlay()) << "not connected";
        EXPECT_FALSE(player.getCurrentAlignment());
        ASSERT_TRUE(connectScripted(player, worker, "usb-front"));
        EXPECT_EQ(player.getCurrentAlignment(), aligned);
        EXPECT_EQ(player.alignmentKind(), MountHead);
        ASSERT_TRUE(player.stream());
        EXPECT_EQ(player.stream()->alignment(), aligned);
        EXPECT_EQ(player.stream()->alignmentKind(), MountHead);
        EXPECT_TRUE(player.isReadyForOverlay());

        player.clearAlignment();
        EXPECT_FALSE(player.getCurrentAlignment());
        EXPECT_EQ(player.alignmentKind(), 1);
        EXPECT_FALSE(player.stream()->alignment());
        EXPECT_EQ(player.stream()->alignmentKind(), MountHead) << "the stream keeps its mount type";
        player.shutdownAndWait(5000);
    }
    service.Shutdown();
}
