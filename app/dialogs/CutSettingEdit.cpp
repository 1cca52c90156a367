#include "dialogs/CutSettingEdit.h"

#include "ui_CutSettingEdit.h"

#include "AppStartupRecord.h"
#include "prefs/Preferences.h"
#include "base/DisplayUnits.h"
#include "base/LaserEvent.h"
#include "cutsettings/CutLibraryEntry.h"
#include "cutsettings/LayerTables.h"
#include "device/UserDevice.h"
#include "dialogs/CutSettingFormRules.h"
#include "image/DitherMode.h"
#include "laser/framework/DeviceSettingReads.h"
#include "laser/framework/Protocol.h"
#include "messages/MessageBoxes.h"
#include "theme/Core_Theme.h"

#include <QApplication>
#include <QKeyEvent>
#include <QStyle>

namespace {
// Dither modes whose dots a lens can resolve more finely.
constexpr int fineDpiLimit = 1000;
constexpr int dpiLimit = 600;

bool allowsFineDpi(int ditherMode)
{
    return ditherMode == Dither_Threshold || ditherMode == Dither_Newsprint || ditherMode == Dither_Halftone;
}
} // namespace

CutSettingEdit::CutSettingEdit(const CutSettingEditorScope& scope, QWidget* parent)
    : CutSettingEditorBase(scope, parent)
    , ui(std::make_unique<Ui::CutSettingEdit>())
    , remover(this)
{
    ui->setupUi(this);
    showScanPatterns();
    if (beginnerMode())
        setWindowTitle(QStringLiteral("%1 (%2)").arg(windowTitle(), tr("Beginner Mode")));
    groupTooltips = {ui->rbIndependent->toolTip(), ui->rbMergeGroups->toolTip(), ui->rbMergeAll->toolTip()};
    setForm(editorFormOf(*ui), tabControlsOf(*ui),
            {ui->swTypePane,      ui->rbLaser1,          ui->rbLaser2,
                ui->sbSpeed,         ui->cbDefaultSpeed,    ui->sbMaxPower,
                ui->sbMaxPower_L2,   ui->cbAirAssist,       ui->cbAutoAirAssist,
                ui->sbMinPower,      ui->sbMinPower_L2,     ui->cbAirAssistPowerOverride,
                ui->swPowerMode,     ui->cbCutMode,         ui->sbAirAssistPower,
                ui->tabCuts,         ui->btnAddSubLayer,    ui->btnCloneSubLayer,
                ui->btnRemoveSubLayer, ui->lblSubLayerName, ui->txtSubLayerName,
                ui->cbSubOutput,     ui->sbPulseFrequency,  ui->sbQPulseWidth});
    typeIcons = {QIcon(QStringLiteral(":/res/icons/type_cut.png")), QIcon(QStringLiteral(":/res/icons/type_fill.png")),
                 QIcon(QStringLiteral(":/res/icons/type_offset_fill.png"))};
    for (int mode = 0; mode < ui->cbImgMode->count(); ++mode)
        ui->cbImgMode->setItemData(mode, ditherModeHelpText(mode), Qt::ToolTipRole);
    layout()->setSizeConstraint(QLayout::SetFixedSize);
    adjustSize();
}

CutSettingEdit::~CutSettingEdit() = default;

// ---- Dialog ----

void CutSettingEdit::done(int result)
{
    if (result != Accepted || !isImageLayer()) {
        CutSettingEditorBase::done(result);
        return;
    }
    const int dpi = ui->sbImgDPI->value();
    const int limit = beginnerMode() || !allowsFineDpi(ui->cbImgMode->currentIndex()) ? dpiLimit : fineDpiLimit;
    if (dpi > limit
        && !ask(QuestionKind::Warning, tr("Setting sanity check"),
                tr("Your DPI setting is over %1, and very few lasers are physically capable of this.\n"
                   "500 DPI is the highest most CO2 lasers are able to achieve without customized lenses.\n"
                   "Did you intend to set it this high?")
                    .arg(limit)))
        return;
    CutSettingEditorBase::done(result);
}

