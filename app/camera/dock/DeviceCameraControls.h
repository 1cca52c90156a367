#pragma once

#include "testpatterns/TestPatternJob.h"

#include <QList>
#include <QMap>
#include <QObject>
#include <QPointer>
#include <QRect>
#include <QString>
#include <QVariant>

#include <array>
#include <functional>
#include <memory>
#include <optional>

class AppContext;
class AspectQLabel;
class CameraCap;
class CameraPreviewQueue;
class CameraSettingsWidget;
class MultiCameraWidget;
class QBoxLayout;
class QComboBox;
class QExpandingFrame;
class QHBoxLayout;
class QImage;
class Protocol;
class QGroupBox;
class QLabel;
class QPushButton;
class QTimer;
class QToolButton;
class QWidget;
class UserDeviceCamera;
class VisionFrame;
class Cancellable;
class StillCapture;
struct Point2;

namespace cv {
class Mat;
}

namespace Vision {
class StreamPlayer;
}

// What the panel borrows of the window; every member may be missing (a
// panel without a window opens no wizard and loads no shared file).
struct CameraPanelHost {
    // Dialog parent, current driver and device.
    AppContext* context = nullptr;
    // The job road the wizard's embedded calibration and alignment burn through.
    TestPatternRoad road;
    // The window's idle-job queue (one job per poll while the driver is idle).
    // hook-given: the dock, with the window's MachinePanel::enqueueIdleJob
    std::function<void(std::function<void()>)> enqueueIdleJob;
    // The camera service the wizard lists sources from; null: the program's.
    CameraCap* service = nullptr;
};

// One camera's block in the cameras dock: live preview, status indicators,
// stream dot, preview rate, the camera's hardware controls and its overlay
// switches. The panel owns no camera: it drives the record's shared stream
// player and decides, with the dock's activity flags, when that stream runs.
// A stream nobody can see is paused after a grace time; one that connects
// while nobody can see it is paused at once.
//
// A plain object (the dock holds it through a shared handle) whose widget
// tree hangs below the dock's scroll area. It reaches the dock only through
// its signals, and the window only through its Host. GUI thread only.
class DeviceCameraControls : public QObject
{
    Q_OBJECT
public:
    using Host = CameraPanelHost;

    // The conditions of the activity rule, by index.
    enum class ActivityFlag : int {
        Started = 0,
        DockVisible = 1,
        MonitorAwake = 2,
        OverlayScan = 3,
        NoAddWizard = 4,
        Minimised = 5,
        OwnWizard = 6, // read when the stream connects, outside the rule
    };
    static constexpr int activityFlagCount = 7;
    // The wizard's start actions (openCameraSettings).
    enum class WizardStart : int { Normal = 0, LensCalibration = 1, Alignment = 2 };

    DeviceCameraControls(std::shared_ptr<Vision::StreamPlayer> player, MultiCameraWidget* dock, Host host = {});
    ~DeviceCameraControls() override;

    // How long a stream runs on after its panel stopped being seen.
    int pauseGraceMs = 5000;

    const std::shared_ptr<Vision::StreamPlayer>& streamPlayer() const { return player; }
    // The player's camera record; null without either.
    UserDeviceCamera* cameraRecord() const;
    // The record's "GUID"; empty without a record.
    QString cameraGuid() const;
    MultiCameraWidget* dock() const { return owner; }
    const Host& host() const { return windowHost; }

    // Builds the widgets into parent's vertical layout at index; appends the
    // group box to groupBoxes and the preview container to previews. Returns index + 1.
    int buildPanel(QWidget* parent, int index, const QMap<QString, QString>& controlTitles,
                   QList<QWidget*>& groupBoxes, QList<QWidget*>& previews);
    // Deletes the group box later and forgets every widget.
    void destroyPanelWidgets();

    // Sets the started flag, asks for the source when not connected, and runs DeviceReady.
    void Startup();
    // Stops the pause timer, clears the started flag, cuts the player's
    // connections to the panel and stops the stream (waiting up to 5 s).
    void Shutdown();
    // Queues the shared camera file's load as the window's idle job.
    void DeviceReady();
    // The record changed: calibration, texts and indicators again, and the
    // shared camera file written.
    void settingsReload();
    // Reads the shared camera file from the controller into the record.
    void loadSharedCameraFile();

