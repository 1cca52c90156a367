// Committing the editor's form into the working copy and the edited list.
#include "dialogs/CutSettingEdit.h"

#include "ui_CutSettingEdit.h"

#include "laser/framework/Protocol.h"

namespace {
constexpr const char* vexlarPro = "Vexlar Pro";

// 0 individual, 1 by group, 2 all at once (the third button).
ScanOptimisation checkedScanOption(const QRadioButton* independent, const QRadioButton* groups)
{
    if (independent->isChecked())
        return ScanOptimisation::Individual;
    return groups->isChecked() ? ScanOptimisation::ByGroup : ScanOptimisation::MergeAll;
}
} // namespace

void CutSettingEdit::on_buttonBox_accepted()
{
    commitForm();
}

void CutSettingEdit::commitSubLayer(SubLayer& set)
{
    commitPowerAndSpeed(set);
    commitPasses(set);
    commitOptions(set);
    commitScan(set);
}

void CutSettingEdit::commitPowerAndSpeed(SubLayer& set)
{
    set.suboutput = ui->cbSubOutput->isChecked();
    take(ui->sbSpeed, set.speed, speedFactor());
    set.defaultSpeed = ui->cbDefaultSpeed->isChecked();
    take(ui->sbMinPower, set.minPower);
    take(ui->sbMaxPower, set.maxPower);
    take(ui->sbMinPower_L2, set.minPower2);
    take(ui->sbMaxPower_L2, set.maxPower2);
    set.defaultPower1 = ui->cbDefaultPower->isChecked();
    set.defaultPower2 = ui->cbDefaultPower_L2->isChecked();
    take(ui->sbKerf, set.kerf, distanceFactor());
    set.enableLaser1 = ui->rbLaser1->isChecked();
    set.enableLaser2 = ui->rbLaser2->isChecked();

    if (driver && driver->GetDeviceName() == QLatin1String(vexlarPro)) {
        set.forceConstantPower = ui->cbHighPower->isChecked();
        take(ui->sbDCCValue, set.dccValue);
    } else {
        set.forceConstantPower = ui->cbConstantPower->isChecked();
    }
    working.doOutput = ui->cbOutput->isChecked();
    set.runBlower = ui->cbAirAssist->isChecked();
    set.autoBlower = ui->cbAutoAirAssist->isChecked();
    if (driver && driver->SupportsAirAssistPower()) {
        set.blowerSpeedOverride = ui->cbAirAssistPowerOverride->isChecked();
        take(ui->sbAirAssistPower, set.blowerSpeedPercent);
    }
}

// Passes and axis offsets come from the page of the sub-layer's type.
void CutSettingEdit::commitPasses(SubLayer& set)
{
    const double distance = distanceFactor();
    if (set.type == CutType_Image) {
        take(ui->sbNumPasses_Image, set.numPasses);
        take(ui->sbZOffset_Img, set.zOffset, distance);
        take(ui->sbUOffset_Img, set.uOffset, distance);
        set.zPerPass = 0;
        return;
    }
    if (ui->cbCutMode->currentIndex() >= CutType_Cut && ui->cbCutMode->currentIndex() <= CutType_Offset)
        set.type = ui->cbCutMode->currentIndex();
    if (set.type == CutType_Cut) {
        take(ui->sbNumPasses, set.numPasses);
        take(ui->sbZPassStep, set.zPerPass, distance);
        take(ui->sbZOffset, set.zOffset, distance);
        take(ui->sbUOffset, set.uOffset, distance);
        take(ui->sbOvercut, set.overcut, distance);
    } else {
        take(ui->sbNumPasses_Scan, set.numPasses);
        take(ui->sbZPassStep_Scan, set.zPerPass, distance);
        take(ui->sbZOffset_Scan, set.zOffset, distance);
        take(ui->sbUOffset_Scan, set.uOffset, distance);
    }
}

