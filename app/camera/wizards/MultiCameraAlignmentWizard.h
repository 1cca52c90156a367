#pragma once

#include "camera/wizards/MultiCameraAlignmentWizardProcedure.h"
#include "targets/AlignmentTargetSet.h"
#include "testpatterns/TestPatternJob.h"
#include "widgets/PatternScaleWidget.h"

#include <QList>
#include <QMap>
#include <QMetaObject>
#include <QPointF>
#include <QPointer>
#include <QWidget>

#include <memory>

class AppContext;
class AspectQLabel;
class CameraSettingsWidget;
class Core_MachineControl;
class CutSetting;
class Protocol;
class QButtonGroup;
class QDoubleSpinBox;
class QExpandingFrame;
class QPushButton;
class JogWidget;
struct UserDevice;
struct SavedCameraControl;
struct UserDeviceCameraAlignment;

namespace Ui {
class MultiCameraAlignmentWizard;
}

namespace Vision {
class StreamPlayer;
}

// Aligns one camera's image with the bed, step by step: the user chooses
// automatic (tags found) or manual (markers clicked) alignment, places and
// sizes the target on a drawing of the bed, burns it with the wizard's own
// fill and line layers through the window's job road, lets the procedure
// register the targets in the live picture and keeps the result as the
// camera's alignment for the current material height. A plain widget that a
// host wizard embeds as a page: the host calls next and, for Back, sets
// state and calls showState. GUI thread only.
class MultiCameraAlignmentWizard : public QWidget
{
    Q_OBJECT
public:
    // The steps; each selects a page (6 and 7 share the instruction page).
    enum State : int {
        BeforeYouBegin = 0,
        SelectMode = 1,
        ManualIntro = 2,
        AutoIntro = 3,
        PatternSetup = 4,
        PatternBurn = 5,
        ManualInstructions = 6,
        AutoInstructions = 7,
        Complete = 8,
    };

    // road: the window's job road and framing; either may be missing.
    MultiCameraAlignmentWizard(AppContext& context, TestPatternRoad road, QWidget* parent = nullptr);
    ~MultiCameraAlignmentWizard() override;

    void setStreamPlayer(std::shared_ptr<Vision::StreamPlayer> player);
    void next();
    void showState();
    void createProcedure();
    void releaseProcedure();
    void rebuildCameraSettings();
    void detachCameraSettings();
    void retranslateUi();

    int state = BeforeYouBegin;
    bool automaticMode = true;
    // The lens calibration to use; empty: the camera's selected one.
    QString calibrationName;

    AlignCamera* alignProcedure() const { return procedure; }
    const std::shared_ptr<UserDeviceCameraAlignment>& activeAlignment() const { return currentAlignment; }
    const QList<std::shared_ptr<UserDeviceCameraAlignment>>& alignmentRecords() const { return alignments; }
    CutSetting& fillLayer() const { return *fillSetting; }
    CutSetting& lineLayer() const { return *lineSetting; }
    PatternScaleWidget* bedView() const { return patternScaleWidget; }
    double patternWidthShare() const { return patternScale; }
    Ui::MultiCameraAlignmentWizard& form() const { return *ui; }
    QList<JogWidget*> jogWidgets() const { return {instructionJog, burnJog}; }
    const FeatureMap& clickedFiducials() const { return fiducials; }

    // The record of `height` in alignments (within tolerance, strictly), or a
    // new one appended for it.
    std::shared_ptr<UserDeviceCameraAlignment> alignmentForHeight(double height, double tolerance);
    // The target the procedure burns, as the job buttons build it.
    std::unique_ptr<AlignmentTargetSet> buildTargetSet();