    void setActivityFlag(int index, bool value);
    bool activityFlag(int index) const;
    // The activity rule's result: the stream should run.
    bool isVisible() const { return visible; }

    // Runs the camera wizard modally on this panel's player; true when accepted.
    bool openCameraSettings(int startAction);
    // Takes another player (an empty one changes nothing).
    void replaceStreamPlayer(std::shared_ptr<Vision::StreamPlayer> newPlayer);
    void connectStreamPlayerToPreview();
    // Re-reads the stream information, the selected calibration and alignment.
    void reloadCalibration();
    // After the camera was edited elsewhere (the devices dialog).
    void refreshAfterCameraChange();
    // Asks the player for the record's source.
    void connectToCamera();

    // The height of the dock's view of the cameras: an opened panel's picture
    // is made no taller than the view leaves for it (at least
    // minimumPreviewHeight), keeping its aspect, so that it is seen whole.
    void setViewHeight(int height);
    static constexpr int minimumPreviewHeight = 96;
    // The group box's border and padding, each side.
    static constexpr int boxFrameAllowance = 6;

    // The preview: one render in flight, the newest frame waiting.
    void dispatchPreview(const VisionFrame& frame);
    QString statusSummaryText() const;
    void updateStatusIndicators();
    void updateStreamIndicator();
    void updateControlsState();
    void updateTitle();
    void updateOverlayIncludeButton();
    void applyControlTitles(const QMap<QString, QString>& controlTitles);
    // The hardware controls are the settings widget's: these change nothing.
    void applyCameraSettings(const QMap<QString, QVariantMap>& values);
    void resetControlRows();
    // The preview's pacing, for the dock's and tests' eyes.
    const CameraPreviewQueue& previewPacing() const;
    // A refused shared-file write waits as the window's idle job.
    bool hasPendingSharedWrite() const;

    // Set while a capture of this panel runs (the stream dot shows it).
    bool isUpdating() const { return updating; }
    void setUpdating(bool on);
    // Set while an overlay capture keeps a paused stream running.
    bool isTemporarilyActive() const { return temporarilyActive; }
    void setTemporarilyActive(bool on);

    // The widgets, null before buildPanel and after destroyPanelWidgets.
    QGroupBox* groupBox() const;
    QWidget* previewContainer() const;
    AspectQLabel* previewLabel() const;
    QToolButton* minimiseButton() const;
    QLabel* streamDot() const;
    QLabel* titleLabel() const;
    QToolButton* overlayRefreshButton() const;
    QToolButton* overlayIncludeButton() const;
    QToolButton* connectionIndicator() const;
    QToolButton* calibrationIndicator() const;
    QToolButton* alignmentIndicator() const;
    QExpandingFrame* settingsExpander() const;
    QExpandingFrame* advancedExpander() const;
    CameraSettingsWidget* settingsWidget() const;
    QComboBox* previewRateBox() const;
    QLabel* resolutionLabel() const;
    QPushButton* captureCalibratedButton() const;
    QPushButton* captureRawButton() const;
    // Shown while the camera refused its login: asks for the password.
    QPushButton* passwordButton() const;

    // ---- Captures (the work is the panel's StillCapture's)
    using OverlayLayerFunction = std::function<void(cv::Mat image, cv::Mat mask, QRect rect, int dpm, Point2 offset)>;
    // A still of the running stream into the document (undistorted when asked).
    void CaptureImage(bool undistort, std::function<void()> completion = {});
    // The camera's overlay layer at dpm (none: the alignment's). Asked while
    // a capture runs, it waits for that capture's end; a newer request
    // replaces a waiting one, whose completion then runs.
    void RequestOverlayLayers(const Cancellable& cancel, std::optional<double> dpm, bool warmUp,
                              OverlayLayerFunction layer, std::function<void()> completion);
    // The dock's form: an aligned camera only (else the completion at once),
    // its paused stream woken for the capture.
    void captureOverlayLayers(const Cancellable& cancel, std::optional<double> dpm, OverlayLayerFunction layer,
                              std::function<void()> completion);
    // This camera's picture alone as the canvas's background overlay.
    void UpdateOverlay(std::optional<double> dpm);
    void onRefreshOverlayClicked();
    StillCapture& stillCapture();

