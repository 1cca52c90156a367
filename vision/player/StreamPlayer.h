#pragma once

#include "device/CameraReproject.h"
#include "device/UserDeviceCameraCalibration.h"
#include "frames/VisionFrame.h"
#include "player/CameraInfo.h"
#include "player/OverlayGridGeometry.h"
#include "player/PlayerStates.h"
#include "selection/StreamInfo.h"
#include "streams/CameraTarget.h"
#include "streams/StreamConfig.h"
#include "values/ModeInfo.h"
#include "values/StreamHealth.h"
#include "values/VisionCameraSettings.h"

#include "base/Cancellable.h"

#include <QImage>
#include <QJsonObject>
#include <QList>
#include <QMetaObject>
#include <QObject>
#include <QPixmap>
#include <QSize>

#include <array>
#include <functional>
#include <memory>
#include <optional>

class CameraCap;
class ModeEntry;
class UserDeviceCamera;
class VisionControl;
class VisionDevice;
class VisionStreamer;
struct UserDeviceCameraAlignment;

namespace Vision {

class CalibratedStream;

// The one object through which a camera panel or wizard drives a camera. It
// owns at most one calibrated stream, knows the target it should show, and
// moves through the connection states while it opens, loses, re-finds and
// closes cameras: a request that comes while a connection opens or closes
// waits as the one pending target; an unplugged camera is waited for and
// reopened when it comes back; after each connection the capture mode of
// the camera record is checked once. Every state without a live picture
// shows a placeholder frame. Through the same object the panels bind,
// register, save, restore and delete the device's camera record with its
// lens calibration and alignment, and read the status texts.
//
// GUI thread only. Every callback into the player (streams, timers, queued
// steps) holds a guarded pointer to it.
class StreamPlayer : public QObject, public StreamInfo
{
    Q_OBJECT
    Q_INTERFACES(Vision::StreamInfo)
public:
    using FrameRequest = std::function<void(VisionFrame)>;
    using Done = std::function<void()>;

    // On the program's camera service.
    explicit StreamPlayer(QObject* parent = nullptr);
    StreamPlayer(CameraCap& service, QObject* parent);
    // Shuts the stream down, waiting up to 5 s for its device.
    ~StreamPlayer() override;

    // The state machine.
    void requestSourceChange(const CameraTarget& target);
    void requestDisconnect();
    void forceDisconnect();
    void reconnect();
    // Stops and deletes the stream synchronously, waiting at most timeoutMs
    // for the device to stop; emits no signal.
    void shutdownAndWait(int timeoutMs);
    // The next live frame goes to onFrame, then onDone runs; outside
    // Connected onDone runs at once.
    void requestFrame(FrameRequest onFrame, Done onDone);
    // The stream's second subscription for single captures
    // (CalibratedStream::DeviceStream); without a stream onFinished runs at once.
    void deviceStream(int skipFrames, int frameCount, float fps,
                      std::function<void(std::shared_ptr<VisionStreamer>)> onStreamer, FrameRequest onFrame,
                      Done onFinished);

    ConnectionState state() const { return current; }
    const CameraTarget& currentTarget() const { return target; }
    bool hasPending() const { return hasPendingTarget; }
    const CameraTarget& pending() const { return pendingTarget; }
    QSize connectedResolution() const { return resolutionOfConnection; }
    const QString& lastDevice() const { return lastDeviceId; }
    const QList<ModeInfo>& availableModes() const { return modes; }
    int selectedModeIndex() const { return modeIndex; }
    float previewFps() const { return previewRate; }
    bool isActive() const { return active; }
    bool controlsAreReady() const { return controlsReady; }
    CameraReproject& lensModel() { return lens; }
    const std::optional<OverlayGridGeometry>& overlayGrid() const { return grid; }
    QColor gridColour() const { return overlayGridColour; }

    // Reads the program's look from the service's appearance source and the
    // rest from the core: the current device, the machine head, the driver.
    static StreamConfig createStreamConfig(const CameraCap& service);
    static StreamConfig createStreamConfig();
    // Text white on black, centred, at least 28 px high.
    static QPixmap makePlaceholderPixmap(const QString& text, QSize size, double pixelRatio);
    // The mode check's rate comparison: |a - b| * 100000 <= min(|a|, |b|).
    static bool sameRate(float a, float b);

    // The camera record.
    void setCamera(std::shared_ptr<UserDeviceCamera> record);
    const std::shared_ptr<UserDeviceCamera>& cameraRecord() const { return camera; }
    const std::shared_ptr<UserDeviceCamera>& savedCameraRecord() const { return savedCamera; }
    bool registerCamera();
    bool deleteCamera();
    void saveCamera();
    void applyPendingCamera();
    void restoreCamera(const std::shared_ptr<UserDeviceCamera>& record);
    void writeCameraJson(QJsonObject& object) const;
    void notifyCameraChanged();
    QString recordSelectedCalibrationName() const;
    std::shared_ptr<VisionControl> controlSet() const;
    void setScanZ(float z);

