// Filling the editor's form from the working copy and choosing the type page.
#include "dialogs/CutSettingEdit.h"

#include "ui_CutSettingEdit.h"

#include "AppStartupRecord.h"
#include "base/DisplayUnits.h"
#include "dialogs/CutSettingFormRules.h"
#include "cutsettings/CutLibraryEntry.h"
#include "device/UserDevice.h"
#include "image/DitherMode.h"
#include "laser/dsp/Protocol_Ruida.h"
#include "laser/framework/Protocol.h"
#include "theme/ThemeStyleSheets.h"
#include "widgets/UnitSpinBoxes.h"

#include <QDebug>

namespace {
constexpr const char* vexlarPro = "Vexlar Pro";

enum TypePage : int { LinePage = 0, FillPage = 1, ImagePage = 2 };
} // namespace

void CutSettingEdit::fillForm()
{
    if (updating)
        return;
    fillLink();
    setLocked(false);
    rebuildTabs(-1);
    subIndex = ui->tabCuts->currentIndex();
    if (subIndex < 0 || subIndex >= working.subLayers.size())
        subIndex = 0;
    SubLayer shown = working.subLayers.at(subIndex);

    const bool noTabs = shown.type == CutType_Image || shown.type == CutType_Tool;
    for (QWidget* widget : {static_cast<QWidget*>(ui->btnAddSubLayer), static_cast<QWidget*>(ui->btnRemoveSubLayer),
                            static_cast<QWidget*>(ui->btnCloneSubLayer), static_cast<QWidget*>(ui->tabCuts),
                            static_cast<QWidget*>(ui->txtSubLayerName), static_cast<QWidget*>(ui->lblSubLayerName),
                            static_cast<QWidget*>(ui->cbSubOutput)})
        widget->setVisible(!noTabs);

    updateFiberControls();
    showValue(ui->sbFiberPulseWidth, shown.fiberPulseWidth);
    showValue(ui->sbFiberPulseWidth_Img, shown.fiberPulseWidth);
    showValue(ui->sbFiberPulseWidth_Scan, shown.fiberPulseWidth);
    updating = true;

    const QColor colour = working.layer ? working.layer->color : QColor();
    ui->frColor->setStyleSheet(QString::asprintf("QFrame {background-color: #%02x%02x%02x}", colour.red(),
                                                 colour.green(), colour.blue()));
    ui->leLayerName->setText(working.name);

    fillUnitsAndAxes(shown);
    fillPowerAndSpeed(shown);
    fillLineOptions(shown);
    fillCutModeAndPower(shown);
    selectTypePage(shown.type);
    fillAirAssist(shown);
    fillLasers(shown);
    fillCutThrough(shown);
    fillScanValues(shown);
    fillImageValues(shown);

    applyPassThroughRule(working.passThrough);
    applyCutThroughRules();
    ui->sbOverscan->setEnabled(shown.overscan);
    ui->sbOverscan_Image->setEnabled(shown.overscan);
    updateOverscanLabels();
    if (shown.type == CutType_Image)
        applyDitherModeRules(working.ditherMode);
    redrawShownPattern(shown.type);
    TabsUpdateLimits();
    UpdateTabsUI();
    if (isLinked())
        setLocked(true);

    ui->txtSubLayerName->setText(shown.subname);
    ui->cbSubOutput->setChecked(shown.suboutput);
    ui->cbSubOutput->setToolTip(tr("Enable or disable this sublayer"));
    applyEnableRule();
    updating = false;
}

