#pragma once

#include "testpatterns/TestPatternJob.h"

#include <QDockWidget>
#include <QList>
#include <QMap>
#include <QSet>
#include <QString>
#include <QVariant>

#include <array>
#include <functional>
#include <memory>
#include <optional>

#include "geometry/Point2.h"

class AppContext;
struct CameraOverlayControls;
struct CapturedLayer;
class OverlayScanRun;
class Cancellable;
class QJsonValue;
class QRectF;
class DeviceCameraControls;
class QGridLayout;
class QTimer;
class UserDeviceCamera;
struct UserDevice;

namespace Ui {
class MultiCameraWidget;
}

namespace Vision {
class StreamPlayer;
}

class CamerasDockFit;

namespace cv {
class Mat;
}

// The "Cameras" dock: one camera panel per camera record of the current
// device, in the device's order, with "Add Camera", "Import Camera" and the
// migration of a device's older single-camera settings. The dock owns the
// panels and the activity flags that decide when their streams run; it never
// reaches a camera itself, only through each panel's stream player.
// GUI thread only.
class MultiCameraWidget : public QDockWidget
{
    Q_OBJECT

public:
    // The dock's activity flags, passed on to every panel by index. The
    // panels act on them together with flags of their own (5 minimised,
    // 6 own wizard open).
    enum class Activity : int {
        Started = 0,     // kept for the panels; the dock does not act on it
        DockVisible = 1, // follows the dock's visibility
        MonitorAwake = 2,
        OverlayScan = 3, // set on one panel while an overlay scan runs on it
        NoWizardOpen = 4,
    };
    static constexpr int activityFlagCount = 5;

    explicit MultiCameraWidget(AppContext& context, QWidget* parent = nullptr);
    ~MultiCameraWidget() override;

    // Shows the cameras of the device (none: no panels). The same device
    // again only lets every panel refresh itself.
    void SetDevice(UserDevice* device);
    UserDevice* currentDevice() const { return device; }
    // Shuts down and removes every panel.
    void ClearControls();
    // A panel for the player, appended; empty for an empty player.
    std::shared_ptr<DeviceCameraControls> addCameraControls(std::shared_ptr<Vision::StreamPlayer> player);
    // Shuts the panel down and takes it out; one not in the dock is ignored.
    void removeCameraPanel(DeviceCameraControls* panel);
    // The first panel, in the dock's order, whose camera record has the
    // record's GUID; empty when none has.
    std::shared_ptr<DeviceCameraControls> findCameraControls(const UserDeviceCamera& record) const;
    const QList<std::shared_ptr<DeviceCameraControls>>& cameraPanels() const { return cameras; }

    // Stores the flag and passes it to every panel.
    void setActivityFlag(int index, bool value);
    void setActivityFlag(Activity flag, bool value) { setActivityFlag(static_cast<int>(flag), value); }
    bool activityFlag(int index) const;
    bool activityFlag(Activity flag) const { return activityFlag(static_cast<int>(flag)); }

    // A record changed (LaserEvent 1040; none: the whole list, 1035): the
    // panel that shows this very record refreshes itself, otherwise every
    // panel is rebuilt from the device.
    void DeviceCameraPreferencesChanged(const UserDeviceCamera* record);
    // LaserEvent 1041: the panel of this very record starts over.
    void restartCameraPanel(const UserDeviceCamera* record);

    // The overlay group's buttons follow the placed overlay and the included,
    // aligned cameras; the DPM slider's range the cameras' alignments.
    void updateOverlayButtons();
    void updateOverlayDpmRange();

    // Re-reads the form's texts (a language change) and lets the panels follow.
    void retranslate();

    // Reads a camera settings file (".qvcm") as a new camera of the current
    // device and opens the new panel's wizard; a cancelled wizard removes the
    // camera again. Every outcome is shown to the user.
    void importCameraFile(const QString& path);

    // The window's job road for the wizards' burns (none without a window).
    TestPatternRoad wizardRoad() const;
    AppContext& appContext() const { return context; }
    // The current device's mirroring, as the window's preferences keep it.
    bool mirrorsX() const;
    bool mirrorsY() const;
    // The window's idle-job queue, handed to every panel made from now on.
    using IdleJobQueue = std::function<void(std::function<void()>)>;
    void setIdleJobQueue(IdleJobQueue queue) { idleJobs = std::move(queue); }

    // The translated titles of the cameras' hardware controls, by control name.
    static QMap<QString, QString> controlTitles();

    // Runs the migration of the current device's older camera settings;
    // false, with nothing changed, when they give no camera.
    bool migrateOlderSettings();

