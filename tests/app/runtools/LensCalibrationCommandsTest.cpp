#include "app/job/GalvoWindowFixture.h"

#include "NextModalDialog.h"
#include "galvo/GalvoCorrectionTest.h"
#include "runtools/GalvoCorrectionWizard.h"

#include "devices/SimpleMode.h"

#include <QMenu>

#include <gtest/gtest.h>

// Laser Tools > Calibrate Galvo Lens on the window with the fake galvo
// marker current, and the hidden lens correction preview.

namespace {

class LensCalibrationCommands : public GalvoWindowFixture
{
protected:
    // The machine controls as the window applies them with its preferences.
    void applyMachineControls()
    {
        windowParts(*window).simpleMode().apply(false, windowParts(*window).jobPanel());
        windowParts(*window).commandTable().refreshStates();
    }
};

TEST_F(LensCalibrationCommands, NinePointCorrectionOpensTheWizardOverTheWindow)
{
    applyMachineControls();
    EXPECT_TRUE(form().menuCalibrate_Galvo_Lens->menuAction()->isVisible());
    ASSERT_TRUE(form().action9_Point_Correction->isEnabled());
    bool opened = false;
    onNextModalDialog<GalvoCorrectionWizard>([&](GalvoCorrectionWizard& wizard) {
        opened = true;
        EXPECT_EQ(wizard.parentWidget(), window.get());
        EXPECT_EQ(wizard.windowTitle(), "Galvo Lens Calibration");
        wizard.reject();
    });
    form().action9_Point_Correction->trigger();
    EXPECT_TRUE(opened);
    EXPECT_EQ(marker.count("ResetFieldCorrection"), 1);
    EXPECT_GE(marker.count("LoadDeviceSettings"), 1);
}

TEST_F(LensCalibrationCommands, TheCorrectionPreviewStaysHiddenAndRunsOnlyWhenShown)
{
    QAction* preview = form().actionLens_Correction_Test;
    EXPECT_FALSE(preview->isVisible());
    EXPECT_FALSE(preview->isEnabled());
    preview->trigger();
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    // Shown (a developer's build), the command opens the preview.
    preview->setVisible(true);
    windowParts(*window).commandTable().refreshStates();
    EXPECT_TRUE(preview->isEnabled());
    bool opened = false;
    onNextModalDialog<GalvoCorrectionTest>([&](GalvoCorrectionTest& dialog) {
        opened = true;
        dialog.reject();
    });
    preview->trigger();
    EXPECT_TRUE(opened);
}

TEST_F(LensCalibrationCommands, AGantryDriverHidesTheMenuAndDisablesTheCommand)
{
    ScriptedWindowDriver gantry;
    setCurrentProtocol(&gantry);
    windowParts(*window).deviceSwitchSteps().apply();
    applyMachineControls();
    EXPECT_FALSE(form().menuCalibrate_Galvo_Lens->menuAction()->isVisible());
    EXPECT_FALSE(form().action9_Point_Correction->isEnabled());
    setCurrentProtocol(&marker);
}

} // namespace
