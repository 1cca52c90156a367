// Filling the galvo editor's form from the working copy and choosing the type page.
#include "dialogs/CutSettingEditGalvo.h"
#include "dialogs/ScanPatternPreview.h"

#include "ui_CutSettingEditGalvo.h"

#include "base/DisplayUnits.h"
#include "dialogs/CutSettingFormRules.h"
#include "device/UserDevice.h"
#include "image/DitherMode.h"
#include "laser/framework/DeviceSettingReads.h"
#include "laser/framework/Protocol.h"
#include "laser/galvo/JczLayerLimits.h"
#include "widgets/UnitSpinBoxes.h"

namespace {
constexpr float fallbackMaxSpeed = 7000.0f;
constexpr float fallbackMinFrequency = 20.0f;
constexpr int fibreLaserType = 1; // the JCZ driver's default
constexpr float fallbackMaxFrequency = 80.0f;
constexpr double maxLinesPerInch = 25399.998046875;
// The galvo family's timing defaults, for a device record that lacks them.
constexpr int defaultTc = 100;
constexpr float defaultJumpSpeed = 4000.0f;
constexpr int defaultMinJumpDelay = 200;
constexpr int defaultMaxJumpDelay = 400;
constexpr float defaultJumpDistance = 10.0f;
constexpr int ezcad3LaserOffMinimum = -30000;

enum GalvoPage : int { LinePage = 0, FillPage = 1, ImagePage = 2, TimingPage = 3 };

const QJsonObject& noSettings()
{
    static const QJsonObject empty;
    return empty;
}
} // namespace

float CutSettingEditGalvo::maxSpeed() const
{
    const UserDevice* device = driver ? driver->attachedDevice() : nullptr;
    return device ? readSettingFloat(device->Settings, QStringLiteral("MaxSpeed"), fallbackMaxSpeed) : fallbackMaxSpeed;
}

void CutSettingEditGalvo::fillForm()
{
    if (updating)
        return;
    fillLink();
    setLocked(false);
    rebuildTabs(-1);
    subIndex = ui->tabCuts->currentIndex();
    if (subIndex < 0 || subIndex >= working.subLayers.size())
        subIndex = 0;
    // The shown speed is limited to the machine's; a commit stores the limit.
    SubLayer& stored = working.subLayers[subIndex];
    stored.speed = std::min(stored.speed, maxSpeed());
    const SubLayer shown = stored;

    const bool image = isImageLayer();
    for (QWidget* widget : {static_cast<QWidget*>(ui->lblCutMode), static_cast<QWidget*>(ui->cbCutMode),
                            static_cast<QWidget*>(ui->lblNumPasses_global),
                            static_cast<QWidget*>(ui->sbNumPasses_global)})
        widget->setVisible(!image);
    updating = true;

    fillHeader(shown);
    fillDriverControls(shown);
    fillLineValues(shown);
    fillCutMode(shown);
    if (ui->swTypePane->currentIndex() != TimingPage)
        selectTypePage(shown.type);
    fillScanValues(shown);
    fillImageValues(shown);
    if (shown.type == CutType_Image) {
        scanPatterns->redraw(true, false);
        applyDitherModeRules(working.ditherMode);
    } else if (shown.type == CutType_Scan || shown.type == CutType_Offset) {
        scanPatterns->redraw(false, shown.type == CutType_Offset);
    }
    ui->cbWobble->setChecked(shown.wobbleEnable);
    ui->cbWobble_Scan->setChecked(shown.wobbleEnable);
    for (QDoubleSpinBox* box : {ui->sbWobbleStep, ui->sbWobbleStep_Scan})
        showValue(box, shown.wobbleStep);
    for (QDoubleSpinBox* box : {ui->sbWobbleSize, ui->sbWobbleSize_Scan})
        showValue(box, shown.wobbleSize);
    applyWobbleRule(shown.wobbleEnable);
    TabsUpdateLimits();
    UpdateTabsUI();
    if (isLinked())
        setLocked(true);
    fillSubLayerControls(shown);
    showValue(ui->sbStartDelay, int(std::lround(shown.startDelay)));
    showValue(ui->sbEndDelay, int(std::lround(shown.endDelay)));
    updating = false;
    // After the flag: the clean-up pass may rebuild the sub-layer tabs.
    applyCleanupRule();
}

