// Reading the galvo editor's form back into the working copy and the edited list.
#include "dialogs/CutSettingEditGalvo.h"

#include "ui_CutSettingEditGalvo.h"

#include "image/DitherMode.h"
#include "laser/framework/Protocol.h"

namespace {
ScanOptimisation checkedGrouping(const QRadioButton* independent, const QRadioButton* groups)
{
    if (independent->isChecked())
        return ScanOptimisation::Individual;
    return groups->isChecked() ? ScanOptimisation::ByGroup : ScanOptimisation::MergeAll;
}
} // namespace

void CutSettingEditGalvo::commitSubLayer(SubLayer& set)
{
    take(ui->sbNumPasses_global, working.globalRepeat);
    commitHeader(set);
    commitTimings(set);
    commitOptions(set);
    commitScan(set);
}

void CutSettingEditGalvo::commitHeader(SubLayer& set)
{
    set.suboutput = ui->cbSubOutput->isChecked();
    take(ui->sbSpeed, set.speed, speedFactor());
    take(ui->sbMinPower, set.minPower);
    take(ui->sbMaxPower, set.maxPower);
    take(ui->sbKerf, set.kerf, distanceFactor());
    if (set.type == CutType_Image) {
        take(ui->sbNumPasses_Image, set.numPasses);
        set.zPerPass = 0;
        set.anglePerPass = 0;
    } else {
        if (ui->cbCutMode->currentIndex() >= CutType_Cut && ui->cbCutMode->currentIndex() <= CutType_Offset)
            set.type = ui->cbCutMode->currentIndex();
        if (set.type == CutType_Cut) {
            take(ui->sbNumPasses, set.numPasses);
        } else {
            take(ui->sbNumPasses_Scan, set.numPasses);
            if (set.type == CutType_Scan)
                take(ui->sbAnglePerPass, set.anglePerPass);
        }
    }
    working.doOutput = ui->cbOutput->isChecked();
    if (driver && driver->SupportsFrequency(float(set.frequency))
        && userChanged(ui->sbFrequency, ui->sbFrequency->value()))
        set.frequency = int(std::lround(ui->sbFrequency->value() * 1000.0));
    if (driver && driver->SupportsPulseWidth())
        take(ui->sbQPulseWidth, set.QPulseWidth);
    if (driver && driver->SupportsSecondLaserPort() && driver->HasSecondLaserPort())
        set.useAltSource = ui->cbUseLaser2->isChecked();
}

// While the override is toggled the boxes still show what the user typed.
void CutSettingEditGalvo::commitTimings(SubLayer& set)
{
    set.OverrideGalvoTimings = ui->cbOverrideTiming->isChecked();
    if (!set.OverrideGalvoTimings && !timingOverrideToggled)
        return;
    take(ui->sbLaserOnTC, set.LaserOn_TC);
    take(ui->sbLaserOffTC, set.LaserOff_TC);
    take(ui->sbEndTC, set.End_TC);
    take(ui->sbPolyTC, set.Polygon_TC);
    take(ui->sbJumpSpeed, set.JumpSpeed);
    take(ui->sbMinJumpDelay, set.MinJumpDelay);
    take(ui->sbMaxJumpDelay, set.MaxJumpDelay);
    take(ui->sbJumpDistLimit, set.JumpDistLimit);
}

void CutSettingEditGalvo::commitOptions(SubLayer& set)
{
    const double distance = distanceFactor();
    take(ui->sbStartDelay, set.startDelay);
    take(ui->sbEndDelay, set.endDelay);
    set.crossHatch = ui->cbCrossHatch->isChecked();
    if (set.type == CutType_Image) {
        take(ui->sbRampLength_Image, set.rampLength, distance);
        set.rampOuter = false;
        set.scanOpt = checkedGrouping(ui->rbIndependent_Image, ui->rbMergeGroups_Image);
    } else {
        take(ui->sbRampLength, set.rampLength, distance);
        set.rampOuter = ui->cbRampOuter->isChecked();
        set.scanOpt = checkedGrouping(ui->rbIndependent, ui->rbMergeGroups);
    }
    set.tabsEnabled = ui->grp_Tabs->isChecked();
    commitTabValues();
    set.perforate = ui->cbPerforationMode->isChecked();
    if (set.perforate) {
        take(ui->sbPerfCut, set.perfLen, distance);
        take(ui->sbPerfSkip, set.perfSkip, distance);
    }
}

void CutSettingEditGalvo::commitScan(SubLayer& set)
{
    working.negative = ui->cbNegative->isChecked();
    working.passThrough = ui->cbPassThrough->isChecked();
    if (userChanged(ui->cbImgMode, ui->cbImgMode->currentIndex()) && ui->cbImgMode->currentIndex() >= 0)
        working.ditherMode = ui->cbImgMode->currentIndex();
    working.cleanupPass = ui->cbEnableCleanUpPass->isChecked();
    if (set.type == CutType_Image) {
        take(ui->sbImgInterval, set.interval, intervalFactor());
        take(ui->sbImgAngle, set.angle);
        take(ui->sbHalftoneCells, working.cellsPerInch);
        take(ui->sbHalftoneAngle, working.halftoneAngle);
        set.bidir = ui->cbImgBiDir->isChecked();
        take(ui->sbMinDotDelay, set.startDelay);
        take(ui->sbMaxDotDelay, set.endDelay);
        take(ui->sbDotWidth_Image, set.dotWidth);
        set.useDotCorrection = ui->cbEnableDotWidthAdjust_Image->isChecked();
        if (working.ditherMode == Dither_3DSlice && !working.passThrough) {
            take(ui->sbAnglePerPass_Img, set.anglePerPass);
            take(ui->sbImgDPI, working.dpi);
            return;
        }
    } else {
        take(ui->sbInterval, set.interval, intervalFactor());
        take(ui->sbAngle, set.angle);
        set.floodFill = ui->cbFloodFill->isChecked();
        set.bidir = ui->cbBiDirectional->isChecked();
        take(ui->sbDotWidth_Scan, set.dotWidth);
        set.useDotCorrection = ui->cbEnableDotWidthAdjust_Scan->isChecked();
    }
    take(ui->sbImgDPI, working.dpi);
    if (set.type == CutType_Cut) {
        set.wobbleEnable = ui->cbWobble->isChecked();
        take(ui->sbWobbleStep, set.wobbleStep);
        take(ui->sbWobbleSize, set.wobbleSize);
    } else if (set.type == CutType_Scan || set.type == CutType_Offset) {
        set.wobbleEnable = ui->cbWobble_Scan->isChecked();
        take(ui->sbWobbleStep_Scan, set.wobbleStep);
        take(ui->sbWobbleSize_Scan, set.wobbleSize);
        if (set.type == CutType_Scan)
            set.autoRotate = ui->cbAutoRotate->isChecked();
    }
}
