#pragma once

#include "dialogs/CutSettingEditorBase.h"
#include "dialogs/FormControlRemover.h"

#include <array>
#include <memory>

class QCheckBox;
class ScanPatternPreview;
namespace Ui {
class CutSettingEdit;
}

// "Cut Settings Editor": every setting of a layer and its sub-layers on gantry
// machines (G-code, DSP and vendor controllers). What it shares with the
// galvo editor (copies, palette list, sub-layers, tabs, defaults) is
// CutSettingEditorBase's.
class CutSettingEdit : public CutSettingEditorBase
{
    Q_OBJECT

public:
    explicit CutSettingEdit(const CutSettingEditorScope& scope, QWidget* parent = nullptr);
    ~CutSettingEdit() override;

public slots:
    void done(int result) override;

private slots:
    void on_cbCutMode_currentIndexChanged(int type);
    void on_cbCutThroughStart_clicked(bool on);
    void on_cbCutThroughEnd_clicked(bool on);
    void on_cbOverscan_clicked(bool on);
    void on_cbOverscan_Image_clicked(bool on);
    void on_buttonBox_accepted();
    void on_sbMaxPower_L2_editingFinished();
    void on_sbMinPower_L2_editingFinished();
    void on_cbImgMode_currentIndexChanged(int mode);
    void on_sbZOffset_valueChanged(double value);
    void on_sbZOffset_Scan_valueChanged(double value);
    void on_sbZOffset_Img_valueChanged(double value);
    void on_sbZPassStep_valueChanged(double value);
    void on_sbZPassStep_Scan_valueChanged(double value);
    void on_cbPassThrough_clicked(bool on);
    void on_cbPerforationMode_clicked(bool on);
    void on_cbDotMode_clicked(bool on);
    void on_cbAirAssistPowerOverride_stateChanged(int state);
    void on_cbAirAssist_stateChanged(int state);
    void on_cbLeadIn_clicked();
    void on_cbLeadOut_clicked();
    void on_cbDefaultSpeed_stateChanged(int state);
    void on_cbDefaultPower_stateChanged(int state);
    void on_cbDefaultPower_L2_stateChanged(int state);
    void on_cbOverrideFrequency_stateChanged(int state);
    void on_cbOverrideFrequency_Scan_stateChanged(int state);
    void on_cbOverrideFrequency_Img_stateChanged(int state);
    void on_cbFloodFill_stateChanged(int state);
    void on_cbDotSizeCorrection_Img_stateChanged(int state);
    void on_rbLaser1_stateChanged(int state);
    void on_rbLaser2_stateChanged(int state);
    // Dither sample and overscan distance (CutSettingEditPreviews.cpp).
    void on_sbOverscan_valueChanged(double value);
    void on_sbOverscan_Image_valueChanged(double value);
    void on_sbSpeed_valueChanged(double value);
    void on_sbHalftoneCells_valueChanged(double value);
    void on_sbHalftoneAngle_valueChanged(double value);

private:
    void fillForm() override;
    void commitSubLayer(SubLayer& set) override;
    bool labelsTab(int type) const override;
    QString docsKey() const override;
    QColor disabledTabColour() const override;

    // Filling the form from the working copy (CutSettingEditFill.cpp).
    void fillUnitsAndAxes(const SubLayer& shown);
    void fillPowerAndSpeed(const SubLayer& shown);
    void fillLineOptions(const SubLayer& shown);
    void fillCutModeAndPower(const SubLayer& shown);
    void fillAirAssist(const SubLayer& shown);
    void fillCutThrough(const SubLayer& shown);
    void fillScanValues(const SubLayer& shown);
    void fillImageValues(const SubLayer& shown);
    void fillLasers(SubLayer& shown);
    void updateFiberControls();
    void selectTypePage(int type);
    void measureTypePaneHeights();
    void applyFloodFillRule(bool floodFill);
    void applyPassThroughRule(bool on);
    void applyDitherModeRules(int mode);
    void applyCutThroughRules();
    void applyCutThroughRule(bool on, QWidget* pauseLabel, QWidget* pauseBox);
    void applyExclusiveOption(bool on, const std::array<QWidget*, 2>& own, QCheckBox* other,
                              const std::array<QWidget*, 2>& othersBoxes);
    void applyLeadRule();

    // Committing the form into the working copy and the edited list
    // (CutSettingEditCommit.cpp).
    void commitPowerAndSpeed(SubLayer& set);
    void commitPasses(SubLayer& set);
    void commitOptions(SubLayer& set);
    void commitScan(SubLayer& set);

    // Previews (CutSettingEditPreviews.cpp).
    void showScanPatterns();
    void updateOverscanLabels();
    void redrawDitherPreview();
    void redrawShownPattern(int type);

    bool hasSecondLaser() const;
    bool secondLaserUsable() const;

    std::unique_ptr<Ui::CutSettingEdit> ui;
    ScanPatternPreview* scanPatterns = nullptr;
    FormControlRemover remover;
    bool heightsMeasured = false;
    std::array<QString, 3> groupTooltips;
    std::array<int, 3> typePaneHeights{};
};
