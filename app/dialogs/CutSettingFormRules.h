#pragma once

#include "cutsettings/SubLayer.h"
#include "image/DitherMode.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QRadioButton>
#include <QSpinBox>

#include <array>

// Rules both layer editors apply to their forms. `Form` is either editor's
// compiled form (the same object names in both).

// Both pages' grouping buttons show the sub-layer's fill grouping.
template <typename Form>
void checkGrouping(const Form& ui, ScanOptimisation grouping)
{
    ui.rbIndependent->setChecked(grouping == ScanOptimisation::Individual);
    ui.rbMergeGroups->setChecked(grouping == ScanOptimisation::ByGroup);
    ui.rbMergeAll->setChecked(grouping == ScanOptimisation::MergeAll);
    ui.rbIndependent_Image->setChecked(grouping == ScanOptimisation::Individual);
    ui.rbMergeGroups_Image->setChecked(grouping == ScanOptimisation::ByGroup);
    ui.rbMergeAll_Image->setChecked(grouping == ScanOptimisation::MergeAll);
}

// Pass-through ties the image's pixels to its dots: no mode, resolution or
// ramp of the editors' own, and the scan angle on a right angle.
template <typename Form>
void applyPassThroughRule(const Form& ui, bool on)
{
    const std::array<QRadioButton*, 3> grouping = {ui.rbIndependent_Image, ui.rbMergeGroups_Image,
                                                   ui.rbMergeAll_Image};
    if (on) {
        ui.cbImgMode->setCurrentIndex(Dither_Threshold);
        ui.cbImgMode->setEnabled(false);
        ui.sbImgDPI->setEnabled(false);
        ui.sbImgInterval->setEnabled(false);
        ui.sbRampLength_Image->setEnabled(false);
        const int angle = ui.sbImgAngle->value();
        if (angle % 90 != 0)
            ui.sbImgAngle->setValue((angle + 45) / 90 * 90);
    } else {
        ui.cbImgMode->setEnabled(true);
        ui.cbImgBiDir->setEnabled(true);
        ui.sbImgDPI->setEnabled(true);
        ui.sbImgInterval->setEnabled(true);
        ui.sbRampLength_Image->setEnabled(ui.cbImgMode->currentIndex() == Dither_Threshold);
    }
    for (QRadioButton* button : grouping)
        button->setEnabled(!on);
}