    // Sources.
    void requestDeviceSource(const QString& id, const QString& name, std::optional<QSize> resolution,
                             std::optional<QString> pixelFormat, std::optional<float> rate, int kind);
    void requestHttpSource(const QString& address);
    void requestHttpSourceFromCamera();
    // Deletes the stream and forgets the targets; emits no signal.
    void reset();

    // Rates, activity and scale.
    void setPreviewMode(bool preview);
    void setPreviewFPS(float fps);
    void setFullRate(bool full);
    void setActive(bool on);
    void setOverlayScale(double scale);
    double overlayScale() const { return overlayScaleValue; }
    // The screen pixel density of the widgets showing the previews, kept for
    // the streams still to come as well.
    void setDevicePixelRatio(double ratio);
    double devicePixelRatio() const { return pixelRatio; }
    // Clears the current stream's mark of having started for the device the
    // player used before; nothing without a stream.
    void resetSameDeviceMark();

    // Lens calibration.
    void loadSelectedCalibration();
    void reloadCalibration();
    void loadCalibrationByName(const QString& name);
    void loadCalibrationFrom(const UserDeviceCamera* record);
    void addCalibration(const CameraReproject& model, const QString& cameraName);
    std::optional<QMap<int, SavedCameraControl>> savedCameraControls() const;
    // A calibration is loaded and fits the stream's frames (CameraReproject::undistorts).
    bool isCalibrated() const { return lens.undistorts(lens.imageSize); }
    // Why the loaded calibration is not applied to the stream's mode (made at
    // another mode whose place on the sensor is not known:
    // calibrationModeText); empty when it is, or when none is loaded.
    QString calibrationModeText() const;

    // Alignment.
    void setAlignment(std::shared_ptr<UserDeviceCameraAlignment> record, int kind);
    void clearAlignment();
    std::shared_ptr<UserDeviceCameraAlignment> getCurrentAlignment() const { return alignment; }
    int alignmentKind() const { return alignmentMount; }
    void storeSelectedAlignment();
    QList<std::shared_ptr<UserDeviceCameraAlignment>> copyAlignments() const;
    bool hasSelectedAlignment() const;
    // Why the alignment in use, or one the overlay blends with it, is not
    // applied to the stream's frames (made at another mode whose place on the
    // sensor is not known: alignmentsModeText); empty when they are, or when
    // there is none.
    QString alignmentModeText() const;
    // Connected and live, calibrated, and an alignment selected that fits the
    // frames, as does every other one the overlay blends with it.
    bool isReadyForOverlay() const;
    void reimportCameraData();

    // Status.
    int connectionAlertState() const;
    QString connectionStateText() const;
    static QString connectionStateText(ConnectionState state);
    // The camera stopped answering and is being asked again (network cameras).
    bool isStreamLost() const { return streamLost; }
    // Why the last stream stopped by itself (a picture above the download
    // limit, a refused login); none once a source is requested again.
    std::optional<StreamHealth> stopReason() const { return stoppedBy; }
    // A refused login: the camera wants a password (none was given, or another).
    bool needsPassword() const { return stoppedBy == StreamHealth::LoginRefused; }
    // The camera record's mount type; 1 without a record.
    int mountType() const;
    bool isDeviceAvailable() const;
    bool isDeviceStreaming() const;
    bool isStreamRunning() const;
    CalibratedStream* stream() const { return currentStream; }
    std::shared_ptr<VisionDevice> device() const;
    ModeEntry* currentMode() const;
    void requestCameraSettings(std::function<void(VisionCameraSettings)> onSettings) const;
    OverlayResolution overlayResolution() const;
    CameraInfo cameraInfo() const;
    QString cameraInfoHtml() const;

