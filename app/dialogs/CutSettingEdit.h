#pragma once

#include "cutsettings/CutSetting.h"
#include "device/UserDevice.h"
#include "dialogs/CutSettingTabPreview.h"
#include "dialogs/FormControlRemover.h"

#include <QDialog>
#include <QIcon>
#include <QImage>
#include <QList>

#include <array>
#include <functional>
#include <memory>

class ProjectDocument;
class Protocol;
class QAbstractSpinBox;
class QDoubleSpinBox;
class QSpinBox;
namespace Ui {
class CutSettingEdit;
}

// "Cut Settings Editor": every setting of a layer and its sub-layers on gantry
// machines (G-code, DSP and vendor controllers). It edits copies: one per
// layer handed in and a working copy of the layer on screen. The caller reads
// editedLayers() (layer list) or editedSetting() (one setting) after exec and
// applies them itself. The live layers change only through the tab preview
// (CutSettingTabPreview): its changes of the shapes' tabs are undone on
// Cancel and handed over with takeLiveTabSteps() on OK. The device record's
// default lists change through the three default buttons.
class CutSettingEdit : public QDialog
{
    Q_OBJECT

public:
    // A Yes/No question (default No): a warning box or a question box.
    using QuestionKind = CutSettingTabPreview::QuestionKind;
    using QuestionHandler = CutSettingTabPreview::QuestionHandler;

    explicit CutSettingEdit(QWidget* parent = nullptr);
    ~CutSettingEdit() override;

    // Layer-list mode: copies of every layer, the one at row shown first. The
    // document holds the layers' shapes, which the tab preview changes.
    void loadLayers(const QList<CutSetting*>& layers, int row, Protocol* driver, ProjectDocument* document = nullptr);
    // Stand-alone mode for one setting: no palette list and no library link.
    void loadCutSetting(CutSetting* setting, Protocol* driver);

    const QList<CutSetting>& editedLayers() const { return edited; }
    const CutSetting& editedSetting() const { return working; }
    // After OK: the tab changes made to the live shapes, for the caller's undo group.
    LiveTabSteps takeLiveTabSteps() { return tabPreview.takeLiveSteps(); }

    // Questions go through the message boxes unless a handler is set (tests).
    void setQuestionHandler(QuestionHandler handler) { tabPreview.setQuestionHandler(std::move(handler)); }

    // Set by stand-alone callers before loading: hides "Output" and the three
    // default buttons.
    bool hideOutputAndDefaults = false;

public slots:
    void done(int result) override;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;

private slots:
    void on_cbCutMode_currentIndexChanged(int type);
    void on_cbCutThroughStart_clicked(bool on);
    void on_cbCutThroughEnd_clicked(bool on);
    void on_cbOverscan_clicked(bool on);
    void on_cbOverscan_Image_clicked(bool on);
    void on_buttonBox_accepted();
    void on_sbImgDPI_valueChanged(int dpi);
    void on_sbImgInterval_valueChanged(double value);
    void on_sbMaxPower_editingFinished();
    void on_sbMinPower_editingFinished();
    void on_sbMaxPower_L2_editingFinished();
    void on_sbMinPower_L2_editingFinished();
    void on_cbImgMode_currentIndexChanged(int mode);
    void on_sbKerf_valueChanged(double value);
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
    void on_pbResetToDefault_clicked();
    void on_pbMakeDefault_clicked();
    void on_pbMakeDefaultForAll_clicked();
    void on_sbLinesPerInch_valueChanged(double value);
    void on_sbInterval_valueChanged(double value);
    void on_cbLeadIn_clicked();
    void on_cbLeadOut_clicked();
    void on_lwPalette_currentRowChanged(int row);
    void on_sbRampLength_valueChanged(double value);
    void on_grp_Tabs_clicked(bool on);
    // Tabs and their live preview (CutSettingEditTabs.cpp).
    void UpdateTabsUI();
    void TabsTypeChanged();
    void TabGenChanged(bool enabled, bool manual, bool reset);
    void TabGenChanged(bool enabled, bool manual);
    void TabsUpdateLimits();
    bool ClearTabs();
    void on_rbTabsAuto_clicked(bool checked);
    void on_rbTabsManual_clicked(bool checked);
    void on_rbTabUseSpacing_clicked();
    void on_rbTabUseCount_clicked();
    void on_cbSkipInner_clicked();
    void on_sbTabSize_valueChanged(double value);
    void on_sbTabSpacing_valueChanged(double value);
    void on_sbTabCount_valueChanged(int value);
    void on_sbTabCountMax_valueChanged(int value);
    void on_cbTabsLimitMax_clicked(bool on);
    void on_pbClearAllTabs_clicked();
    // Scan pattern, dither sample and overscan distance (CutSettingEditPreviews.cpp).
    void UpdateScanPattern(bool image, bool offset);
    void on_cbImgBiDir_clicked();
    void on_sbImgAngle_valueChanged(int value);
    void on_sbAngle_valueChanged(int value);
    void on_cbBiDirectional_clicked();
    void on_cbCrossHatch_clicked();
    void on_sbOverscan_valueChanged(double value);
    void on_sbOverscan_Image_valueChanged(double value);
    void on_sbSpeed_valueChanged(double value);
    void on_sbHalftoneCells_valueChanged(double value);
    void on_sbHalftoneAngle_valueChanged(double value);
    void on_cbDefaultSpeed_stateChanged(int state);
    void on_cbDefaultPower_stateChanged(int state);
    void on_cbDefaultPower_L2_stateChanged(int state);
    void on_cbOverrideFrequency_stateChanged(int state);
    void on_cbOverrideFrequency_Scan_stateChanged(int state);
    void on_cbOverrideFrequency_Img_stateChanged(int state);
    void on_cbFloodFill_stateChanged(int state);
    void on_cbDotSizeCorrection_Img_stateChanged(int state);
    void on_pbUnlink_clicked();
    void on_tabCuts_currentChanged(int index);
    void on_tabMoved(int from, int to);
    void on_btnAddSubLayer_clicked();
    void on_btnRemoveSubLayer_clicked();
    void on_btnCloneSubLayer_clicked();
    void on_txtSubLayerName_textChanged(const QString& text);
    void on_cbSubOutput_toggled(bool on);
    void on_rbLaser1_stateChanged(int state);
    void on_rbLaser2_stateChanged(int state);

private:
    // Filling the form from the working copy (CutSettingEditFill.cpp).
    void fillForm();
    void fillLink();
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
    void applyExclusiveOption(bool on, const std::array<QWidget*, 2>& own, class QCheckBox* other,
                              const std::array<QWidget*, 2>& othersBoxes);
    void applyLeadRule();
    void setLocked(bool locked);

