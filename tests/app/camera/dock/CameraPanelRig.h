#pragma once

#include "app/MainWindowFixture.h"

#include "FakeMjpegCamera.h"
#include "SyntheticCameraScene.h"
#include "SyntheticTruthRecords.h"
#include "UsbCameraRig.h"

#include "camera/dock/DeviceCameraControls.h"
#include "machine/MachinePanel.h"

#include "AppStartupRecord.h"
#include "device/CameraTypes.h"
#include "device/UserDevice.h"
#include "device/UserDeviceCamera.h"
#include "device/UserDeviceCameraCalibration.h"
#include "player/StreamPlayer.h"

#include <QGroupBox>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

#include <memory>

// The main window with a current device of two cameras: a USB camera on the
// fake capture backend and a network camera on a fake MJPEG camera, both
// showing the synthetic bed. Panels are built into a column standing in for
// the dock's scroll area, with the dock's flags set as a visible dock sets them.
class CameraPanelRig : public MainWindowFixture
{
protected:
    static constexpr int waitMs = UsbCameraRig::waitMs;
    static constexpr int graceMs = 300;

    void SetUp() override
    {
        MainWindowFixture::SetUp();
        ASSERT_TRUE(usb.listed);
        scene.placeOverhead(cv::Point2d(200, 150), 650.0, 6.0);
        usb.backend->setFrameMaker(scene.frameMaker());
        FakeMjpegCamera::Stream stream;
        stream.size = QSize(320, 240);
        mjpeg.setStream("/stream", stream);
        device.Width = 400.0f;
        device.Height = 300.0f;
        usbCamera->setCameraType(CameraUsb);
        usbCamera->setMountType(MountOverhead);
        usbCamera->setDisplayName(QStringLiteral("Overhead - Bench Cam"));
        usbCamera->setGUID(QStringLiteral("usbguid1"));
        usbCamera->setLastCamera(QStringLiteral("usb-top"), QStringLiteral("Bench Cam"));
        netCamera->setCameraType(CameraHttp);
        netCamera->setMountType(MountOverhead);
        netCamera->setDisplayName(QStringLiteral("Overhead - Network Camera"));
        netCamera->setGUID(QStringLiteral("netguid2"));
        netCamera->json.insert(QStringLiteral("CameraURL"), mjpeg.url("/stream"));
        device.Cameras = {usbCamera, netCamera};
        appStartupRecord().device = &device;
        column = std::make_unique<QWidget>();
        column->setLayout(new QVBoxLayout);
        column->resize(420, 700);
        column->show();
    }
    void TearDown() override
    {
        for (const auto& panel : panels)
            panel->Shutdown();
        panels.clear();
        column.reset();
        appStartupRecord().device = nullptr;
        MainWindowFixture::TearDown();
    }

    DeviceCameraControls::Host host()
    {
        DeviceCameraControls::Host h;
        h.context = window.get();
        h.service = &usb.service;
        MachinePanel* machine = windowParts(*window).machinePanel();
        h.enqueueIdleJob = [machine](std::function<void()> job) { machine->enqueueIdleJob(std::move(job)); };
        return h;
    }
    // A started panel for the record, built below the others, as the dock adds one.
    DeviceCameraControls& addPanel(const std::shared_ptr<UserDeviceCamera>& record, bool dockVisible = true)
    {
        auto player = std::make_shared<Vision::StreamPlayer>(usb.service, nullptr);
        player->setCamera(record);
        auto panel = std::make_shared<DeviceCameraControls>(player, nullptr, host());
        panel->pauseGraceMs = graceMs;
        QList<QWidget*> boxes;
        QList<QWidget*> previews;
        panel->buildPanel(column.get(), int(panels.size()), {}, boxes, previews);
        using Flag = DeviceCameraControls::ActivityFlag;
        panel->setActivityFlag(int(Flag::DockVisible), dockVisible);
        panel->setActivityFlag(int(Flag::MonitorAwake), true);
        panel->setActivityFlag(int(Flag::NoAddWizard), true);
        panel->setActivityFlag(int(Flag::Minimised), panel->minimiseButton()->isChecked());
        panel->Startup();
        panels.push_back(panel);
        return *panel;
    }
    // The USB camera's lens calibration is the scene's lens, selected as a calibrated camera's is.
    void calibrateUsbCamera()
    {
        usbCamera->addCalibration(lensCalibrationRecord(scene.lens(), QStringLiteral("Truth")));
        usbCamera->setSelectedCalibrationName(QStringLiteral("Truth"));
    }
    static bool connected(const DeviceCameraControls& panel)
    {
        return panel.streamPlayer()->state() == Vision::ConnectionState::Connected;
    }
    static bool waitConnected(const DeviceCameraControls& panel)
    {
        return QTest::qWaitFor([&] { return connected(panel); }, waitMs);
    }
    // Live (camera) frames the player delivers from now on, counted while the counter lives.
    struct LiveFrames {
        explicit LiveFrames(Vision::StreamPlayer& player)
        {
            connection = QObject::connect(&player, &Vision::StreamPlayer::visionFrameReady, [this](VisionFrame f) {
                if (f && !f->placeholder)
                    ++count;
            });
        }
        ~LiveFrames() { QObject::disconnect(connection); }
        int count = 0;
        QMetaObject::Connection connection;
    };

    SyntheticCameraScene scene{SyntheticLens::standard(), cv::Size2d(400, 300)};
    UsbCameraRig usb{{FakeCaptureBackend::camera(QStringLiteral("usb-top"), QStringLiteral("Bench Cam"),
                                                 QStringLiteral("NV12"), QSize(1280, 960), 30)}};
    FakeMjpegCamera mjpeg;
    UserDevice device;
    std::shared_ptr<UserDeviceCamera> usbCamera = std::make_shared<UserDeviceCamera>();
    std::shared_ptr<UserDeviceCamera> netCamera = std::make_shared<UserDeviceCamera>();
    std::unique_ptr<QWidget> column;
    std::vector<std::shared_ptr<DeviceCameraControls>> panels;
};