void CutSettingEdit::fillUnitsAndAxes(const SubLayer& shown)
{
    ui->lblSpeed->setText(tr("Speed (%1)").arg(units.speedUnit));
    setupSpeedSpinBox(units, ui->sbSpeed, 0.02, 15000, 5, 2);
    if (units.mode != 4 && units.mode != 5) {
        ui->lblLineInterval->setText(tr("Line Interval (%1)").arg(units.unitAbbrev));
        ui->lblImgInterval->setText(tr("Line Interval (%1)").arg(units.unitAbbrev));
        setupDistanceSpinBox(units, ui->sbInterval, 0.01, 100, 0.01, 4);
        setupDistanceSpinBox(units, ui->sbImgInterval, 0.01, 100, 0.01, 4);
    }

    const QList<QWidget*> zControls = {
        ui->lblZOffset,       ui->sbZOffset,         ui->lblZOffsetDir,     ui->lblZOffset_Scan, ui->sbZOffset_Scan,
        ui->lblScanZOffsetDir, ui->lblZOffset_Img,   ui->sbZOffset_Img,     ui->lblImgZOffsetDir, ui->lblZPassStep,
        ui->sbZPassStep,      ui->lblZStepDir,       ui->lblZPassStep_Scan, ui->sbZPassStep_Scan, ui->lblScanZStepDir};
    const bool zEnabled = deviceFlag(QStringLiteral("EnableZ"));
    for (QWidget* widget : zControls)
        widget->setEnabled(zEnabled);
    if (!deviceFlag(QStringLiteral("EnableQPulse"))) {
        remover.remove({ui->sbQPulseWidth, ui->lblQPulseWidth, ui->lblQPulseUnit, ui->sbPulseFrequency,
                        ui->lblPulseFrequency, ui->lblPulseFrequency_Unit});
    } else {
        showValue(ui->sbPulseFrequency, shown.frequency / 1000.0);
        showValue(ui->sbQPulseWidth, shown.QPulseWidth);
    }

    for (QLabel* label : {ui->lblZOffset, ui->lblZOffset_Scan, ui->lblZOffset_Img})
        label->setText(tr("Z Offset (%1)").arg(units.unitAbbrev));
    for (QDoubleSpinBox* box : {ui->sbZOffset, ui->sbZOffset_Scan, ui->sbZOffset_Img})
        setupDistanceSpinBox(units, box, -100, 100, 1, 2);
    for (QLabel* label : {ui->lblZPassStep, ui->lblZPassStep_Scan})
        label->setText(tr("Z step per pass (%1)").arg(units.unitAbbrev));
    for (QDoubleSpinBox* box : {ui->sbZPassStep, ui->sbZPassStep_Scan})
        setupDistanceSpinBox(units, box, -10, 10, 0.5, 2);
    for (QDoubleSpinBox* box : {ui->sbUOffset, ui->sbUOffset_Scan, ui->sbUOffset_Img})
        setupDistanceSpinBox(units, box, -500, 500, 1, 2);

    if (beginnerMode()) {
        ui->twLine->removeTab(ui->twLine->indexOf(ui->tab_LineAdvanced));
        ui->twFill->removeTab(ui->twFill->indexOf(ui->tab_FillAdvanced));
    } else {
        if (ui->twLine->indexOf(ui->tab_LineAdvanced) < 0)
            ui->twLine->addTab(ui->tab_LineAdvanced, tr("Advanced"));
        if (ui->twFill->indexOf(ui->tab_FillAdvanced) < 0)
            ui->twFill->addTab(ui->tab_FillAdvanced, tr("Advanced"));
    }

    // Frequency override: the three pages' boxes show kHz.
    const std::array<QCheckBox*, 3> overrides = {ui->cbOverrideFrequency, ui->cbOverrideFrequency_Scan,
                                                 ui->cbOverrideFrequency_Img};
    const std::array<QDoubleSpinBox*, 3> frequencies = {ui->sbFrequency, ui->sbFrequency_Scan, ui->sbFrequency_Img};
    if (driver && driver->SupportsFrequency(shown.frequency)) {
        for (size_t i = 0; i < overrides.size(); ++i) {
            overrides[i]->setChecked(shown.overrideFrequency);
            showValue(frequencies[i], std::clamp(shown.frequency / 1000.0, ui->sbFrequency->minimum(),
                                                 ui->sbFrequency->maximum()));
            frequencies[i]->setEnabled(shown.overrideFrequency);
        }
    } else {
        remover.remove({ui->cbOverrideFrequency, ui->cbOverrideFrequency_Scan, ui->cbOverrideFrequency_Img,
                        ui->sbFrequency, ui->sbFrequency_Scan, ui->sbFrequency_Img, ui->lblFrequency,
                        ui->lblFrequency_Scan, ui->lblFrequency_Img});
    }

    if (!driver || driver->SupportsPPI()) {
        ui->cbEnablePPI->setChecked(shown.enablePPI);
        ui->cbEnablePPI_Scan->setChecked(shown.enablePPI);
        showValue(ui->sbPPI, shown.PPI);
        showValue(ui->sbPPI_Scan, shown.PPI);
    } else {
        remover.remove({ui->cbEnablePPI, ui->sbPPI, ui->cbEnablePPI_Scan, ui->sbPPI_Scan, ui->lblPPI, ui->lblPPI_Scan});
    }
}

