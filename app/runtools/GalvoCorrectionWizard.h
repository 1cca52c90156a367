#pragma once

#include "runtools/GalvoCalibrationPattern.h"

#include "laser/galvo/GalvoCorrectionSolver.h"

#include <QWizard>

#include <array>

class GatedWizardPage;
class JobRoad;
class QButtonGroup;
class QCheckBox;
class QDoubleSpinBox;
class QLabel;
class QPushButton;
class QSpinBox;
class Protocol;
struct UserDevice;

// "Galvo Lens Calibration": marks a box with a centre cross and an
// orientation mark with the driver's lens correction switched off (Next
// waits for the mark, made again after the sizes change), asks
// which of eight mirrored or turned variants of the mark came out, takes
// twelve distances measured on the box, solves for the scale, bulge and
// trapezoid of both axes and on Done writes them, with which galvo drives X
// and in which direction, into the current device record, which the window
// then stores. The driver's correction is neutral while the wizard lives
// and the stored one again after. Needs a current galvo driver. GUI thread.
class GalvoCorrectionWizard : public QWizard
{
    Q_OBJECT
public:
    enum Page { SizePage, SettingsPage, OrientationPage, HorizontalPage, VerticalPage, ResultsPage };

    GalvoCorrectionWizard(JobRoad& road, QWidget* parent);
    ~GalvoCorrectionWizard() override;

    // 0 to 7, the index of the checked orientation button (0 when none is).
    int orientationIndex() const;
    const GalvoCorrectionSolver& correction() const { return solver; }
    const GalvoCalibrationPattern& pattern() const { return calibration; }

private slots:
    void on_sbFieldSize_valueChanged(int value);
    void on_sbBoxSize_valueChanged(int value);
    void on_pbFrame_clicked();
    void on_pbStart_clicked();
    void on_pbStop_clicked();
    void on_GalvoCorrectionWizard_currentIdChanged(int id);
    void on_GalvoCorrectionWizard_finished(int result);
    void on_cbMaximizeArea_stateChanged(int state);

private:
    struct Results {
        float field = 0.0f;
        float scaleX = 1.0f;
        float scaleY = 1.0f;
    };

    void buildForm();
    QWizardPage* sizePage();
    QWizardPage* settingsPage();
    QWizardPage* orientationPage();
    QWizardPage* measurePage(const QString& name, const QString& title, const QString& text, QLabel*& guide,
                             std::array<QDoubleSpinBox*, 6>& boxes, const QString& boxPrefix,
                             std::initializer_list<int> linesAfter);
    QWizardPage* resultsPage();
    void setupOrientationIcons();
    void resetMeasurements();
    void computeCorrection();
    void showResults();
    // The field and scales to apply, "Maximize working area" as it is now.
    Results results() const;
    void applyResults();
    bool prepareCalibrationJob();
    // The pattern through the job road in the nominal 100 x 100 field; true
    // when the job went to the marker.
    bool markPattern();
    // Whether the box of the sizes now shown was marked: Next waits for it.
    void setMarked(bool marked);

    JobRoad& road;
    Protocol* driver = nullptr;
    float fieldSize = 300.0f;
    float boxSize = 260.0f;
    GalvoCalibrationPattern calibration;
    GalvoCorrectionSolver solver;
    float fieldBefore = 0.0f; // the device's field when the wizard opened, mm

    GatedWizardPage* outputPage = nullptr;
    QLabel* lblMarkFirst = nullptr;
    QLabel* lblChanges = nullptr;

    QSpinBox* sbFieldSize = nullptr;
    QSpinBox* sbBoxSize = nullptr;
    QLabel* lblBoxPercent = nullptr;
    QSpinBox* sbSpeed = nullptr;
    QDoubleSpinBox* sbPower = nullptr;
    QDoubleSpinBox* sbFreq = nullptr;
    QSpinBox* sbQPulse = nullptr;
    QButtonGroup* orientations = nullptr;
    std::array<QPushButton*, 8> orientButtons{};
    QLabel* lblMeasure_H = nullptr;
    QLabel* lblMeasure_V = nullptr;
    std::array<QDoubleSpinBox*, 6> hPoints{};
    std::array<QDoubleSpinBox*, 6> vPoints{};
    QCheckBox* cbMaximizeArea = nullptr;
    QLabel* lblMaxField = nullptr;
    QLabel* lblRecommended = nullptr;
    QLabel* lblG1Axis = nullptr;
    QLabel* lblG1Scale = nullptr;
    QLabel* lblG1Bulge = nullptr;
    QLabel* lblG1Trapezoid = nullptr;
    QLabel* lblG2Axis = nullptr;
    QLabel* lblG2Scale = nullptr;
    QLabel* lblG2Bulge = nullptr;
    QLabel* lblG2Trapezoid = nullptr;
};