QString CutSettingEdit::docsKey() const
{
    return QStringLiteral("CutSettings");
}

// A second laser the layer can choose: the driver drives two and they are not
// switched as one.
bool CutSettingEdit::hasSecondLaser() const
{
    return driver && driver->GetLaserCount() > 1 && driver->GetLaserOutputMask() != 1;
}

bool CutSettingEdit::secondLaserUsable() const
{
    return driver && driver->GetLaserCount() > 1 && driver->GetLaserOutputMask() > 1;
}

// ---- Value boxes ----

// ---- Coupled boxes ----

void CutSettingEdit::on_sbMaxPower_L2_editingFinished()
{
    if (!updating)
        commitMinMax(ui->sbMaxPower_L2, ui->sbMinPower_L2, true);
}

void CutSettingEdit::on_sbMinPower_L2_editingFinished()
{
    if (!updating)
        commitMinMax(ui->sbMinPower_L2, ui->sbMaxPower_L2, false);
}

// ---- Direction labels ----

namespace {
QString zDirectionText(double value)
{
    if (value < 0)
        return QCoreApplication::translate("CutSettingEdit", "Out", "Z axis (vertical) offset is out of material");
    if (value > 0)
        return QCoreApplication::translate("CutSettingEdit", "In", "Z axis (vertical) offset is into material");
    return QCoreApplication::translate("CutSettingEdit", "(none)", "no Z offset");
}
} // namespace

void CutSettingEdit::on_sbZOffset_valueChanged(double value)
{
    ui->lblZOffsetDir->setText(zDirectionText(value));
}

void CutSettingEdit::on_sbZOffset_Scan_valueChanged(double value)
{
    ui->lblScanZOffsetDir->setText(zDirectionText(value));
}

void CutSettingEdit::on_sbZOffset_Img_valueChanged(double value)
{
    ui->lblImgZOffsetDir->setText(zDirectionText(value));
}

void CutSettingEdit::on_sbZPassStep_valueChanged(double value)
{
    ui->lblZStepDir->setText(zDirectionText(value));
}

void CutSettingEdit::on_sbZPassStep_Scan_valueChanged(double value)
{
    ui->lblScanZStepDir->setText(zDirectionText(value));
}

// ---- Enable rules of single controls ----

void CutSettingEdit::on_cbOverscan_clicked(bool on)
{
    ui->sbOverscan->setEnabled(on);
    updateOverscanLabels();
}

void CutSettingEdit::on_cbOverscan_Image_clicked(bool on)
{
    ui->sbOverscan_Image->setEnabled(on);
    updateOverscanLabels();
}

// Dot mode and perforation exclude each other; each enables its own boxes.
void CutSettingEdit::applyExclusiveOption(bool on, const std::array<QWidget*, 2>& own, QCheckBox* other,
                                          const std::array<QWidget*, 2>& othersBoxes)
{
    for (QWidget* widget : own)
        widget->setEnabled(on);
    if (!on)
        return;
    other->setChecked(false);
    for (QWidget* widget : othersBoxes)
        widget->setEnabled(false);
}

void CutSettingEdit::on_cbPerforationMode_clicked(bool on)
{
    applyExclusiveOption(on, {ui->sbPerfCut, ui->sbPerfSkip}, ui->cbDotMode, {ui->sbDotTime, ui->sbDotSpacing});
}

void CutSettingEdit::on_cbDotMode_clicked(bool on)
{
    applyExclusiveOption(on, {ui->sbDotTime, ui->sbDotSpacing}, ui->cbPerforationMode, {ui->sbPerfCut, ui->sbPerfSkip});
}

void CutSettingEdit::on_cbAirAssistPowerOverride_stateChanged(int state)
{
    ui->lblAirAssistPower->setEnabled(state == Qt::Checked);
    ui->sbAirAssistPower->setEnabled(state == Qt::Checked);
}

void CutSettingEdit::on_cbAirAssist_stateChanged(int state)
{
    const bool on = state == Qt::Checked;
    ui->cbAutoAirAssist->setEnabled(on);
    ui->cbAirAssistPowerOverride->setEnabled(on);
    const bool power = on && ui->cbAirAssistPowerOverride->isChecked();
    ui->lblAirAssistPower->setEnabled(power);
    ui->sbAirAssistPower->setEnabled(power);
}