void CutSettingEditGalvo::fillHeader(const SubLayer& shown)
{
    const QColor colour = working.layer ? working.layer->color : QColor();
    ui->frColor->setStyleSheet(QString::asprintf("QFrame {background-color: #%02x%02x%02x}", colour.red(),
                                                 colour.green(), colour.blue()));
    ui->leLayerName->setText(working.name);
    showValue(ui->sbNumPasses_global, working.globalRepeat);

    ui->lblSpeed_Unit->setText(units.speedUnit);
    ui->sbSpeed->setValue(0);
    setupSpeedSpinBox(units, ui->sbSpeed, 0.1, maxSpeed(), 5, 1);
    if (units.mode != 4 && units.mode != 5) {
        ui->lblLineInterval->setText(tr("Line Interval (%1)").arg(units.unitAbbrev));
        ui->lblImgInterval->setText(tr("Line Interval (%1)").arg(units.unitAbbrev));
    }
    setupDistanceSpinBox(units, ui->sbInterval, 0.001, 100, 0.01, 4);
    setupDistanceSpinBox(units, ui->sbImgInterval, 0.001, 100, 0.01, 4);
    setSpinBoxRange(ui->sbLinesPerInch, 1, maxLinesPerInch, 20, 3);

    ui->lblKerf->setText(tr("Kerf offset (%1)").arg(units.unitAbbrev));
    setupDistanceSpinBox(units, ui->sbKerf, -5, 5, 0.025, 3);
    showValue(ui->sbKerf, shown.kerf * distanceFactor());
    on_sbKerf_valueChanged(ui->sbKerf->value());

    ui->sbSpeed->setEnabled(!shown.defaultSpeed);
    showValue(ui->sbSpeed, shown.speed * speedFactor());
    showValue(ui->sbMinPower, shown.minPower);
    showValue(ui->sbMaxPower, shown.maxPower);
    showValue(ui->sbNumPasses, shown.numPasses);
    showValue(ui->sbAnglePerPass, shown.anglePerPass);
    showValue(ui->sbAnglePerPass_Img, shown.anglePerPass);
}

void CutSettingEditGalvo::fillDriverControls(const SubLayer& shown)
{
    const UserDevice* device = driver ? driver->attachedDevice() : nullptr;
    const QJsonObject& settings = device ? device->Settings : noSettings();
    const bool frequency = driver && driver->SupportsFrequency(float(shown.frequency));
    for (QWidget* widget : {static_cast<QWidget*>(ui->sbFrequency), static_cast<QWidget*>(ui->lblFrequency),
                            static_cast<QWidget*>(ui->lblFrequency_Unit)})
        widget->setVisible(frequency);
    if (frequency) {
        // Not below what the board can pulse, whatever the device record says.
        const double stored = readSettingFloat(settings, QStringLiteral("Laser_MinFreq"), fallbackMinFrequency);
        const int laserType = int(readSettingFloat(settings, QStringLiteral("Laser_Type"), fibreLaserType));
        const double low = std::max(stored, galvoLowestFrequencyKHz(driver->GetDeviceName(), laserType, ui->sbFrequency->decimals()));
        const double high = readSettingFloat(settings, QStringLiteral("Laser_MaxFreq"), fallbackMaxFrequency);
        ui->sbFrequency->setRange(low, std::max(low, high));
        showValue(ui->sbFrequency, std::clamp(shown.frequency / 1000.0, low, std::max(low, high)));
    }

    const bool maxPower = !driver || driver->SupportsMaxPower();
    ui->sbMinPower->setEnabled(true);
    for (QWidget* widget : {static_cast<QWidget*>(ui->sbMaxPower), static_cast<QWidget*>(ui->lblMaxPower),
                            static_cast<QWidget*>(ui->lblMaxPower_Unit)})
        widget->setEnabled(maxPower);

    const bool pulse = driver && driver->SupportsPulseWidth();
    for (QWidget* widget : {static_cast<QWidget*>(ui->lblQPulseWidth), static_cast<QWidget*>(ui->sbQPulseWidth),
                            static_cast<QWidget*>(ui->lblQPulseUnit)})
        widget->setVisible(pulse);
    if (pulse) {
        const bool fine = driver->FinePulseWidth();
        ui->sbQPulseWidth->setDecimals(fine ? 2 : 0);
        ui->sbQPulseWidth->setMinimum(fine ? 0.05 : 1.0);
        showValue(ui->sbQPulseWidth, shown.QPulseWidth);
    }

    const bool second = driver && driver->SupportsSecondLaserPort() && driver->HasSecondLaserPort();
    ui->cbUseLaser2->setVisible(second);
    ui->cbUseLaser2->setChecked(second && shown.useAltSource);

    {
        const QSignalBlocker blocker(ui->cbOverrideTiming);
        ui->cbOverrideTiming->setChecked(shown.OverrideGalvoTimings);
    }
    fillTimings();
}