    // ---- The background overlay (its group of controls above the panels)
    // Captures every included, aligned camera and places the composite, the
    // head cameras' layers over the overhead ones, as the canvas's background.
    void UpdateOverlay();
    // The same from these panels alone (a panel's own refresh), at dpm or,
    // without one, at the DPM the dock chooses.
    void updateOverlayFrom(const QList<std::shared_ptr<DeviceCameraControls>>& panels, std::optional<double> dpm);
    // Places a composite (width x height pixels at dpm, centred position
    // raster pixels from the bed's centre) as the canvas's background bitmap;
    // nothing without a device or for a dpm below 1.
    void setBackgroundOverlay(const cv::Mat& composite, int width, int height, int dpm, Point2 position);
    void applyOverlayAdjust();
    // Reads the device's overlay settings into the dock and its controls (none: nothing).
    void loadOverlaySettings(const UserDevice* record);
    // The panels whose cameras are included in the overlay and aligned.
    QList<std::shared_ptr<DeviceCameraControls>> includedOverlayPanels() const;
    // The DPM an update uses now; 0 when there is none.
    int overlayUpdateDpm() const;
    const CameraOverlayControls& overlayControls() const { return *overlay; }
    // Runs a head camera's scan over the area (bed mm) into the background.
    void ScanOverlay(DeviceCameraControls* panel, const QRectF& area);
    // Ends a running scan and removes the background overlay.
    void endOverlayScan();
    bool isOverlayScanRunning() const { return scanRunning; }

private slots:
    void dockVisibilityChanged(bool visible);
    // The camera service's report of one device's hardware settings.
    void settingsUpdated(const QString& cameraId, const QMap<QString, QMap<QString, QVariant>>& settings);
    void settingsReload();
    void settingsClear();
    void on_pbMigrate_clicked();
    void on_pbAddCamera_clicked();
    void on_pbImportCamera_clicked();
    void on_MultiCameraWidget_customContextMenuRequested(const QPoint& pos);
    void onOverlayAdjustChanged(double value);
    void onTraceOverlayClicked();

private:
    void setButtonIcons();
    void showContextMenu(const QPoint& globalPos);
    void switchDevice(UserDevice* next);
    void offerMigration(UserDevice& next);
    void ensureCameraGrid();
    bool hasOlderSettingsOnly(const UserDevice& candidate) const;
    std::shared_ptr<DeviceCameraControls> panelOfRecord(const UserDeviceCamera* record) const;
    std::shared_ptr<UserDeviceCamera> readCameraFile(const QString& path);
    // The overlay group.
    void buildOverlayControls();
    void buildOverlayAdjust();
    void connectOverlaySliders();
    void onDpmSliderChanged(int value);
    void onDpmSliderReleased();
    void onOpacitySliderChanged(int value);
    void onOpacitySliderReleased();
    void storeDeviceValue(const QString& key, const QJsonValue& value);
    void runOverlayScan(DeviceCameraControls* panel, const QList<Point2>& stops, int dpm);
    void composeOverlay(const QList<std::shared_ptr<DeviceCameraControls>>& overhead,
                        const QList<std::shared_ptr<DeviceCameraControls>>& head, const Cancellable& cancel,
                        const std::shared_ptr<QMap<DeviceCameraControls*, CapturedLayer>>& layers, int dpm);
    void addImportedCamera(std::shared_ptr<UserDeviceCamera> record);
    // With no camera to capture from: says which cameras' streams are lost; false when none is.
    bool sayStreamsLost();

    AppContext& context;
    QList<std::shared_ptr<DeviceCameraControls>> cameras;
    // Device keys (GUID, or display name without one) already offered the migration in this run.
    QSet<QString> migrationOffers;
    QList<QWidget*> layoutWidgets; // the panels' widgets in the scroll contents' layout
    QList<QWidget*> gridWidgets;   // and those in the camera grid
    QGridLayout* cameraGrid = nullptr;
    QTimer* pollTimer = nullptr;
    std::array<bool, activityFlagCount> flags{false, false, true, false, true};
    Ui::MultiCameraWidget* ui = nullptr;
    UserDevice* device = nullptr;
    QMetaObject::Connection visibilityConnection;
    // hook-given: by the window (MainWindow::createCamerasDock, the machine panel's idle jobs)
    IdleJobQueue idleJobs;
    std::unique_ptr<CameraOverlayControls> overlay;
    CamerasDockFit* fit = nullptr; // a child of the dock
    bool scanRunning = false;
    OverlayScanRun* activeScan = nullptr; // while ScanOverlay runs
};
