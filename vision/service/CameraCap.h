#pragma once

#include "base/Cancellable.h"
#include "base/TaskQueue.h"
#include "cameras/VisionDevice.h"
#include "service/QVCamInfo.h"
#include "service/StreamAppearance.h"
#include "sources/UsbSourceFactory.h"
#include "sources/VisionSourceList.h"
#include "values/VisionCameraSettings.h"

#include <QImage>
#include <QObject>
#include <QSet>
#include <QString>

#include <functional>
#include <memory>

class HTTPVisionDeviceSource;
class QComboBox;
class QLabel;
class QStackedWidget;
class QTimer;
class VisionDeviceSource;

namespace statistics {
class TimeStatistics;
}

// The camera service: the camera sources (a USB source and the network
// source), the queue of the preview jobs and the statistics store the
// capture workers record into. The main window starts it with its
// preferences (Shutdown, setUseWinRT, Init) and shuts it down when it goes;
// streams, camera panels and wizards find, create and preview cameras here.
// One per program, reached through cameraService(). GUI thread only.
//
// Statistics: a store given with setStatisticsStore (the program's) is used
// as it is; without one, the first Init of each Init/Shutdown cycle makes
// the service's own store with its thread and a 1000 ms housekeeping timer.
class CameraCap : public QObject
{
    Q_OBJECT
public:
    static constexpr int eventConsumed = 1022; // an event type the service swallows
    static constexpr int statisticsTickMs = 1000;
    using Statistics = std::shared_ptr<statistics::TimeStatistics>;
    using StreamerCallback = std::function<void(std::shared_ptr<VisionStreamer>)>;

    CameraCap();
    ~CameraCap() override;

    // Non-zero: Init builds the media-capture source, else the toolkit's multimedia one.
    void setUseWinRT(int use) { useMediaCapture = use; }
    int useWinRT() const { return useMediaCapture; }
    // Where Init takes the USB source from (the built-in one unless given).
    void setUsbSourceFactory(UsbSourceFactory factory);
    // The store that outlives every Init/Shutdown cycle (null: the service's own).
    void setStatisticsStore(statistics::TimeStatistics* store);

    // What new streams take of the program's look.
    // hook-default: StreamAppearance's defaults (light background, 20 fps, no theme colour)
    void setStreamAppearanceSource(StreamAppearanceSource source) { appearance = std::move(source); }
    StreamAppearance streamAppearance() const { return appearance ? appearance() : StreamAppearance(); }

    // Builds the sources and has each refresh its list (parent is not used).
    void Init(QWidget* parent = nullptr);
    // Deletes the sources (their threads joined) and releases the service's own store.
    void Shutdown();

    VisionSourceList& sources() { return list; }
    VisionDeviceSource* platformSource() const { return usbSource; }
    HTTPVisionDeviceSource* networkSource() const { return httpSource; }
    // The store the workers record into; empty between cycles without a given one.
    Statistics statistics() const { return statisticsStore; }
    TaskQueue& queue() { return previewQueue; }
    QTimer* statisticsTimer() const { return housekeepingTimer; }

    // The device's entry modeIndex at the rate nearest fps; an empty pointer
    // (both callbacks dropped) without a device.
    std::shared_ptr<VisionStreamer> Stream(const std::shared_ptr<VisionDevice>& device, int modeIndex, float fps,
                                           int skipFrames, int frameCount, float maxRate,
                                           VisionDevice::FrameCallback onFrame, VisionDevice::StopCallback onFinished);
    // Removes a network camera (nothing without a network source).
    void DestroyCamera(const std::shared_ptr<VisionDevice>& device);

    // A live preview of the device's entry modeIndex in the label, scaled on
    // queue to the label's size (scaleMode: a preview quality, previewScaling
    // in service/StreamAppearance.h), never enlarged. A
    // frame that comes while a job runs is dropped. Cancelling stops the
    // updates at once; a label destroyed meanwhile gets nothing.
    std::shared_ptr<VisionStreamer> Preview(const std::shared_ptr<VisionDevice>& device, int modeIndex, float fps,
                                            float maxRate, QLabel* label, int scaleMode, TaskQueue* queue,
                                            Cancellable cancel);
    // Starts the device, then switches the stack to page 1 and previews in
    // the first label of that page at the appearance's preview quality; the
    // subscription goes to onStreamer.
    void StartPreview(const std::shared_ptr<VisionDevice>& device, int modeIndex, float fps, float maxRate,
                      QStackedWidget* stack, TaskQueue* queue, Cancellable cancel, StreamerCallback onStreamer);

    // "None" first, then the USB cameras by name; see the definition.
    void FillDeviceCombo(QComboBox* box, const QVCamInfo& current, const QSet<QString>* exclude);

    bool event(QEvent* event) override;

signals:
    void readyForCapture(bool ready);
    void processCapturedImage(int requestId, QImage img);
    void imageSaved(int id, QString filename);
    void displayCaptureError(QString errorString);
    void settingsUpdate(QString cameraId, VisionCameraSettings settings);
    void deviceListChanged();

public slots:
    void devicesChanged();

private:
    void startOwnStatistics();
    void stopOwnStatistics();

    int useMediaCapture = 1;
    UsbSourceFactory usbFactory;
    statistics::TimeStatistics* givenStore = nullptr;
    Statistics statisticsStore;
    QTimer* housekeepingTimer = nullptr;
    VisionSourceList list;
    TaskQueue previewQueue;
    VisionDeviceSource* usbSource = nullptr;
    HTTPVisionDeviceSource* httpSource = nullptr;
    StreamAppearanceSource appearance;
};

// The program's camera service, made on first use (after the application
// object) and destroyed before the application object goes.
CameraCap& cameraService();