// The timing boxes show the sub-layer's own values under the override, else
// the device's defaults (after keeping what was typed so far).
void CutSettingEditGalvo::fillTimings()
{
    const bool override = ui->cbOverrideTiming->isChecked();
    const std::array<QWidget*, 8> boxes = {ui->sbLaserOnTC,   ui->sbLaserOffTC,   ui->sbEndTC,         ui->sbPolyTC,
                                           ui->sbJumpSpeed,   ui->sbMinJumpDelay, ui->sbMaxJumpDelay, ui->sbJumpDistLimit};
    for (QWidget* box : boxes)
        box->setEnabled(override);
    const bool ezcad3 = driver && driver->GetDeviceName() == QLatin1String("EZCad 3");
    ui->sbLaserOffTC->setMinimum(ezcad3 ? ezcad3LaserOffMinimum : 0);
    if (override) {
        const SubLayer& shown = shownSubLayer();
        showValue(ui->sbLaserOnTC, shown.LaserOn_TC);
        showValue(ui->sbLaserOffTC, shown.LaserOff_TC);
        showValue(ui->sbEndTC, shown.End_TC);
        showValue(ui->sbPolyTC, shown.Polygon_TC);
        showValue(ui->sbJumpSpeed, int(shown.JumpSpeed));
        showValue(ui->sbMinJumpDelay, shown.MinJumpDelay);
        showValue(ui->sbMaxJumpDelay, shown.MaxJumpDelay);
        showValue(ui->sbJumpDistLimit, shown.JumpDistLimit);
        return;
    }
    if (timingOverrideToggled)
        commitForm();
    const UserDevice* device = driver ? driver->attachedDevice() : nullptr;
    if (!device)
        return;
    const QJsonObject& settings = device->Settings;
    showValue(ui->sbLaserOnTC, readSettingInt(settings, QStringLiteral("Default_LaserOn_TC"), defaultTc));
    showValue(ui->sbLaserOffTC, readSettingInt(settings, QStringLiteral("Default_LaserOff_TC"), defaultTc));
    showValue(ui->sbEndTC, readSettingInt(settings, QStringLiteral("Default_End_TC"), defaultTc));
    showValue(ui->sbPolyTC, readSettingInt(settings, QStringLiteral("Default_Polygon_TC"), defaultTc));
    showValue(ui->sbMinJumpDelay, readSettingInt(settings, QStringLiteral("Default_MinJumpDelay"), defaultMinJumpDelay));
    showValue(ui->sbMaxJumpDelay, readSettingInt(settings, QStringLiteral("Default_MaxJumpDelay"), defaultMaxJumpDelay));
    showValue(ui->sbJumpSpeed, int(readSettingFloat(settings, QStringLiteral("Default_JumpSpeed"), defaultJumpSpeed)));
    showValue(ui->sbJumpDistLimit,
              readSettingFloat(settings, QStringLiteral("Default_MaxJumpDistance"), defaultJumpDistance));
}

void CutSettingEditGalvo::fillLineValues(const SubLayer& shown)
{
    const double distance = distanceFactor();
    setupDistanceSpinBox(units, ui->sbPerfCut, 0.01, 1000, 0.1, 2);
    setupDistanceSpinBox(units, ui->sbPerfSkip, 0.01, 1000, 0.1, 2);
    ui->lblTabSize->setText(tr("Tab Size (%1)").arg(units.unitAbbrev));
    setupDistanceSpinBox(units, ui->sbTabSize, 0.1, 100, 0.1, 2);
    ui->cbPerforationMode->setChecked(shown.perforate);
    showValue(ui->sbPerfCut, shown.perfLen * distance);
    showValue(ui->sbPerfSkip, shown.perfSkip * distance);
    on_cbPerforationMode_clicked(shown.perforate);
    int lines = 0;
    for (const SubLayer& set : std::as_const(working.subLayers))
        lines += set.type == CutType_Cut ? 1 : 0;
    ui->lblTabWarning->setVisible(lines >= 2);
    ui->grp_Tabs->setChecked(shown.tabsEnabled);
    fillTabValues();
}