    // Committing the form into the working copy and the edited list
    // (CutSettingEditCommit.cpp).
    void commitForm();
    void commitPowerAndSpeed(SubLayer& set);
    void commitPasses(SubLayer& set);
    void commitOptions(SubLayer& set);
    void commitScan(SubLayer& set);

    // Sub-layer tabs (CutSettingEditSubLayers.cpp).
    void rebuildTabs(int requestedIndex);
    QString tabText(int position, const SubLayer& set) const;
    QIcon typeIcon(int type) const;
    void applyEnableRule();
    void colourTab(int index, bool enabled);
    SubLayer defaultSubLayer() const;

    // Previews (CutSettingEditPreviews.cpp).
    void updateTabPreview();
    void updateOverscanLabels();
    void redrawDitherPreview();
    void redrawShownPattern(int type);

    // Layers, defaults and questions.
    void loadLayerIntoWorking(const CutSetting& layer);
    void fillPalette();
    bool isLinked();
    bool isImageLayer() const;
    CutSettingList* defaultList(UserDevice* device) const;
    int colourIndex() const;
    bool ask(QuestionKind kind, const QString& title, const QString& text);
    bool beginnerMode() const;
    bool hasSecondLaser() const;
    bool secondLaserUsable() const;
    bool deviceFlag(const QString& key) const;
    void commitMinMax(QDoubleSpinBox* changed, QDoubleSpinBox* other, bool changedIsMax);

    // Value boxes remember what the fill showed; committing reads a box back
    // only when the user changed it, so ranges and rounding never alter a
    // stored value the user did not touch.
    void showValue(QDoubleSpinBox* box, double value);
    void showValue(QSpinBox* box, int value);
    static bool userChanged(const QObject* control, double value);
    static constexpr const char* shownValueProperty = "shownValue";
    void take(const QDoubleSpinBox* box, float& field, double factor = 1.0) const;
    void take(const QSpinBox* box, int& field) const;
    void take(const QSpinBox* box, float& field) const;

    double distanceFactor() const;
    double intervalFactor() const;
    double speedFactor() const;
    void setInterval(double mm);
    void setImageIntervalFromDpi(int dpi);

    std::unique_ptr<Ui::CutSettingEdit> ui;
    // The control display units, in which lengths and speeds show.
    const DisplayUnits& units;
    CutSettingTabPreview tabPreview;
    // The form's updating flag, which the tab slots share.
    bool& updating;
    FormControlRemover remover;
    QList<CutSetting> edited;
    QList<CutSetting*> live;
    int row = 0;
    int subIndex = 0;
    CutSetting working;
    Protocol* driver = nullptr;
    bool standAlone = false;
    bool rebuildingTabs = false;
    bool tabMovedFlag = false;
    bool heightsMeasured = false;
    QList<QWidget*> lockable;
    std::array<QIcon, 3> typeIcons;
    std::array<QString, 3> groupTooltips;
    std::array<int, 3> typePaneHeights{};
    QImage ditherSource;
};