void CutSettingEdit::commitOptions(SubLayer& set)
{
    const double distance = distanceFactor();
    set.enableCutThroughStart = ui->cbCutThroughStart->isChecked();
    set.enableCutThroughEnd = ui->cbCutThroughEnd->isChecked();
    take(ui->sbStartPause, set.startDelay);
    take(ui->sbEndPause, set.endDelay);
    take(ui->sbThroughPower, set.throughPower);

    const bool image = set.type == CutType_Image;
    const bool fill = set.type == CutType_Scan || set.type == CutType_Offset;
    if (driver && driver->SupportsFrequency(set.frequency)) {
        const QCheckBox* override = image ? ui->cbOverrideFrequency_Img
                                    : fill ? ui->cbOverrideFrequency_Scan
                                           : ui->cbOverrideFrequency;
        const QDoubleSpinBox* frequency = image ? ui->sbFrequency_Img : fill ? ui->sbFrequency_Scan : ui->sbFrequency;
        set.overrideFrequency = override->isChecked();
        if (userChanged(frequency, frequency->value()))
            set.frequency = int(std::lround(frequency->value() * 1000.0));
    }
    const QDoubleSpinBox* pulse = image ? ui->sbFiberPulseWidth_Img
                                  : fill ? ui->sbFiberPulseWidth_Scan
                                         : ui->sbFiberPulseWidth;
    if (userChanged(pulse, pulse->value()))
        set.fiberPulseWidth = int(std::lround(pulse->value()));

    if (driver && driver->SupportsPPI()) {
        if (image) {
            set.enablePPI = false;
        } else {
            set.enablePPI = (fill ? ui->cbEnablePPI_Scan : ui->cbEnablePPI)->isChecked();
            take(fill ? ui->sbPPI_Scan : ui->sbPPI, set.PPI);
        }
    }
    set.crossHatch = ui->cbCrossHatch->isChecked();
    if (image) {
        take(ui->sbRampLength_Image, set.rampLength, distance);
        set.rampOuter = false;
    } else {
        take(ui->sbRampLength, set.rampLength, distance);
        set.rampOuter = ui->cbRampOuter->isChecked();
    }

    set.leadIn = ui->cbLeadIn->isChecked();
    set.leadOut = ui->cbLeadOut->isChecked();
    take(ui->sbLeadAngle, set.leadAngle);
    take(ui->sbLeadLength, set.leadLength, distance);
    if (ui->rbLeadArc->isChecked())
        set.leadStyle = LeadStyle::Arc;
    else if (ui->rbLeadLine->isChecked())
        set.leadStyle = LeadStyle::Line;
    set.scanOpt = image ? checkedScanOption(ui->rbIndependent_Image, ui->rbMergeGroups_Image)
                        : checkedScanOption(ui->rbIndependent, ui->rbMergeGroups);
    set.tabsEnabled = ui->grp_Tabs->isChecked();

    commitTabValues();
    set.perforate = ui->cbPerforationMode->isChecked();
    if (set.perforate) {
        take(ui->sbPerfCut, set.perfLen, distance);
        take(ui->sbPerfSkip, set.perfSkip, distance);
    }
    if (driver && driver->SupportsDotMode()) {
        set.dotMode = ui->cbDotMode->isChecked();
        take(ui->sbDotTime, set.dotTime);
        take(ui->sbDotSpacing, set.dotSpacing, distance);
    }
}

void CutSettingEdit::commitScan(SubLayer& set)
{
    working.negative = ui->cbNegative->isChecked();
    working.passThrough = ui->cbPassThrough->isChecked();
    if (set.type == CutType_Image) {
        if (userChanged(ui->cbImgMode, ui->cbImgMode->currentIndex()))
            working.ditherMode = ui->cbImgMode->currentIndex();
        take(ui->sbImgInterval, set.interval, intervalFactor());
        take(ui->sbImgAngle, set.angle);
        take(ui->sbHalftoneCells, working.cellsPerInch);
        take(ui->sbHalftoneAngle, working.halftoneAngle);
        set.overscan = ui->cbOverscan_Image->isChecked();
        take(ui->sbOverscan_Image, set.overscanPercent);
        set.bidir = ui->cbImgBiDir->isChecked();
        set.useDotCorrection = ui->cbDotSizeCorrection_Img->isChecked();
        take(ui->sbDotSize_Img, set.dotWidth);
    } else {
        take(ui->sbInterval, set.interval, intervalFactor());
        take(ui->sbAngle, set.angle);
        set.overscan = ui->cbOverscan->isChecked();
        take(ui->sbOverscan, set.overscanPercent);
        set.floodFill = ui->cbFloodFill->isChecked();
        set.bidir = ui->cbBiDirectional->isChecked();
    }
    take(ui->sbImgDPI, working.dpi);
    if (deviceFlag(QStringLiteral("EnableQPulse"))) {
        take(ui->sbQPulseWidth, set.QPulseWidth);
        if (userChanged(ui->sbPulseFrequency, ui->sbPulseFrequency->value()))
            set.frequency = int(std::lround(ui->sbPulseFrequency->value() * 1000.0));
    }
}