    void storePatternGeometry();
    void applyTagOptions();
    void loadPatternFromAlignment();
    void refreshPatternPreview();
    void updateModeCards();
    void updatePatternLimits();
    void setupPatternPage();
    void setupHeightControls();
    void importTargetSetting(bool line);

signals:
    void alignmentFinished();
    void alignmentCancelled();
    void saveAndExitRequested();
    void navigationStateChanged();

public slots:
    void do_image_doubleClicked(QPointF point);
    void on_pbResetMarker_clicked();
    void on_pbUndoMarker_clicked();
    void on_sbPatternSize_valueChanged(double value);
    void on_sbPatternHeight_valueChanged(double value);
    void on_sbTagSize_valueChanged(double value);
    void on_cbPatternPreset_currentIndexChanged(int index);
    void onPatternScaleChanged(double value);
    void onPatternPositionChanged(QPointF centre);
    void on_pbImportFile_clicked();
    void on_pbExportFile_clicked();
    void on_pbPreview_clicked();
    void on_pbFrame_clicked();
    void on_pbSave_clicked();
    void on_pbSend_clicked();
    void on_pbStart_clicked();
    void on_pbStop_clicked();
    void on_pbPause_clicked();
    void on_pbImportLayer_clicked();
    void on_pbEditFillMat_clicked();
    void on_sbFillPower_valueChanged(double value);
    void on_sbFillQPulseWidth_valueChanged(double value);
    void on_sbFillSpeed_valueChanged(double value);
    void on_pbImportLineLayer_clicked();
    void on_pbEditLineMat_clicked();
    void on_sbLinePower_valueChanged(double value);
    void on_sbLineQPulseWidth_valueChanged(double value);
    void on_sbLineSpeed_valueChanged(double value);
    void on_sbSupportHeight_valueChanged(double value);
    void on_sbMaterialHeight_valueChanged(double value);
    void on_pbZonePrint_clicked();
    void on_cbEnableText_stateChanged(int state);
    void onCameraControlsReady();
    void onAboutToJog();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    // Construction steps.
    void setPictures();
    void addFocusPanel();
    void retranslateFocusPanel();
    void createTargetLayers();
    void seedTargetLayers();
    void setUpPulseBoxes();
    void setUpPatternBoxes();
    void addPlaceholderWidgets();
    void setUpModeButtons();
    void filterReturnKeys();

    // The saved controls of the lens calibration in use (zoom and focus among them).
    QMap<int, SavedCameraControl> selectedCalibrationControls(const Vision::StreamPlayer& player) const;
    void connectProcedure();
    void showBurnPreview();
    void showInstructionPage();
    void enterBurnStep();
    void saveAndCommit();

    void applyPreset(int index);
    void setBedViewScale(double sx, double sy);
    QSizeF bedSize() const; // the work area, or 500 x 500 without a device
    UserDevice* device() const;
    Protocol* driver() const;
    float designFactor() const;
    double boxMm(const QDoubleSpinBox* box) const;
    void showMm(QDoubleSpinBox* box, double mm) const;

    void runTargetJob(JobType type);
    void showLayerValues(bool line);
    void editTargetLayer(bool line);

    // Manual markers (image pixels) clicked in the wizard's own marker list.
    void addMarker(QPointF point);
    void updateMarkerStatus();
    void repaintProcedureView() const;

    AppContext& context;
    TestPatternRoad road;
    std::unique_ptr<Ui::MultiCameraAlignmentWizard> ui;
    std::shared_ptr<Vision::StreamPlayer> streamPlayer;
    QList<std::shared_ptr<UserDeviceCameraAlignment>> alignments;
    std::shared_ptr<UserDeviceCameraAlignment> currentAlignment;
    AlignCamera* procedure = nullptr; // owned (child)
    std::unique_ptr<CutSetting> fillSetting;
    std::unique_ptr<CutSetting> lineSetting;
    QList<QPointF> clickPoints;
    bool clicksComplete = false;
    FeatureMap fiducials;
    PatternScaleWidget* patternScaleWidget = nullptr;
    TargetOptions targetOptions;
    double patternScale = 1.0;
    QPointer<CameraSettingsWidget> cameraSettingsWidget;
    QExpandingFrame* cameraSettingsFrame = nullptr;
    JogWidget* instructionJog = nullptr;
    JogWidget* burnJog = nullptr;
    QWidget* focusPanel = nullptr;
    AspectQLabel* burnPreview = nullptr;
    QButtonGroup* modeGroup = nullptr;
    Core_MachineControl* machineControl = nullptr;
    QMetaObject::Connection cameraSettingsConnection;
    QList<QMetaObject::Connection> cameraSettingsWatchers;
    QMetaObject::Connection burnPreviewConnection;
    QList<QMetaObject::Connection> procedureButtonConnections;
    bool presetsFilled = false;
};