void CutSettingEdit::fillPowerAndSpeed(const SubLayer& shown)
{
    const bool beginner = beginnerMode();
    for (QWidget* widget : {static_cast<QWidget*>(ui->lblKerf), static_cast<QWidget*>(ui->lblKerfDir),
                            static_cast<QWidget*>(ui->sbKerf)})
        remover.keep(widget, !beginner);
    if (!beginner) {
        ui->lblKerf->setText(tr("Kerf offset (%1)").arg(units.unitAbbrev));
        setupDistanceSpinBox(units, ui->sbKerf, -5, 5, 0.025, 3);
        ui->lblOvercut->setText(tr("Overcut (%1)", "over-cut - cut past the end of a shape").arg(units.unitAbbrev));
        setupDistanceSpinBox(units, ui->sbOvercut, 0, 50, 0.05, 2);
    }

    if (!driver || driver->SupportsDefaultSpeed())
        ui->sbSpeed->setEnabled(!shown.defaultSpeed);
    else
        remover.remove(ui->cbDefaultSpeed);
    if (!driver || driver->SupportsDefaultPower()) {
        ui->sbMinPower->setEnabled(!shown.defaultPower1);
        ui->sbMaxPower->setEnabled(!shown.defaultPower1);
        ui->sbMinPower_L2->setEnabled(!shown.defaultPower2);
        ui->sbMaxPower_L2->setEnabled(!shown.defaultPower2);
    } else {
        remover.remove({ui->cbDefaultPower, ui->cbDefaultPower_L2});
    }

    showValue(ui->sbSpeed, shown.speed * speedFactor());
    ui->cbDefaultSpeed->setChecked(shown.defaultSpeed);
    showValue(ui->sbMaxPower, shown.maxPower);
    showValue(ui->sbMinPower, shown.minPower);
    showValue(ui->sbMaxPower_L2, shown.maxPower2);
    showValue(ui->sbMinPower_L2, shown.minPower2);
    ui->cbDefaultPower->setChecked(shown.defaultPower1);
    ui->cbDefaultPower_L2->setChecked(shown.defaultPower2);
    showValue(ui->sbNumPasses, shown.numPasses);

    if (driver && !driver->HasZAxis()) {
        remover.remove({ui->lblZOffset, ui->sbZOffset, ui->lblZOffsetDir, ui->lblZOffset_Scan, ui->sbZOffset_Scan,
                        ui->lblScanZOffsetDir, ui->lblZOffset_Img, ui->sbZOffset_Img, ui->lblImgZOffsetDir,
                        ui->lblZPassStep, ui->sbZPassStep, ui->lblZStepDir, ui->lblZPassStep_Scan,
                        ui->sbZPassStep_Scan, ui->lblScanZStepDir});
    }
    const double distance = distanceFactor();
    showValue(ui->sbZPassStep, shown.zPerPass * distance);
    showValue(ui->sbKerf, shown.kerf * distance);
    showValue(ui->sbZOffset, shown.zOffset * distance);
    showValue(ui->sbOvercut, shown.overcut * distance);
    on_sbKerf_valueChanged(ui->sbKerf->value());
    on_sbZOffset_valueChanged(ui->sbZOffset->value());
    on_sbZPassStep_valueChanged(ui->sbZPassStep->value());

    if (driver && driver->HasUAxis()) {
        for (QDoubleSpinBox* box : {ui->sbUOffset, ui->sbUOffset_Scan, ui->sbUOffset_Img})
            showValue(box, shown.uOffset * distance);
    } else {
        remover.remove({ui->lblUOffset, ui->sbUOffset, ui->lblUOffset_Img, ui->sbUOffset_Img, ui->lblUOffset_Scan,
                        ui->sbUOffset_Scan});
    }
}