    bool eventFilter(QObject* watched, QEvent* event) override;

signals:
    // The user confirmed Remove and the record left the device: the dock
    // removes this panel.
    void removeRequested(DeviceCameraControls* panel);
    // The dock's overlay buttons (and DPM range) depend on this panel's state.
    void overlayButtonsChanged();
    void overlayDpmRangeChanged();
    // The user opened (or minimised) the panel's view.
    void openedChanged(bool opened);

private slots:
    void onConnectionStateChanged(int state);
    void on_customContextMenuRequested(const QPoint& pos);

private:
    // Widget building, by part of the panel.
    void buildHeaderBar();
    void buildIndicators(QHBoxLayout& row);
    static QString checkedRedStyle();
    void buildPreview();
    void buildSettingsExpander();
    void buildAdvancedExpander();
    void wireWidgets();
    void onMinimiseToggled(bool checked);
    void fitPreview();
    void setPreviewAspect(QSize size);
    void onOverlayIncludeToggled(bool checked);
    void onPreviewRateChosen(int index);
    void onIndicatorClicked(int which);
    void onFrameArrived(const VisionFrame& frame);
    void showRemoveQuestion();
    // Asks for the camera's login and connects with it.
    void enterPassword();
    void exportCamera();
    bool recomputeVisible() const;
    void disconnectPlayer();
    CameraCap& cameraServiceOf() const;
    bool runWizard(int startAction);
    void onPreviewRendered(QImage image);
    Protocol* currentDriver() const;
    void onPauseTimeout();
    void startPauseTimer();
    void refreshPreviewRates();
    // The shared camera file.
    void writeSharedCameraFile();
    void queueSharedFileRetry();
    // The capture and refresh buttons' clicks.
    void wireCaptureButtons();
    void askHeadScan();
    void runPendingOverlayRequest();

    MultiCameraWidget* owner = nullptr;
    std::shared_ptr<Vision::StreamPlayer> player;
    Host windowHost;
    bool visible = false;
    std::array<bool, activityFlagCount> flags{};
    QTimer* pauseTimer = nullptr;
    std::unique_ptr<CameraPreviewQueue> previewQueue;
    bool updating = false;
    bool temporarilyActive = false;
    bool settingsHaveControls = false;
    int viewHeight = 0; // 0: not told (the picture takes the width it is given)
    // Alive while a refused shared-file write waits as the window's idle job
    // (at most one per panel; it writes the record as it is then).
    std::weak_ptr<int> sharedWriteMark;
    QList<QMetaObject::Connection> playerConnections;

    // The filtered widgets as plain objects: a widget being destroyed still
    // passes events through the filter, and is no longer of its class then.
    QPointer<QObject> previewWatch;
    QPointer<QObject> titleWatch;
    QPointer<QGroupBox> box;
    QPointer<QWidget> headerBar;
    QPointer<QToolButton> minimise;
    QPointer<QLabel> dot;
    QPointer<QToolButton> refreshOverlay;
    QPointer<QToolButton> includeOverlay;
    QPointer<QLabel> title;
    std::array<QPointer<QToolButton>, 3> indicators;
    QPointer<QWidget> previewFrame;
    QPointer<AspectQLabel> preview;
    QPointer<QExpandingFrame> expandSettings;
    QPointer<CameraSettingsWidget> settings;
    QPointer<QExpandingFrame> expandAdvanced;
    QPointer<QComboBox> rateBox;
    QPointer<QLabel> resolution;
    QPointer<QPushButton> captureCalibrated;
    QPointer<QPushButton> captureRaw;
    QPointer<QPushButton> askPassword;
    QPointer<QBoxLayout> body; // the picture and its expanders
    QPointer<StillCapture> capture; // a child of the panel, made on first use
    // An overlay request waiting for the running capture, and how to drop it.
    std::function<void()> pendingOverlay;     // hook-default: none waiting
    std::function<void()> dropPendingOverlay; // hook-default: none waiting
};
