#pragma once

#include "camera/wizards/CameraCalibrationWizardJob.h"

#include "base/Cancellable.h"
#include "device/CalibrationPoses.h"
#include "frames/VisionFrame.h"

#include <QList>
#include <QPixmap>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <array>
#include <functional>
#include <memory>

class AspectQLabel;
class CameraReproject;
class CameraSettingsWidget;
class Core_MachineControl;
class MachineSession;
class QAbstractButton;
class QButtonGroup;
class QExpandingFrame;
class TaskQueue;
class VisionMarkersInteractionLayer;

namespace Ui {
class CameraCalibrationWizard;
}

namespace Vision {
class StreamPlayer;
}

// The step-by-step lens calibration of one camera, a page of the new-camera
// wizard without buttons of its own: the host calls goNext, goBack and skip
// for its buttons and sets them after every navigationStateChanged. The user
// shows the tag board at five guided places (and more if wanted); frames are
// searched for the board on the wizard's own queue, one at a time, and a
// capture is taken once more than 12 board tags are matched. Next fits the
// standard, extended and fisheye lens models, preselects the best calibrated
// one and previews it undistorted; the choice (or the camera's previous
// calibration) becomes the camera record's only lens calibration. Every
// capture is taken at the first capture's picture size: a capture at
// another size is refused (a fit over both describes neither).
//
// Steps: 0 get the board, 1 capture, 2 choose the model, 3 complete. While
// the fits run (on the wizard's queue, the window painting on) the wizard is
// busy, its progress bar counting them: every navigation and capture action
// is ignored and the host's buttons are disabled.
class CameraCalibrationWizard : public QWidget
{
    Q_OBJECT

public:
    using FrameProcessingJob = CalibrationFrameJob;
    enum class Model { Standard, Extended, Fisheye };

    static constexpr int guidedCaptureCount = 5;
    // Capture needs more board tags than this in the marker store.
    static constexpr int fewestMatchedTags = 12;
    static constexpr int thumbnailSide = 128;
    static constexpr int thumbnailsPerRow = 3;
    // OpenCV's rational and thin-prism models with the LU solver.
    static constexpr int extendedModelFlags = 0x2C000;

    CameraCalibrationWizard(MachineSession& machine, Core_MachineControl* control, QWidget* parent = nullptr);
    ~CameraCalibrationWizard() override;

    // Binds the wizard to a camera (or to none) and starts it over at step 0.
    void setStreamPlayer(std::shared_ptr<Vision::StreamPlayer> player);
    // The host's Next: see the class comment; on step 3 emits
    // calibrationFinished every time and stays.
    void goNext();
    // The host's Back on steps 1 and 2 (on step 0 the host leaves the page).
    void goBack();
    // The host's Skip: previews the previous calibration and emits calibrationCancelled.
    void skip();
    void showStep();
    // Hands a model's lens to the player, so that its undistorted frames show it.
    void previewCalibration(const std::shared_ptr<CameraReproject>& model);
    // Drops every capture: a new, empty model, an empty store and grid.
    void restartCapture();
    // Fresh camera-settings panels for the player (none without one).
    void rebuildCameraSettingsPanels();
    void updateCameraSettingsVisibility();
    void updatePhotoCounter();
    void updateGuidedInstruction();
    // Measures the captures' poses on the wizard's queue and shows what they
    // still need under the instruction.
    void refreshPoseAdvice();
    // The poses as measured, and what to do next.
    static QString poseAdviceText(const CalibrationPoses& poses);
    // The newest pose measure shown (none before the first capture).
    const CalibrationPoses& shownPoses() const { return lastPoses; }
    // Offers the three fits: a refused one's button is disabled with the
    // reason; preselects the kept one that best predicts left-out captures
    // (the standard model when none is kept), shows its score and previews it.
    void presentModels(std::shared_ptr<CameraReproject> standard, std::shared_ptr<CameraReproject> extended,
                       std::shared_ptr<CameraReproject> fisheye);

    // What the host reads for its buttons.
    int step() const { return currentStep; }
    bool isBusy() const { return fitting; }
    bool canGoNext() const;
    bool canGoBack() const { return !fitting; }
    bool isLastStep() const { return currentStep == 3; }
    int capturedViewCount() const;
    const std::shared_ptr<CameraReproject>& capturedViews() const { return views; }
    const std::shared_ptr<CameraReproject>& chosenModel() const { return chosen; }
    const std::shared_ptr<CameraReproject>& previousModel() const { return previous; }
    const std::shared_ptr<CameraReproject>& model(Model which) const { return fits[size_t(which)]; }
    const QList<QPixmap>& thumbnails() const { return thumbnailPixmaps; }
    const std::shared_ptr<Vision::StreamPlayer>& streamPlayer() const { return player; }
    std::shared_ptr<const FrameProcessingJob> lastJob() const { return latestJob; }
    const std::shared_ptr<VisionMarkersInteractionLayer>& markersLayer() const { return markers; }
    QString resultName() const { return storedName; }