void CutSettingEdit::fillLineOptions(const SubLayer& shown)
{
    const double distance = distanceFactor();
    setupDistanceSpinBox(units, ui->sbPerfCut, 0.01, 1000, 0.1, 2);
    setupDistanceSpinBox(units, ui->sbPerfSkip, 0.01, 1000, 0.1, 2);
    setupDistanceSpinBox(units, ui->sbDotSpacing, 0.01, 1000, 0.05, 2);
    ui->lblTabSize->setText(tr("Tab Size (%1)").arg(units.unitAbbrev));
    setupDistanceSpinBox(units, ui->sbTabSize, 0.1, 100, 0.1, 2);

    const bool beginner = beginnerMode();
    for (QWidget* widget : {static_cast<QWidget*>(ui->line_Perf), static_cast<QWidget*>(ui->cbPerforationMode),
                            static_cast<QWidget*>(ui->sbPerfCut), static_cast<QWidget*>(ui->sbPerfSkip),
                            static_cast<QWidget*>(ui->lblPerfCut), static_cast<QWidget*>(ui->lblPerfSkip)})
        remover.keep(widget, !beginner);
    if (!beginner) {
        ui->cbPerforationMode->setChecked(shown.perforate);
        showValue(ui->sbPerfCut, shown.perfLen * distance);
        showValue(ui->sbPerfSkip, shown.perfSkip * distance);
        fillTabValues();
        on_cbPerforationMode_clicked(shown.perforate);
        int lines = 0;
        for (const SubLayer& set : std::as_const(working.subLayers))
            lines += set.type == CutType_Cut ? 1 : 0;
        ui->lblTabWarning->setVisible(lines >= 2);
    }
    ui->grp_Tabs->setChecked(shown.tabsEnabled);

    const QList<QWidget*> dotControls = {ui->cbDotMode, ui->sbDotTime, ui->sbDotSpacing, ui->lblDotSpacing,
                                         ui->lblDotTime};
    if (!driver) {
        for (QWidget* widget : dotControls)
            widget->hide();
    } else if (!driver->SupportsDotMode()) {
        for (QWidget* widget : dotControls)
            remover.remove(widget);
    }
    ui->cbDotMode->setChecked(shown.dotMode);
    showValue(ui->sbDotTime, shown.dotTime);
    showValue(ui->sbDotSpacing, shown.dotSpacing * distance);
    ui->sbDotTime->setEnabled(shown.dotMode);
    ui->sbDotSpacing->setEnabled(shown.dotMode);
    if (shown.dotMode)
        ui->cbPerforationMode->setChecked(false);

    ui->cbLeadIn->setChecked(shown.leadIn);
    ui->cbLeadOut->setChecked(shown.leadOut);
    showValue(ui->sbLeadAngle, shown.leadAngle);
    setupDistanceSpinBox(units, ui->sbLeadLength, 0, 50, 0.1, 1);
    showValue(ui->sbLeadLength, shown.leadLength * distance);
    applyLeadRule();
    ui->rbLeadLine->setChecked(shown.leadStyle == LeadStyle::Line);
    ui->rbLeadArc->setChecked(shown.leadStyle == LeadStyle::Arc);

    ui->cbDotSizeCorrection_Img->setChecked(shown.useDotCorrection);
    showValue(ui->sbDotSize_Img, shown.dotWidth);
    ui->sbDotSize_Img->setEnabled(shown.useDotCorrection);
}