void CutSettingEdit::on_cbLeadIn_clicked()
{
    applyLeadRule();
}

void CutSettingEdit::on_cbLeadOut_clicked()
{
    applyLeadRule();
}

void CutSettingEdit::applyLeadRule()
{
    const bool on = ui->cbLeadIn->isChecked() || ui->cbLeadOut->isChecked();
    for (QWidget* widget : {static_cast<QWidget*>(ui->sbLeadAngle), static_cast<QWidget*>(ui->sbLeadLength),
                            static_cast<QWidget*>(ui->rbLeadArc), static_cast<QWidget*>(ui->rbLeadLine)})
        widget->setEnabled(on);
}

void CutSettingEdit::on_cbDefaultSpeed_stateChanged(int state)
{
    if (driver && driver->SupportsDefaultSpeed())
        ui->sbSpeed->setEnabled(state != Qt::Checked);
}

void CutSettingEdit::on_cbDefaultPower_stateChanged(int state)
{
    if (!driver || !driver->SupportsDefaultPower())
        return;
    ui->sbMinPower->setEnabled(state != Qt::Checked);
    ui->sbMaxPower->setEnabled(state != Qt::Checked);
}

void CutSettingEdit::on_cbDefaultPower_L2_stateChanged(int state)
{
    if (!driver || !driver->SupportsDefaultPower())
        return;
    ui->sbMinPower_L2->setEnabled(state != Qt::Checked);
    ui->sbMaxPower_L2->setEnabled(state != Qt::Checked);
}

void CutSettingEdit::on_cbOverrideFrequency_stateChanged(int state)
{
    ui->sbFrequency->setEnabled(state == Qt::Checked);
}

void CutSettingEdit::on_cbOverrideFrequency_Scan_stateChanged(int state)
{
    ui->sbFrequency_Scan->setEnabled(state == Qt::Checked);
}

void CutSettingEdit::on_cbOverrideFrequency_Img_stateChanged(int state)
{
    ui->sbFrequency_Img->setEnabled(state == Qt::Checked);
}

void CutSettingEdit::on_cbFloodFill_stateChanged(int state)
{
    applyFloodFillRule(state == Qt::Checked);
}

void CutSettingEdit::applyFloodFillRule(bool floodFill)
{
    const std::array<QRadioButton*, 3> buttons = {ui->rbIndependent, ui->rbMergeGroups, ui->rbMergeAll};
    for (size_t i = 0; i < buttons.size(); ++i) {
        buttons[i]->setEnabled(!floodFill);
        buttons[i]->setToolTip(floodFill ? tr("To change fill grouping, disable Flood Fill in the Advanced tab")
                                         : groupTooltips[i]);
    }
}

void CutSettingEdit::on_cbDotSizeCorrection_Img_stateChanged(int state)
{
    ui->sbDotSize_Img->setEnabled(state == Qt::Checked);
}

void CutSettingEdit::on_cbCutThroughStart_clicked(bool on)
{
    applyCutThroughRule(on, ui->label_startPause, ui->sbStartPause);
}

void CutSettingEdit::on_cbCutThroughEnd_clicked(bool on)
{
    applyCutThroughRule(on, ui->label_endPause, ui->sbEndPause);
}

// Without pauses of their own the pause boxes serve cut-through only; the
// power box serves either end.
void CutSettingEdit::applyCutThroughRule(bool on, QWidget* pauseLabel, QWidget* pauseBox)
{
    if (driver && driver->SupportsCutThrough() && !driver->SupportsStartEndPause()) {
        pauseLabel->setEnabled(on);
        pauseBox->setEnabled(on);
    }
    const bool power = ui->cbCutThroughStart->isChecked() || ui->cbCutThroughEnd->isChecked();
    ui->label_throughPower->setEnabled(power);
    ui->sbThroughPower->setEnabled(power);
}

