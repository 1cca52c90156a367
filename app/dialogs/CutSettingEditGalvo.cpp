#include "dialogs/CutSettingEditGalvo.h"
#include "dialogs/ScanPatternPreview.h"

#include "ui_CutSettingEditGalvo.h"

#include "device/UserDevice.h"
#include "dialogs/CutSettingPictures.h"
#include "dialogs/CutSettingFormRules.h"
#include "image/DitherMode.h"
#include "laser/framework/Protocol.h"
#include "theme/Core_Theme.h"

#include <QKeyEvent>

CutSettingEditGalvo::CutSettingEditGalvo(const CutSettingEditorScope& scope, QWidget* parent)
    : CutSettingEditorBase(scope, parent)
    , ui(std::make_unique<Ui::CutSettingEditGalvo>())
{
    ui->setupUi(this);
    scanPatterns = new ScanPatternPreview(*this, {ui->cbBiDirectional, ui->sbAngle, ui->lblScanVecPattern},
                                          ui->cbCrossHatch, {ui->cbImgBiDir, ui->sbImgAngle, ui->lblScanImgPattern},
                                          [this](ScanPatternStyle& style) {
                                              style.background = palette().button().color();
                                              style.darkTheme = appTheme().colorScheme() == 1;
                                          });
    setForm(editorFormOf(*ui), tabControlsOf(*ui),
            {ui->swTypePane, ui->sbSpeed, ui->sbMaxPower, ui->sbMinPower, ui->cbCutMode, ui->sbFrequency,
             ui->sbQPulseWidth, ui->pbEditTiming, ui->tabCuts, ui->btnAddSubLayer, ui->btnCloneSubLayer,
             ui->btnRemoveSubLayer, ui->lblSubLayerName, ui->txtSubLayerName, ui->cbSubOutput});
    if (beginnerMode())
        setWindowTitle(QStringLiteral("%1 (%2)").arg(windowTitle(), tr("Beginner Mode")));
    typeIcons = {QIcon(QStringLiteral(":/res/icons/type_cut.png")), QIcon(QStringLiteral(":/res/icons/type_fill.png")),
                 QIcon(QStringLiteral(":/res/icons/type_offset_fill.png")), QIcon(),
                 QIcon(QStringLiteral(":/res/icons/type_image.png"))};
    // Dot mode is the gantry editor's alone.
    {
        const QSignalBlocker blocker(ui->cbImgMode);
        ui->cbImgMode->removeItem(Dither_DotMode);
    }
    for (int mode = 0; mode < ui->cbImgMode->count(); ++mode)
        ui->cbImgMode->setItemData(mode, ditherModeHelpText(mode), Qt::ToolTipRole);
    ui->swTypePane->setCurrentIndex(0);
}

CutSettingEditGalvo::~CutSettingEditGalvo() = default;

QString CutSettingEditGalvo::docsKey() const
{
    return QStringLiteral("CutSettingsGalvo");
}

bool CutSettingEditGalvo::labelsTab(int type) const
{
    return (type >= CutType_Cut && type <= CutType_Offset) || type == CutType_Image;
}

QColor CutSettingEditGalvo::disabledTabColour() const
{
    return QColor(Qt::gray);
}

// Removing needs a second sub-layer and one besides the current that still outputs.
bool CutSettingEditGalvo::removeAllowed(int current) const
{
    if (working.subLayers.size() < 2)
        return false;
    for (int i = 0; i < working.subLayers.size(); ++i) {
        if (i != current && working.subLayers.at(i).suboutput)
            return true;
    }
    return false;
}

bool CutSettingEditGalvo::tabsMovable() const
{
    return !isImageLayer();
}

void CutSettingEditGalvo::on_buttonBox_accepted()
{
    commitForm();
}

void CutSettingEditGalvo::on_cbCutMode_currentIndexChanged(int type)
{
    if (updating || type < CutType_Cut || type > CutType_Offset || isImageLayer())
        return;
    if (subIndex < 0 || subIndex >= working.subLayers.size())
        subIndex = 0;
    working.subLayers[subIndex].type = type;
    selectTypePage(type);
    if (type != CutType_Cut)
        scanPatterns->redraw(false, type == CutType_Offset);
    ui->tabCuts->setTabText(subIndex, tabText(subIndex, working.subLayers.at(subIndex)));
    ui->tabCuts->setTabIcon(subIndex, typeIcon(type));
    updateTabPreview();
}

// ---- Pictures ----