void CutSettingEdit::fillCutModeAndPower(const SubLayer& shown)
{
    fillCutModeList(ui->cbCutMode, shown.type);
    const bool vexlar = driver && driver->GetDeviceName() == QLatin1String(vexlarPro);
    const bool vectorType = shown.type >= CutType_Cut && shown.type <= CutType_Offset;
    if (vectorType && driver && !driver->SupportsMinPower()) {
        if (vexlar)
            ui->lblMinPower->clear();
        else
            ui->lblMinPower->hide();
        ui->sbMinPower->hide();
        ui->sbMinPower_L2->hide();
    } else {
        ui->lblMinPower->show();
        remover.keep(ui->sbMinPower, true);
        remover.keep(ui->sbMinPower_L2, secondLaserUsable());
    }

    if (vexlar) {
        remover.remove(ui->cbConstantPower);
        ui->cbHighPower->show();
        ui->cbHighPower->setChecked(shown.forceConstantPower);
        ui->lblDCCValue->show();
        ui->sbDCCValue->show();
        showValue(ui->sbDCCValue, shown.dccValue);
    } else {
        remover.remove({ui->cbHighPower, ui->lblDCCValue, ui->sbDCCValue});
        if (driver && driver->IsGrblDialect())
            remover.keep(ui->cbConstantPower, true);
        else
            remover.remove(ui->cbConstantPower);
        ui->cbConstantPower->setChecked(shown.forceConstantPower);
    }
    ui->swPowerMode->setCurrentIndex(driver && driver->SupportsDefaultPower() ? 1 : 0);
}

void CutSettingEdit::fillAirAssist(const SubLayer& shown)
{
    remover.keep(ui->cbOutput, !hideOutputAndDefaults);
    ui->cbOutput->setChecked(working.doOutput);
    ui->cbAirAssist->setChecked(shown.runBlower);
    for (QWidget* widget : {ui->pbResetToDefault, ui->pbMakeDefault, ui->pbMakeDefaultForAll})
        remover.keep(widget, !hideOutputAndDefaults);
    if (ruidaHasHighAir(driver)) {
        ui->cbAirAssist->setText(tr("High Air", "enable high air output"));
        ui->cbAirAssist->setToolTip(tr("Choose between high or low air assist output"));
    }
    if (!driver || !driver->SupportsAutoAirAssist())
        remover.remove(ui->cbAutoAirAssist);
    ui->cbAutoAirAssist->setChecked(shown.autoBlower);
    if (driver && driver->SupportsAirAssistPower() && !beginnerMode()) {
        ui->cbAirAssistPowerOverride->setEnabled(shown.runBlower);
        ui->cbAirAssistPowerOverride->setChecked(shown.blowerSpeedOverride);
        const bool power = shown.runBlower && shown.blowerSpeedOverride;
        ui->lblAirAssistPower->setEnabled(power);
        ui->sbAirAssistPower->setEnabled(power);
        showValue(ui->sbAirAssistPower, shown.blowerSpeedPercent);
    } else {
        remover.remove({ui->cbAirAssistPowerOverride, ui->lblAirAssistPower, ui->sbAirAssistPower});
    }
}

void CutSettingEdit::fillLasers(SubLayer& shown)
{
    ui->rbLaser1->setChecked(true);
    if (hasSecondLaser()) {
        if (shown.enableLaser1 && shown.enableLaser2 && deviceFlag(QStringLiteral("Laser2_OnlyOneAtOnce")))
            shown.enableLaser2 = false;
        if (driver->IsTextProtocol())
            remover.remove(ui->sbMaxPower_L2);
        ui->rbLaser1->setChecked(shown.enableLaser1);
        ui->rbLaser2->setChecked(shown.enableLaser2);
        const QString name1 = device ? device->Settings.value(QStringLiteral("Laser1Name")).toString().trimmed() : QString();
        const QString name2 = device ? device->Settings.value(QStringLiteral("Laser2Name")).toString().trimmed() : QString();
        ui->rbLaser1->setText(name1.isEmpty() ? tr("Laser 1") : name1);
        ui->rbLaser2->setText(name2.isEmpty() ? tr("Laser 2") : name2);
    } else {
        ui->rbLaser2->setChecked(false);
        remover.remove({ui->rbLaser1, ui->rbLaser2, ui->sbMaxPower_L2, ui->sbMinPower_L2, ui->cbDefaultPower_L2});
    }
}