void CutSettingEditGalvo::fillCutMode(const SubLayer& shown)
{
    fillCutModeList(ui->cbCutMode, shown.type);
    if (shown.type != CutType_Image)
        ui->cbAutoRotate->setChecked(shown.autoRotate);
    const bool hideMinimum = shown.type != CutType_Image && driver && !driver->SupportsMinPower();
    for (QWidget* widget : {static_cast<QWidget*>(ui->lblMinPower), static_cast<QWidget*>(ui->lblMinPower_Unit),
                            static_cast<QWidget*>(ui->sbMinPower)})
        widget->setVisible(!hideMinimum);
    ui->cbOutput->setVisible(!hideOutputAndDefaults);
    ui->cbOutput->setChecked(working.doOutput);
    for (QWidget* widget : {ui->pbResetToDefault, ui->pbMakeDefault, ui->pbMakeDefaultForAll})
        widget->setVisible(!hideOutputAndDefaults);
}

void CutSettingEditGalvo::fillScanValues(const SubLayer& shown)
{
    ui->cbBiDirectional->setChecked(shown.bidir);
    ui->cbCrossHatch->setChecked(shown.crossHatch);
    ui->cbFloodFill->setChecked(shown.floodFill);
    const bool grouping = !shown.floodFill && shown.type != CutType_Offset;
    for (QRadioButton* button : {ui->rbIndependent, ui->rbMergeGroups, ui->rbMergeAll})
        button->setEnabled(grouping);
    checkGrouping(*ui, shown.scanOpt);
    const bool beginner = beginnerMode();
    for (QWidget* widget :
         {static_cast<QWidget*>(ui->label_9), static_cast<QWidget*>(ui->rbIndependent),
          static_cast<QWidget*>(ui->rbMergeGroups), static_cast<QWidget*>(ui->rbMergeAll),
          static_cast<QWidget*>(ui->cbBiDirectional), static_cast<QWidget*>(ui->cbCrossHatch),
          static_cast<QWidget*>(ui->cbFloodFill), static_cast<QWidget*>(ui->sbAngle), static_cast<QWidget*>(ui->sbImgAngle),
          static_cast<QWidget*>(ui->lblScanAngle), static_cast<QWidget*>(ui->lblScanAngle_Img),
          static_cast<QWidget*>(ui->lblRampLength_Image), static_cast<QWidget*>(ui->sbRampLength_Image)})
        widget->setVisible(!beginner);
    showCleanupLayout(shown.isCleanup);

    showSpacingAndRamp(*ui, shown);
    showValue(ui->sbNumPasses_Scan, shown.numPasses);
}

// A clean-up sub-layer shows only what cleaning uses, under its own texts;
// an ordinary fill shown later gets everything back.
void CutSettingEditGalvo::showCleanupLayout(bool cleanup)
{
    if (!cleanup && !beginnerMode())
        ui->label_9->show();
    for (QWidget* widget :
         {static_cast<QWidget*>(ui->lblAnglePerPass), static_cast<QWidget*>(ui->lineCutAfter),
          static_cast<QWidget*>(ui->lblRampLength), static_cast<QWidget*>(ui->sbRampLength),
          static_cast<QWidget*>(ui->cbRampOuter), static_cast<QWidget*>(ui->cbWobble_Scan),
          static_cast<QWidget*>(ui->sbWobbleSize_Scan), static_cast<QWidget*>(ui->sbWobbleStep_Scan),
          static_cast<QWidget*>(ui->lblWobbleSize_Scan), static_cast<QWidget*>(ui->lblWobbleStep_Scan),
          static_cast<QWidget*>(ui->cbEnableDotWidthAdjust_Scan), static_cast<QWidget*>(ui->sbDotWidth_Scan),
          static_cast<QWidget*>(ui->lblDotWidth_Scan)})
        widget->setVisible(!cleanup);
    if (cleanup) {
        for (QWidget* widget : {static_cast<QWidget*>(ui->label_9), static_cast<QWidget*>(ui->rbIndependent),
                                static_cast<QWidget*>(ui->rbMergeGroups), static_cast<QWidget*>(ui->rbMergeAll)})
            widget->hide();
        ui->cbFloodFill->setText(tr("Clean whole image"));
        ui->cbFloodFill->setToolTip(tr("When enabled, cleans the entire image instead of just the recent passes"));
        ui->lblNumPasses_Scan->setText(tr("Clean after # passes"));
    } else {
        ui->cbFloodFill->setText(tr("Flood Fill"));
        ui->cbFloodFill->setToolTip(tr("Useful when scanning at lower speeds - avoids long traversals over empty space"));
        ui->lblNumPasses_Scan->setText(tr("Number of Passes"));
    }
}

