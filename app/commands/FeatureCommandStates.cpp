// Commands whose handlers belong to a feature of the window (files, moving
// the selection or the laser, the job, the machine, the window's controls):
// the feature connects them; their rows keep the enable states and help
// topics in the table with the others.
#include "commands/Commands.h"

#include "commands/CommandConditions.h"
#include "context/AppContext.h"
#include "canvas/SelectionSummary.h"

namespace {

using C = const AppContext&;

bool bitmapsSelected(C c)
{
    return anySelected(c) && selectionSummary(c).allBitmaps[0] && toolAllowsCommands(c);
}

} // namespace

QList<CommandRow> featureCommandStates()
{
    return {
        {"action_New", nullptr, nullptr, "FileManagement"},
        {"action_Open", nullptr, nullptr, "FileManagement"},
        {"action_Save", nullptr, projectOpen, "FileManagement"},
        {"actionImport", nullptr, [](C c) { return projectOpen(c) && toolAllowsCommands(c); }, "FileManagement"},
        {"actionPreview", nullptr, nullptr, "Preview"},
        {"actionSettingsTool", nullptr, nullptr, "SettingsPreferences"},
        {"actionReplace_Image", nullptr, bitmapsSelected},
        {"actionReplace_Image_To_Fit", nullptr, bitmapsSelected},
        {"actionSet_First_Target_Position", nullptr, oneSelectedAndToolAllows},
        {"actionSet_Second_Target_Position", nullptr, oneSelectedAndToolAllows},
        // The window's; the camera devices dialog needs a current device.
        {"actionCameraDevice_Management", nullptr, [](C c) { return c.currentDevice() != nullptr; }},
        // The machine panel's; the device state enables it for a connected machine.
        {"actionCenter_Finder", nullptr, nullptr},
        {"actionPnCWizard", nullptr, nullptr},
        {"actionPrint_and_Cut", nullptr, nullptr, "PrintCut"},
        // Moving the selection on the page.
        {"actionMove_Selection", nullptr, movableSelection, "MoveToSelection"},
        {"actionMove_to_Upper_Left", nullptr, movableSelection, "MoveToSelection"},
        {"actionMove_to_Upper_Right", nullptr, movableSelection, "MoveToSelection"},
        {"actionMove_to_Lower_Left", nullptr, movableSelection, "MoveToSelection"},
        {"actionMove_to_Lower_Right", nullptr, movableSelection, "MoveToSelection"},
        {"actionMove_to_Page_Center", nullptr, movableSelection, "MoveToSelection"},
        {"actionMove_to_Left", nullptr, movableSelection},
        {"actionMove_to_Right", nullptr, movableSelection},
        {"actionMove_to_Top", nullptr, movableSelection},
        {"actionMove_to_Bottom", nullptr, movableSelection},
        // Moving the laser to the selection; the device state also turns
        // these off for a device that is no machine.
        {"actionMove_to_Laser_Position", nullptr, movableSelection, "MoveSelectedObjects"},
        {"actionMove_Laser_to_Selection_Center", nullptr, anySelected},
        {"actionMove_Laser_to_Upper_Left_of_Selection", nullptr, anySelected},
        {"actionMove_Laser_to_Upper_Right_of_Selection", nullptr, anySelected},
        {"actionMove_Laser_to_Lower_Left_of_Selection", nullptr, anySelected},
        {"actionMove_Laser_to_Lower_Right_of_Selection", nullptr, anySelected},
        {"actionMove_Laser_to_Top_of_Selection", nullptr, anySelected},
        {"actionMove_Laser_to_Bottom_of_Selection", nullptr, anySelected},
        {"actionMove_Laser_to_Left_of_Selection", nullptr, anySelected},
        {"actionMove_Laser_to_Right_of_Selection", nullptr, anySelected},
        // The cameras dock's overlay update.
        {"actionCapture_Camera_Image", nullptr, nullptr, "UpdateCameraOverlay"},
    };
}