void CutSettingEdit::fillCutThrough(const SubLayer& shown)
{
    const bool cutThrough = driver && driver->SupportsCutThrough();
    const bool pauses = driver && driver->SupportsStartEndPause();
    if (!cutThrough) {
        remover.remove({ui->label_throughPower, ui->cbCutThroughStart, ui->cbCutThroughEnd, ui->sbThroughPower});
        if (!pauses)
            remover.remove({ui->label_startPause, ui->sbStartPause, ui->label_endPause, ui->sbEndPause});
    }
    ui->cbCutThroughStart->setChecked(shown.enableCutThroughStart);
    ui->cbCutThroughEnd->setChecked(shown.enableCutThroughEnd);
    showValue(ui->sbStartPause, shown.startDelay);
    showValue(ui->sbEndPause, shown.endDelay);
    showValue(ui->sbThroughPower, shown.throughPower);
}

void CutSettingEdit::fillScanValues(const SubLayer& shown)
{
    const bool beginner = beginnerMode();
    ui->cbBiDirectional->setChecked(shown.bidir);
    ui->cbCrossHatch->setChecked(shown.crossHatch);
    for (QWidget* widget : {static_cast<QWidget*>(ui->cbBiDirectional), static_cast<QWidget*>(ui->cbCrossHatch),
                            static_cast<QWidget*>(ui->sbAngle), static_cast<QWidget*>(ui->sbImgAngle),
                            static_cast<QWidget*>(ui->lblScanAngle), static_cast<QWidget*>(ui->lblScanAngle_Img),
                            static_cast<QWidget*>(ui->lblRampLength_Image),
                            static_cast<QWidget*>(ui->sbRampLength_Image)})
        remover.keep(widget, !beginner);
    remover.keep(ui->cbFloodFill, !beginner && (!driver || driver->SupportsFloodFill()));
    if (driver && !driver->SupportsOverscanPercent()) {
        remover.remove({ui->cbOverscan, ui->sbOverscan, ui->lblOverscanSuffix, ui->cbOverscan_Image,
                        ui->sbOverscan_Image, ui->lblOverscanSuffix_Image});
    }
    if (shown.type == CutType_Offset)
        ui->sbAngle->setEnabled(false);
    ui->cbOverscan->setChecked(shown.overscan);
    showValue(ui->sbOverscan, shown.overscanPercent);
    ui->cbFloodFill->setChecked(shown.floodFill);
    applyFloodFillRule(shown.floodFill);
    checkGrouping(*ui, shown.scanOpt);
    for (QWidget* widget : {static_cast<QWidget*>(ui->line), static_cast<QWidget*>(ui->rbIndependent),
                            static_cast<QWidget*>(ui->rbMergeGroups), static_cast<QWidget*>(ui->rbMergeAll)})
        remover.keep(widget, !beginner);

    showSpacingAndRamp(*ui, shown);

    const double distance = distanceFactor();
    showValue(ui->sbZOffset_Scan, shown.zOffset * distance);
    showValue(ui->sbZOffset_Img, shown.zOffset * distance);
    showValue(ui->sbNumPasses_Scan, shown.numPasses);
    showValue(ui->sbZPassStep_Scan, shown.zPerPass * distance);
    on_sbZOffset_Scan_valueChanged(ui->sbZOffset_Scan->value());
    on_sbZOffset_Img_valueChanged(ui->sbZOffset_Img->value());
    on_sbZPassStep_Scan_valueChanged(ui->sbZPassStep_Scan->value());
}

