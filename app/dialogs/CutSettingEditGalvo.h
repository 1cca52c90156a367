#pragma once

#include "dialogs/CutSettingEditorBase.h"

#include <memory>

class ScanPatternPreview;

namespace Ui {
class CutSettingEditGalvo;
}

// "Cut Settings Editor" for galvanometer markers: the gantry editor's twin
// (CutSettingEditorBase) with the pulse frequency and width, the galvo
// timings, wobble, angle per pass, dot width adjustment and the 3D slice
// image mode with its clean-up pass. Controls the device cannot use are
// hidden or disabled, never taken out of the layouts.
class CutSettingEditGalvo : public CutSettingEditorBase
{
    Q_OBJECT

public:
    explicit CutSettingEditGalvo(const CutSettingEditorScope& scope, QWidget* parent = nullptr);
    ~CutSettingEditGalvo() override;

private slots:
    void on_cbCutMode_currentIndexChanged(int type);
    void on_buttonBox_accepted();
    void on_cbImgMode_currentIndexChanged(int mode);
    void on_cbPassThrough_clicked(bool on);
    void on_cbPerforationMode_clicked(bool on);
    void on_cbFloodFill_stateChanged(int state);
    void on_sbHalftoneCells_valueChanged(double value);
    void on_sbHalftoneAngle_valueChanged(double value);
    void on_pbEditTiming_clicked();
    void on_cbOverrideTiming_stateChanged(int state);
    void on_cbWobble_stateChanged(int state);
    void on_cbWobble_Scan_stateChanged(int state);
    void on_cbEnableCleanUpPass_clicked();

private:
    void fillForm() override;
    void commitSubLayer(SubLayer& set) override;
    bool labelsTab(int type) const override;
    QString docsKey() const override;
    QColor disabledTabColour() const override;
    bool removeAllowed(int current) const override;
    bool tabsMovable() const override;

    // Filling (CutSettingEditGalvoFill.cpp).
    void fillHeader(const SubLayer& shown);
    void fillDriverControls(const SubLayer& shown);
    void fillLineValues(const SubLayer& shown);
    void fillCutMode(const SubLayer& shown);
    void fillScanValues(const SubLayer& shown);
    void fillImageValues(const SubLayer& shown);
    void fillSubLayerControls(const SubLayer& shown);
    void fillTimings();
    void showCleanupLayout(bool cleanup);
    void selectTypePage(int type);
    void applyWobbleRule(bool on);
    void applyPassThroughRule(bool on);
    void applyDitherModeRules(int mode);
    void applyCleanupRule();
    void redrawDitherPreview();
    float maxSpeed() const;

    // Committing (CutSettingEditGalvoCommit.cpp).
    void commitHeader(SubLayer& set);
    void commitTimings(SubLayer& set);
    void commitOptions(SubLayer& set);
    void commitScan(SubLayer& set);

    std::unique_ptr<Ui::CutSettingEditGalvo> ui;
    ScanPatternPreview* scanPatterns = nullptr;
    // Set while the user toggles the timing override: the commit then reads
    // the timing boxes whatever the override's state.
    bool timingOverrideToggled = false;
};