void CutSettingEditGalvo::fillImageValues(const SubLayer& shown)
{
    ui->cbNegative->setChecked(working.negative);
    ui->cbPassThrough->setChecked(working.passThrough);
    // A mode this editor does not offer shows no item and stays stored.
    const int mode = working.ditherMode >= 0 && working.ditherMode < ui->cbImgMode->count() ? working.ditherMode : -1;
    ui->cbImgMode->setCurrentIndex(mode);
    ui->cbImgMode->setProperty(shownValueProperty, double(ui->cbImgMode->currentIndex()));
    ui->cbEnableCleanUpPass->setChecked(working.cleanupPass);
    const int dpi = int(std::lround(working.dpi));
    showValue(ui->sbImgDPI, dpi);
    if (dpi > 0)
        showValue(ui->sbImgInterval, 25.4 / dpi * intervalFactor());
    for (QCheckBox* box : {ui->cbEnableDotWidthAdjust_Scan, ui->cbEnableDotWidthAdjust_Image})
        box->setChecked(shown.useDotCorrection);
    for (QDoubleSpinBox* box : {ui->sbDotWidth_Scan, ui->sbDotWidth_Image})
        showValue(box, shown.dotWidth);
    showValue(ui->sbImgAngle, int(std::lround(shown.angle)));
    ui->cbImgBiDir->setChecked(shown.bidir);
    showValue(ui->sbNumPasses_Image, shown.numPasses);
    showValue(ui->sbHalftoneCells, working.cellsPerInch);
    showValue(ui->sbHalftoneAngle, working.halftoneAngle);
    applyPassThroughRule(working.passThrough);
    showValue(ui->sbMinDotDelay, shown.startDelay);
    showValue(ui->sbMaxDotDelay, shown.endDelay);
}

void CutSettingEditGalvo::fillSubLayerControls(const SubLayer& shown)
{
    ui->txtSubLayerName->setText(shown.subname);
    ui->cbSubOutput->setChecked(shown.suboutput);
    ui->cbSubOutput->setToolTip(tr("Enable or disable this sublayer"));
    applyEnableRule();
    const int mainType = working.ConstParams().type;
    ui->cbSubOutput->setVisible(mainType != CutType_Image);
    const bool noSubLayers = mainType == CutType_Image || mainType == CutType_Tool;
    for (QWidget* widget : {static_cast<QWidget*>(ui->btnAddSubLayer), static_cast<QWidget*>(ui->btnRemoveSubLayer),
                            static_cast<QWidget*>(ui->btnCloneSubLayer), static_cast<QWidget*>(ui->txtSubLayerName),
                            static_cast<QWidget*>(ui->lblSubLayerName)})
        widget->setVisible(!noSubLayers);
    ui->tabCuts->setVisible(!noSubLayers || (mainType == CutType_Image && working.ditherMode == Dither_3DSlice));
}

void CutSettingEditGalvo::selectTypePage(int type)
{
    switch (type) {
    case CutType_Image:
        ui->swTypePane->setCurrentIndex(ImagePage);
        redrawDitherPreview();
        break;
    case CutType_Cut:
        ui->swTypePane->setCurrentIndex(LinePage);
        break;
    case CutType_Scan:
    case CutType_Offset: {
        ui->swTypePane->setCurrentIndex(FillPage);
        const bool fill = type == CutType_Scan;
        for (QWidget* widget :
             {static_cast<QWidget*>(ui->rbMergeAll), static_cast<QWidget*>(ui->rbMergeGroups),
              static_cast<QWidget*>(ui->rbIndependent), static_cast<QWidget*>(ui->cbBiDirectional),
              static_cast<QWidget*>(ui->cbCrossHatch), static_cast<QWidget*>(ui->lblScanAngle),
              static_cast<QWidget*>(ui->sbAngle), static_cast<QWidget*>(ui->lblRampLength),
              static_cast<QWidget*>(ui->sbRampLength), static_cast<QWidget*>(ui->cbFloodFill),
              static_cast<QWidget*>(ui->lblAnglePerPass), static_cast<QWidget*>(ui->sbAnglePerPass),
              static_cast<QWidget*>(ui->cbAutoRotate), static_cast<QWidget*>(ui->cbEnableDotWidthAdjust_Scan),
              static_cast<QWidget*>(ui->sbDotWidth_Scan), static_cast<QWidget*>(ui->lblDotWidth_Scan)})
            widget->setEnabled(fill);
        ui->lineCutAfter->setEnabled(false);
        break;
    }
    default:
        return;
    }
    ui->pbEditTiming->setText(tr("Show Timings"));
}
