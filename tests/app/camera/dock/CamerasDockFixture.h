#pragma once

#include "app/MainWindowFixture.h"
#include "camera/dock/DeviceCameraControls.h"
#include "camera/dock/MultiCameraWidget.h"

#include "AppStartupRecord.h"
#include "capture/RTVisionAPI.h"
#include "laser/transport/Connection.h"
#include "device/CameraTypes.h"
#include "device/UserDevice.h"
#include "device/UserDeviceCamera.h"
#include "player/StreamPlayer.h"
#include "service/CameraCap.h"
#include "sources/RTVisionDeviceSource.h"

#include "FakeCaptureBackend.h"
#include "FakeMjpegCamera.h"
#include "MatPictures.h"
#include "SyntheticCameraScene.h"

#include <QApplication>
#include <QTest>
#include <QToolButton>

#include <opencv2/imgproc.hpp>

#include <functional>
#include <memory>

// The main window with one machine whose two cameras are a USB camera on the
// fake capture back end and a network camera on a fake MJPEG camera at
// 127.0.0.1, both showing one bed seen from above. The cameras dock shows
// that machine.
class CamerasDockFixture : public MainWindowFixture
{
protected:
    static constexpr int waitMs = 20000; // generous: sanitizer builds on a busy machine
    static constexpr int shortGraceMs = 300;

    void SetUp() override
    {
        scene.placeOverhead(cv::Point2d(200, 150), 650.0, 6.0);
        const cv::Mat view = scene.render();
        backend->addCamera(FakeCaptureBackend::camera(QStringLiteral("usb-top"), QStringLiteral("Top"),
                                                      QStringLiteral("NV12"), QSize(640, 480), 30));
        backend->setFrameMaker(SyntheticCameraScene::framesOf(view));
        cameraService().setUsbSourceFactory([shared = backend](UsbCapture) {
            return new RTVisionDeviceSource(std::make_shared<RTVisionAPI>(shared));
        });
        FakeMjpegCamera::Stream stream;
        cv::Mat small;
        cv::resize(view, small, cv::Size(320, 240), 0, 0, cv::INTER_AREA);
        stream.picture = jpegOfMat(small, 85);
        stream.size = QSize(320, 240);
        network.setStream("/video", stream);
        MainWindowFixture::SetUp();
        device = addMachine(QStringLiteral("Shop"));
        usb = addCamera(*device, CameraUsb, QStringLiteral("Top Camera"), QStringLiteral("usbcam01"));
        usb->setLastCamera(QStringLiteral("usb-top"), QStringLiteral("Top"));
        http = addCamera(*device, CameraHttp, QStringLiteral("Bed Camera"), QStringLiteral("netcam01"));
        http->json.insert(QStringLiteral("CameraURL"), network.url("/video"));
        selectMachine(device);
    }
    void TearDown() override
    {
        window.reset(); // the panels and the camera service go with it
        cameraService().setUsbSourceFactory({});
        MainWindowFixture::TearDown();
    }

    UserDevice* addMachine(const QString& name)
    {
        auto* machine = new UserDevice;
        machine->Name = QStringLiteral("GRBL");
        machine->ConnectionKind = static_cast<int>(ConnectionKind::Serial); // never connected here
        machine->DisplayName = name;
        machine->GUID = name + QStringLiteral("-id");
        machine->Width = 400.0f;
        machine->Height = 300.0f;
        prefs->DeviceList.append(machine);
        return machine;
    }
    static std::shared_ptr<UserDeviceCamera> addCamera(UserDevice& machine, int type, const QString& name,
                                                       const QString& guid)
    {
        auto record = std::make_shared<UserDeviceCamera>();
        record->setCameraType(type);
        record->setMountType(MountOverhead);
        record->setDisplayName(name);
        record->setGUID(guid);
        machine.Cameras.append(record);
        return record;
    }
    // As the device box does: the current device, then its selection.
    void selectMachine(UserDevice* machine)
    {
        appStartupRecord().device = machine;
        windowParts(*window).devices().selectDevice(machine, QString(), false);
    }

    MultiCameraWidget& dock() const { return *windowParts(*window).camerasDock(); }
    DeviceCameraControls* panel(int index) const
    {
        const auto& panels = dock().cameraPanels();
        return index < panels.size() ? panels[index].get() : nullptr;
    }
    Vision::StreamPlayer& player(int index) const { return *panel(index)->streamPlayer(); }
    // The dock in front of the layer list, as a user shows it.
    void showDock()
    {
        dock().show();
        dock().raise();
        QTest::qWait(50);
    }
    bool waitConnected(int index)
    {
        return QTest::qWaitFor(
            [&] { return panel(index) && player(index).state() == Vision::ConnectionState::Connected; }, waitMs);
    }
    // Live (non-placeholder) frames the player delivers from now on.
    std::shared_ptr<int> countLiveFrames(int index)
    {
        auto frames = std::make_shared<int>(0);
        QObject::connect(&player(index), &Vision::StreamPlayer::visionFrameReady, panel(index),
                         [frames](const VisionFrame& frame) {
                             if (frame && !frame->placeholder)
                                 ++*frames;
                         });
        return frames;
    }
    // Whether frames keep coming for a while.
    bool streaming(int index, int forMs = 600)
    {
        auto frames = countLiveFrames(index);
        QTest::qWait(forMs);
        return *frames > 0;
    }
    void setExpanded(int index, bool expanded)
    {
        QToolButton* button = panel(index)->minimiseButton();
        ASSERT_NE(button, nullptr);
        if (button->isChecked() == expanded)
            button->click();
    }

    SyntheticCameraScene scene{SyntheticLens::standard(), cv::Size2d(400, 300)};
    std::shared_ptr<FakeCaptureBackend> backend = std::make_shared<FakeCaptureBackend>();
    FakeMjpegCamera network;
    UserDevice* device = nullptr;
    std::shared_ptr<UserDeviceCamera> usb;
    std::shared_ptr<UserDeviceCamera> http;
};

// Runs the action while an answerer waits for the first modal dialog of the
// class to be shown, hands it to answer and lets it go.
template <class Dialog>
bool whileModal(const std::function<void()>& action, const std::function<void(Dialog&)>& answer, int waitMs = 20000)
{
    bool seen = false;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto* dialog = qobject_cast<Dialog*>(QApplication::activeModalWidget());
        if (!dialog || seen || !dialog->isVisible())
            return;
        seen = true;
        poll.stop();
        answer(*dialog);
    });
    poll.start(20);
    QTimer stop;
    stop.setSingleShot(true);
    QObject::connect(&stop, &QTimer::timeout, [] {
        if (QWidget* modal = QApplication::activeModalWidget())
            modal->close();
    });
    stop.start(waitMs);
    action();
    return seen;
}