    // The name written into the stored calibration's "CameraName".
    QString cameraName;

    // "0%" above 9000, "-" for 0, else 100 / (1 + 0.4 e) truncated; e is a
    // model's error on left-out captures.
    static QString scoreText(float error);
    // The kept model (Model order) with the smallest error on left-out
    // captures, a later one only when at least 2 % smaller; the standard
    // model when none is kept.
    static Model preselect(const std::array<const CameraReproject*, 3>& models);
    // A copy of the captured views fitted with the model's lens, with its
    // error on left-out captures when the fit is kept (refused with
    // UnstableFit when a fit without one capture fails, PoorPrediction when
    // that error is far above the fit's own). step, when given, is called
    // after each of its fitModelSteps fits, from the thread that ran it.
    static std::shared_ptr<CameraReproject> fitModel(const CameraReproject& captured, Model which,
                                                     const std::function<void()>& step = {});
    // The fits fitModel runs: the model's, then one without each capture.
    static int fitModelSteps(const CameraReproject& captured);
    // The highlighted place of the guided capture (0 to 4) on a preview.
    static void drawCaptureRegion(QPixmap& pixmap, int guidedStep);

signals:
    void calibrationFinished(QString name);
    void calibrationCancelled();
    void navigationStateChanged();

private slots:
    void onVisionFrameReady(VisionFrame frame);
    void processCapturedTags(CameraCalibrationWizard::FrameProcessingJob* job);
    void on_pbDiscard_clicked();
    void on_pbCapture_clicked();
    void on_chooseModelRadio_clicked();
    void on_hsDistortionFOV_valueChanged(int value);
    void on_gbReframeFOV_toggled(bool on);

private:
    void setUpPictures();
    void addPanels(MachineSession& machine, Core_MachineControl* control);
    void detachSettingsPanels();
    void dropModels();
    void startFrameJob(const VisionFrame& frame);
    void finishFrameJob(const std::shared_ptr<FrameProcessingJob>& job);
    void startPreview(const VisionFrame& frame);
    void showPreview(AspectQLabel* label, const cv::Mat& luma);
    // Step 1's Next: the low-capture question and the fits, busy meanwhile;
    // false when the user stays (or the wizard went away meanwhile).
    bool runFits();
    bool confirmCaptureCount();
    // False when the wizard went away while events ran, or when no fit was
    // kept (the user is told why and stays on the capture page).
    bool fitModels();
    // The three fits of the captures on the wizard's queue, the progress bar
    // following them; empty results when the wizard went away meanwhile.
    std::array<std::shared_ptr<CameraReproject>, 3> runModelFits();
    // Tells the user why each of the fits was refused.
    void refuseFits(const std::array<std::shared_ptr<CameraReproject>, 3>& results);
    QAbstractButton* buttonOf(Model which) const;
    void storeChosenModel();
    void updateSampleGrid();
    void refuseCaptureSize();
    void applyReframe(bool on, int sliderValue);
    void setBusy(bool on);
    int boardTagsHeld() const;

    std::unique_ptr<Ui::CameraCalibrationWizard> ui;
    QButtonGroup* modelButtons = nullptr;
    QExpandingFrame* joggingFrame = nullptr;
    std::array<QExpandingFrame*, 2> settingsFrames{}; // capture page, choose page
    std::array<QPointer<CameraSettingsWidget>, 2> settingsWidgets;

    std::shared_ptr<Vision::StreamPlayer> player;
    std::shared_ptr<CameraReproject> views;
    std::shared_ptr<CameraReproject> chosen;
    std::array<std::shared_ptr<CameraReproject>, 3> fits;
    std::shared_ptr<CameraReproject> previous;
    cv::Ptr<cv::aruco::Dictionary> plainDictionary;
    cv::Ptr<cv::aruco::Dictionary> mirroredDictionary;
    std::shared_ptr<VisionMarkersInteractionLayer> markers;
    std::shared_ptr<FrameProcessingJob> latestJob;

    int currentStep = 0;
    int captureCount = 0;
    int poseCheckGeneration = 0;
    CalibrationPoses lastPoses;
    int guidedStep = 0;
    QString storedName;
    bool fitting = false;
    QList<QPixmap> thumbnailPixmaps;
    QList<QWidget*> thumbnailLabels;

    bool detectionBusy = false;
    bool previewBusy = false;
    int framesWhilePreviewBusy = 0;
    VisionFrame pendingFrame;
    Cancellable previewCancel;
    Cancellable jobCancel;
    std::unique_ptr<TaskQueue> taskQueue;
};

Q_DECLARE_METATYPE(CameraCalibrationWizard::FrameProcessingJob*)
