#pragma once

#include "base/Cancellable.h"
#include "base/TaskQueue.h"
#include "device/CameraReproject.h"
#include "frames/VisionFrame.h"

#include <QDialog>
#include <QImage>
#include <QJsonObject>
#include <QPointF>

#include <functional>
#include <memory>

class AppContext;
class CameraCap;
class Core_MachineControl;
class JobFrame;
class JobRoad;
class ProjectFiles;
class Protocol;
class QDoubleSpinBox;
class VisionDevice;
class VisionStreamer;

namespace Ui {
class CameraAlignmentWizard;
}

// The window's parts the four-mark dialog drives: the job road (Start, the
// Start From and "Cut Selected Graphics" boxes), framing, the project files
// (close, new), the head moves, the support height box, the Start From
// switch and the Stop command. Any may be missing; what needs it then does
// nothing.
// hook-given: the dialog's opener, with setRoad (the window's parts; a test's)
struct CameraAlignmentRoad {
    JobRoad* road = nullptr;
    JobFrame* frame = nullptr;
    ProjectFiles* files = nullptr;
    Core_MachineControl* control = nullptr;
    QDoubleSpinBox* supportHeight = nullptr;
    std::function<void(int mode)> setStartFrom;
    std::function<void()> stop;
};

// The older, self-contained camera alignment dialog: it replaces the open
// project by the built-in targets (":/res/misc/alignmenttargets.qvpj"),
// burns them, takes one still through the camera service, lets the user
// double-click the four corner marks in numbered order and writes the
// perspective warp and the image scale into the camera's older flat
// settings ("inversePerspective", "cameraSizeX/Y", "mapScale", "cameraDPM",
// "isHeadCamera"). On the Vexlar 2 / Core it moves the head out of the view
// and captures by itself. Nothing in the program opens it yet: the opener
// gives it its driver, camera, device, mode, lens model and settings. GUI
// thread only.
class CameraAlignmentWizard : public QDialog
{
    Q_OBJECT
public:
    enum Page { NoCalibration, ChooseCamera, Engrave, Capture, Waiting, ClickMarks, Done };

    // Invokable: the dialog can be created by type (QMetaObject::newInstance).
    Q_INVOKABLE explicit CameraAlignmentWizard(AppContext& context, QWidget* parent = nullptr);
    ~CameraAlignmentWizard() override;

    void setRoad(const CameraAlignmentRoad& parts) { window = parts; }
    void setDriver(Protocol* given) { driver = given; }
    // The camera service to capture through; its signals reach the slots of
    // the same names.
    void setCamera(CameraCap* service);
    // The capture device: its position in the service's devices (every
    // source's, in order); negative for none.
    void setDeviceIndex(int index) { deviceIndex = index; }
    // The frame rate asked of the device's largest capture size.
    void setModeValue(float value) { modeValue = value; }
    void setLensModel(const CameraReproject& model) { lensModel = model; }
    // The settings that receive the result; null: computed and logged only.
    void setCameraSettings(QJsonObject* settings) { cameraSettings = settings; }
    // How AutoVexlarCapture sleeps and reads the time (tests).
    void setAutoCaptureTiming(std::function<void(int)> sleep, std::function<qint64()> clock);

    int currentPage() const;
    const QImage& capturedStill() const { return capturedImage; }
    // The dialog's marker points, in the view's world coordinates (y up).
    QList<QPointF> markers() const;
    // The pattern scale every instance shares (1.0 is 100 %).
    static float targetScale();
    // Forgets the scale chosen from the work area (tests start afresh).
    static void resetTargetScale();

    // A double-click on the still (world coordinates, y up): moves a near
    // mark or adds one; four marks in a crossing order are discarded.
    void on_image_doubleClicked(QPointF point);

public slots:
    void on_lvCameras_itemSelectionChanged() {}
    void on_pbNext_clicked();
    void on_pbBack_clicked();
    void on_pbCancel_clicked();
    void readyForCapture(bool ready);
    void on_sbScale_valueChanged(int value);
    void on_pbFrame_clicked();
    void on_pbStart_clicked();
    void on_pbStop_clicked();
    void on_pbBL_clicked() { moveToBedPoint(-1, 1); }
    void on_pbBM_clicked() { moveToBedPoint(0, 1); }
    void on_pbBR_clicked() { moveToBedPoint(1, 1); }
    void on_pbML_clicked() { moveToBedPoint(-1, 0); }
    void on_pbMR_clicked() { moveToBedPoint(1, 0); }
    void on_pbFL_clicked() { moveToBedPoint(-1, -1); }
    void on_pbFM_clicked() { moveToBedPoint(0, -1); }
    void on_pbFR_clicked() { moveToBedPoint(1, -1); }
    void on_pbCapture_clicked() { requestCapture(); }
    void on_pbZoomIn_clicked();
    void on_pbZoomOut_clicked();
    void on_pbUndoLast_clicked();
    void startAutoVexlarCapture();
    void imageSaved(int id, QString fileName);
    void processCapturedImage(int requestId, QImage image);
    void on_CameraAlignmentWizard_accepted();
    void on_pb_YPos_clicked() { jog(0.0f, 20.0f); }
    void on_pb_XNeg_clicked() { jog(-20.0f, 0.0f); }
    void on_pb_YNeg_clicked() { jog(0.0f, -20.0f); }
    void on_pb_XPos_clicked() { jog(20.0f, 0.0f); }
    void on_pbScale100_clicked();
    void on_pbScaleFill_clicked();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void setupPage();
    void setupEngravePage();
    void updateMarkerLabel();
    void setNextEnabled(bool on, int logLine);
    void goToPage(int page);
    void startPreview();
    void onPreviewFrame(const VisionFrame& frame);
    void requestCapture();
    std::shared_ptr<VisionDevice> captureDevice() const;
    int captureModeIndex() const;
    // The burn's steps.
    bool loadTargets();
    void prepareTargetJob();
    bool rotaryAllowsBurn();
    void burnTargets();
    void moveToBedPoint(int dx, int dy);
    void jog(float dx, float dy);
    void storeAlignment();

    AppContext& context;
    std::unique_ptr<Ui::CameraAlignmentWizard> ui;
    CameraAlignmentRoad window;
    Protocol* driver = nullptr;
    QJsonObject* cameraSettings = nullptr;
    CameraCap* camera = nullptr;
    int deviceIndex = -1;
    float modeValue = 30.0f;
    CameraReproject lensModel;
    QImage capturedImage;
    TaskQueue taskQueue;
    VisionFrame latestFrame;
    Cancellable cancelToken;
    std::shared_ptr<VisionStreamer> previewStream;
    std::shared_ptr<VisionStreamer> frameStream;
    std::shared_ptr<VisionStreamer> stillStream;
    std::function<void(int)> autoSleep; // hook-default: AutoVexlarCapture's own sleep
    std::function<qint64()> autoClock;  // hook-default: AutoVexlarCapture's own clock
    bool shown = false;
    bool targetsLoaded = false;
    bool automaticCapture = false;
    bool captureWanted = false;
    bool autoCaptureArmed = false;
    bool frameReady = false;
    bool capturing = false;
};

Q_DECLARE_METATYPE(CameraAlignmentWizard*)