void CutSettingEditGalvo::redrawDitherPreview()
{
    if (ditherSource.isNull())
        ditherSource = ditherSampleSource(devicePixelRatioF());
    const int mode = ui->cbImgMode->currentIndex() >= 0 ? ui->cbImgMode->currentIndex() : working.ditherMode;
    DitherSampleStyle style;
    style.mode = mode;
    style.halftoneCells = ui->sbHalftoneCells->value();
    style.halftoneAngle = ui->sbHalftoneAngle->value();
    style.sliceIsBlack = true;
    QPixmap sample = QPixmap::fromImage(ditherSample(ditherSource, style));
    sample.setDevicePixelRatio(devicePixelRatioF());
    ui->lblDitherDesc->setText(ditherModeHelpText(mode));
    ui->lblDitherPreview->setPixmap(sample);
    const bool grouping = mode != Dither_Grayscale && mode != Dither_DotMode;
    for (QWidget* widget : {static_cast<QWidget*>(ui->rbMergeAll_Image), static_cast<QWidget*>(ui->rbMergeGroups_Image),
                            static_cast<QWidget*>(ui->rbIndependent_Image)})
        widget->setEnabled(grouping);
    const bool resampled = !ui->cbPassThrough->isChecked();
    const bool halftone = mode == Dither_Halftone && resampled;
    const bool dots = mode == Dither_DotMode && resampled;
    const bool sliced = mode == Dither_3DSlice && resampled;
    ui->swHalftoneOrDot->setCurrentIndex(dots ? 1 : sliced ? 2 : 0);
    for (QWidget* widget : {static_cast<QWidget*>(ui->lblHalftoneCells), static_cast<QWidget*>(ui->sbHalftoneCells),
                            static_cast<QWidget*>(ui->lblHalftoneAngle), static_cast<QWidget*>(ui->sbHalftoneAngle)})
        widget->setEnabled(halftone);
    for (QWidget* widget : {static_cast<QWidget*>(ui->lblMinDotDelay), static_cast<QWidget*>(ui->lblMaxDotDelay),
                            static_cast<QWidget*>(ui->sbMinDotDelay), static_cast<QWidget*>(ui->sbMaxDotDelay)})
        widget->setEnabled(dots);
    ui->lblAnglePerPass_Img->setEnabled(sliced);
    ui->sbAnglePerPass_Img->setEnabled(sliced);
}

void CutSettingEditGalvo::on_sbHalftoneCells_valueChanged(double)
{
    redrawDitherPreview();
}

void CutSettingEditGalvo::on_sbHalftoneAngle_valueChanged(double)
{
    redrawDitherPreview();
}

// ---- Enable rules ----

void CutSettingEditGalvo::on_cbImgMode_currentIndexChanged(int mode)
{
    applyDitherModeRules(mode);
}

void CutSettingEditGalvo::applyDitherModeRules(int mode)
{
    ui->cbImgMode->setToolTip(ditherModeHelpText(mode));
    redrawDitherPreview();
    ui->cbEnableCleanUpPass->setVisible(mode == Dither_3DSlice);
    ui->lblRampLength_Image->setEnabled(mode == Dither_Threshold);
    ui->sbRampLength_Image->setEnabled(mode == Dither_Threshold);
    if (driver && !driver->SupportsMinPower()) {
        const bool ownMinimum = mode == Dither_Grayscale || mode == Dither_DotMode;
        ui->lblMinPower->setEnabled(ownMinimum);
        ui->sbMinPower->setEnabled(ownMinimum);
        applyCleanupRule();
    }
}

void CutSettingEditGalvo::on_cbPassThrough_clicked(bool on)
{
    applyPassThroughRule(on);
}

void CutSettingEditGalvo::applyPassThroughRule(bool on)
{
    ::applyPassThroughRule(*ui, on);
}

void CutSettingEditGalvo::on_cbPerforationMode_clicked(bool on)
{
    ui->sbPerfCut->setEnabled(on);
    ui->sbPerfSkip->setEnabled(on);
}

void CutSettingEditGalvo::on_cbFloodFill_stateChanged(int state)
{
    for (QWidget* widget : {static_cast<QWidget*>(ui->rbIndependent), static_cast<QWidget*>(ui->rbMergeGroups),
                            static_cast<QWidget*>(ui->rbMergeAll)})
        widget->setEnabled(state != Qt::Checked);
}

void CutSettingEditGalvo::applyWobbleRule(bool on)
{
    for (QWidget* widget : {static_cast<QWidget*>(ui->sbWobbleStep), static_cast<QWidget*>(ui->sbWobbleSize),
                            static_cast<QWidget*>(ui->sbWobbleStep_Scan), static_cast<QWidget*>(ui->sbWobbleSize_Scan)})
        widget->setEnabled(on);
}

void CutSettingEditGalvo::on_cbWobble_stateChanged(int state)
{
    applyWobbleRule(state == Qt::Checked);
}

void CutSettingEditGalvo::on_cbWobble_Scan_stateChanged(int state)
{
    applyWobbleRule(state == Qt::Checked);
}

// ---- Timings ----

void CutSettingEditGalvo::on_pbEditTiming_clicked()
{
    if (ui->swTypePane->currentIndex() == 3) {
        selectTypePage(shownSubLayer().type);
        return;
    }
    ui->pbEditTiming->setText(tr("Hide Timings"));
    ui->swTypePane->setCurrentIndex(3);
}

void CutSettingEditGalvo::on_cbOverrideTiming_stateChanged(int)
{
    timingOverrideToggled = true;
    fillTimings();
    timingOverrideToggled = false;
}

// ---- Clean-up pass ----

void CutSettingEditGalvo::on_cbEnableCleanUpPass_clicked()
{
    applyCleanupRule();
}

// A 3D slice with the clean-up pass gets one fill sub-layer that cleans
// up; switching the pass off only disables it, so its settings survive.
void CutSettingEditGalvo::applyCleanupRule()
{
    if (!isImageLayer())
        return;
    QList<SubLayer>& sets = working.subLayers;
    if (ui->cbImgMode->currentIndex() == Dither_3DSlice && ui->cbEnableCleanUpPass->isChecked()) {
        if (sets.size() < 2) {
            SubLayer cleanup;
            cleanup.subname = QStringLiteral("Cleanup");
            cleanup.type = CutType_Scan;
            cleanup.isCleanup = true;
            sets.append(cleanup);
        }
        sets[1].suboutput = true;
        if (sets[0].subname.isEmpty())
            sets[0].subname = QStringLiteral("3D Slice");
        ui->tabCuts->show();
        rebuildTabs(-1);
    } else if (sets.size() > 1 && sets.at(1).isCleanup) {
        sets[1].suboutput = false;
        ui->tabCuts->hide();
    }
}