void CutSettingEdit::fillImageValues(const SubLayer& shown)
{
    ui->cbNegative->setChecked(working.negative);
    ui->cbPassThrough->setChecked(working.passThrough);
    if (working.ditherMode >= 0 && working.ditherMode < ui->cbImgMode->count())
        ui->cbImgMode->setCurrentIndex(working.ditherMode);
    ui->cbImgMode->setProperty(shownValueProperty, double(ui->cbImgMode->currentIndex()));
    const int dpi = int(std::lround(working.dpi));
    showValue(ui->sbImgDPI, dpi);
    if (dpi > 0)
        showValue(ui->sbImgInterval, 25.4 / dpi * intervalFactor());
    showValue(ui->sbImgAngle, int(std::lround(shown.angle)));
    ui->cbImgBiDir->setChecked(shown.bidir);
    ui->cbOverscan_Image->setChecked(shown.overscan);
    showValue(ui->sbOverscan_Image, shown.overscanPercent);
    showValue(ui->sbNumPasses_Image, shown.numPasses);
    showValue(ui->sbHalftoneCells, working.cellsPerInch);
    showValue(ui->sbHalftoneAngle, working.halftoneAngle);
}

void CutSettingEdit::measureTypePaneHeights()
{
    if (heightsMeasured)
        return;
    heightsMeasured = true;
    const double ratio = devicePixelRatioF();
    const float fontHeight = appThemeStyleSheets().fontSize();
    const int buffer = int(35 * ratio + 6 * fontHeight);
    // Before the first show the widgets may not be laid out yet: never below
    // what they ask for.
    const int lineHeight = std::max(ui->twLine->height(), ui->twLine->sizeHint().height());
    typePaneHeights[LinePage] = buffer + lineHeight;
    typePaneHeights[FillPage] = buffer + lineHeight;
    typePaneHeights[ImagePage] = std::max(ui->swTypePane->height(), ui->pgScanImg->sizeHint().height());
    qDebug().noquote() << "Pixel Ratio:\t\t" << ratio;
    qDebug().noquote() << "Font Height:\t\t" << fontHeight;
    qDebug().noquote() << "Buffer Height:\t\t" << buffer;
}

void CutSettingEdit::selectTypePage(int type)
{
    measureTypePaneHeights();
    const bool beginner = beginnerMode();
    switch (type) {
    case CutType_Image:
        ui->swTypePane->setCurrentIndex(ImagePage);
        redrawDitherPreview();
        ui->grp_Tabs->hide();
        ui->swTypePane->setMaximumHeight(typePaneHeights[ImagePage]);
        break;
    case CutType_Cut:
        ui->swTypePane->setCurrentIndex(LinePage);
        ui->grp_Tabs->setVisible(!beginner);
        ui->swTypePane->setMaximumHeight(typePaneHeights[LinePage]);
        break;
    case CutType_Scan:
    case CutType_Offset: {
        ui->swTypePane->setCurrentIndex(FillPage);
        ui->grp_Tabs->hide();
        ui->swTypePane->setMaximumHeight(typePaneHeights[FillPage]);
        const bool fill = type == CutType_Scan;
        for (QWidget* widget :
             {static_cast<QWidget*>(ui->rbMergeAll), static_cast<QWidget*>(ui->rbMergeGroups),
              static_cast<QWidget*>(ui->rbIndependent), static_cast<QWidget*>(ui->cbBiDirectional),
              static_cast<QWidget*>(ui->cbCrossHatch), static_cast<QWidget*>(ui->lblScanAngle),
              static_cast<QWidget*>(ui->sbAngle), static_cast<QWidget*>(ui->cbOverscan),
              static_cast<QWidget*>(ui->sbOverscan), static_cast<QWidget*>(ui->lblOverscanSuffix),
              static_cast<QWidget*>(ui->lblRampLength), static_cast<QWidget*>(ui->sbRampLength),
              static_cast<QWidget*>(ui->cbFloodFill)})
            widget->setEnabled(fill);
        break;
    }
    default:
        break;
    }
    adjustSize();
}