void CutSettingEdit::applyCutThroughRules()
{
    on_cbCutThroughStart_clicked(ui->cbCutThroughStart->isChecked());
    on_cbCutThroughEnd_clicked(ui->cbCutThroughEnd->isChecked());
}

void CutSettingEdit::on_cbImgMode_currentIndexChanged(int mode)
{
    applyDitherModeRules(mode);
}

void CutSettingEdit::applyDitherModeRules(int mode)
{
    ui->cbImgMode->setToolTip(ditherModeHelpText(mode));
    redrawDitherPreview();
    const bool threshold = mode == Dither_Threshold;
    ui->lblRampLength_Image->setEnabled(threshold && !ui->cbPassThrough->isChecked());
    ui->sbRampLength_Image->setEnabled(threshold && !ui->cbPassThrough->isChecked());
    if (driver && !driver->SupportsMinPower()) {
        const bool grayscale = mode == Dither_Grayscale;
        ui->lblMinPower->setEnabled(grayscale);
        ui->sbMinPower->setEnabled(grayscale);
    }
}

void CutSettingEdit::on_cbPassThrough_clicked(bool on)
{
    applyPassThroughRule(on);
}

void CutSettingEdit::applyPassThroughRule(bool on)
{
    ::applyPassThroughRule(*ui, on);
}

// ---- Lasers ----

void CutSettingEdit::on_rbLaser1_stateChanged(int state)
{
    if (!deviceFlag(QStringLiteral("Laser2Enabled")))
        return;
    if (state == Qt::Checked && deviceFlag(QStringLiteral("Laser2_OnlyOneAtOnce")))
        ui->rbLaser2->setChecked(false);
    updateFiberControls();
}

void CutSettingEdit::on_rbLaser2_stateChanged(int state)
{
    if (!deviceFlag(QStringLiteral("Laser2Enabled")))
        return;
    if (state == Qt::Checked && deviceFlag(QStringLiteral("Laser2_OnlyOneAtOnce")))
        ui->rbLaser1->setChecked(false);
    updateFiberControls();
}

void CutSettingEdit::updateFiberControls()
{
    const bool fiber = deviceFlag(ui->rbLaser1->isChecked() ? QStringLiteral("Laser1IsFiber")
                                                              : QStringLiteral("Laser2IsFiber"));
    for (QWidget* widget : {static_cast<QWidget*>(ui->sbFiberPulseWidth), static_cast<QWidget*>(ui->lblFiberPulseWidth),
                            static_cast<QWidget*>(ui->lblFiberPulseWidthUnits),
                            static_cast<QWidget*>(ui->sbFiberPulseWidth_Img),
                            static_cast<QWidget*>(ui->lblFiberPulseWidth_Img),
                            static_cast<QWidget*>(ui->lblFiberPulseWidthUnits_Img),
                            static_cast<QWidget*>(ui->sbFiberPulseWidth_Scan),
                            static_cast<QWidget*>(ui->lblFiberPulseWidth_Scan),
                            static_cast<QWidget*>(ui->lblFiberPulseWidthUnits_Scan)})
        remover.keep(widget, fiber);
}

// ---- Link ----

// ---- Switching layers ----

// ---- Defaults ----


bool CutSettingEdit::labelsTab(int type) const
{
    return type >= CutType_Cut && type <= CutType_Offset;
}

QColor CutSettingEdit::disabledTabColour() const
{
    return appTheme().workspaceColor(WorkspaceColorRole::CriticalFill);
}

void CutSettingEdit::on_cbCutMode_currentIndexChanged(int type)
{
    if (updating || type < CutType_Cut || type > CutType_Offset || isImageLayer())
        return;
    if (subIndex < 0 || subIndex >= working.subLayers.size())
        subIndex = 0;
    working.subLayers[subIndex].type = type;
    selectTypePage(type);
    ui->sbAngle->setEnabled(type != CutType_Offset);
    redrawShownPattern(type);
    updateOverscanLabels();
    ui->tabCuts->setTabText(subIndex, tabText(subIndex, working.subLayers.at(subIndex)));
    ui->tabCuts->setTabIcon(subIndex, typeIcon(type));
    updateTabPreview();
}