    // Frame processing on the current stream (see CalibratedStream); without
    // a stream nothing is queued and nothing is called.
    using ImageCallback = std::function<void(QImage)>;
    using MatrixCallback = std::function<void(cv::Mat)>;
    Cancellable undistortAsync(const VisionFrame& frame, ImageCallback callback);
    Cancellable undistortLumaAsync(const VisionFrame& frame, MatrixCallback callback);
    Cancellable alignAsync(const VisionFrame& frame, ImageCallback callback);
    Cancellable alignLumaAsync(const VisionFrame& frame, MatrixCallback callback);
    Cancellable previewImageAsync(const VisionFrame& frame, QSize size, ImageCallback callback,
                                  Qt::TransformationMode mode = Qt::SmoothTransformation);
    // The aligned frame with the 10 mm grid in the grid colour and a head
    // camera's tile area over it; placeholders and frames without a valid
    // alignment get neither. A frame without a picture is answered with a
    // null pixmap.
    Cancellable alignWithGridAsync(const VisionFrame& frame, std::function<void(QPixmap)> callback);
    // The aligned luminance as a premultiplied 32-bit picture with the grid;
    // a frame without luminance is answered with a null picture.
    Cancellable alignLumaWithGridAsync(const VisionFrame& frame, ImageCallback callback);
    // A head camera's tile area ("TileGridX" x "TileGridY" mm of the
    // alignment) around the image centre on the canvas.
    void paintTileGrid(QPixmap& pixmap) const;

signals:
    void stateChanged();
    void connectionStateChanged(Vision::ConnectionState newState);
    void eImage(QImage image);
    void modesAvailable(QList<Vision::ModeInfo> modes, int selectedIndex);
    void streamResolutionChanged(QSize resolution);
    void streamStateChanged(Vision::StreamState state);
    void calibrationStateChanged(Vision::CalibrationState state);
    void alignmentStateChanged(Vision::AlignmentState state);
    void visionFrameReady(VisionFrame frame);
    void cameraControlsReady();
    void cameraControlsDestroyed();
    void cameraControlsChanged();

private:
    void transitionTo(ConnectionState next);
    void enterState(ConnectionState next);
    void actOnState(ConnectionState next);
    void enterConnected();
    void logState(ConnectionState state) const;
    void handleStartStream(const CameraTarget& started);
    bool handleStartDevice(const CameraTarget& started);
    void handleStopStream();
    void wireStreamCallbacks();
    static void clearStreamCallbacks(CalibratedStream& stream, bool keepStopReports);
    void disconnectStream();
    void retireStream();
    void onFrame(const VisionFrame& frame);
    void onConnectionEstablished(QSize size);
    bool syncModeFps();
    void acceptDeliveredMode(ModeEntry* entry, float rate);
    void onStreamStopped();
    void queueStreamStopped();
    void onStreamHealth(StreamHealth health);
    void endFrameRequest();
    void processNextTarget();
    void onDeviceAvailableChanged(bool available);
    void onHotplug();
    void watchHotplug(bool on);
    bool isTargetAvailable(const CameraTarget& candidate) const;
    bool deviceIdAvailable(const QString& id) const;
    void emitStreamState();
    void emitCalibrationState();
    void emitAlignmentState();
    CalibrationState calibrationState() const;
    AlignmentState alignmentState() const;
    void emitPlaceholderFrame(ConnectionState state);
    void sendCameraEvents();
    void clearConnection();
    std::optional<int> zoomControlValue(SavedCameraControl& saved) const;
    // The grid previews draw on frames of an aligned, non-placeholder stream
    // whose alignment fits frames of that size.
    bool drawsGridOn(bool placeholder, QSize frameSize) const;

    CameraCap& service;
    CameraReproject lens;
    CalibratedStream* currentStream = nullptr;
    std::optional<OverlayGridGeometry> grid;
    std::shared_ptr<UserDeviceCamera> camera;
    std::shared_ptr<UserDeviceCamera> savedCamera;
    bool controlsReady = false;
    ConnectionState current = ConnectionState::Disconnected;
    CameraTarget target;
    CameraTarget pendingTarget;
    bool hasPendingTarget = false;
    QString lastDeviceId;
    QSize resolutionOfConnection;
    bool modeRetried = false;
    bool networkAvailable = false;
    bool active = true;
    float previewRate = 60;
    QList<ModeInfo> modes;
    int modeIndex = -1;
    double overlayScaleValue = 1.0;
    double pixelRatio = 1.0;
    QColor overlayGridColour;
    std::shared_ptr<UserDeviceCameraAlignment> alignment;
    int alignmentMount = 1;
    FrameRequest frameRequest;
    Done frameRequestDone;
    std::array<QPixmap, 5> placeholders; // by state; Connected has none
    QMetaObject::Connection hotplug;
    QList<QMetaObject::Connection> streamConnections;
    bool shuttingDown = false; // queued steps that arrive meanwhile do nothing
    bool streamLost = false;
    std::optional<StreamHealth> stoppedBy;
};

// Names the unnamed calibrations (alignments) of a record "Imported
// Calibration N" ("Imported Alignment N"), N counting on past names in use,
// and keeps the selected name only when it still names one (else the last).
void nameImportedCalibrations(UserDeviceCamera& record);
void nameImportedAlignments(UserDeviceCamera& record);

} // namespace Vision
