// The commands whose work is not built yet, grouped by the menu or tool bar
// that shows them first. They stay disabled whatever their state would be;
// the change that builds a command's work moves its row to its area.
#include "commands/Commands.h"

QList<CommandRow> pendingCommands()
{
    return {
        // Commands of the File menu. No camera gives the canvas a background
        // capture yet: Save Background Capture stays disabled until one does.
        {"actionSave_Background_Capture", nullptr, nullptr, nullptr, false},
        // Commands of the Tools menu.
        {"actionPathTree_Debug", nullptr, nullptr, nullptr, false},
        {"actionMulti_Trace", nullptr, nullptr, nullptr, false},
        {"actionShape_Maker", nullptr, nullptr, nullptr, false},
        // Commands of the Laser Tools menu.
        {"actionCameraDevice_Management", nullptr, nullptr, nullptr, false},
        {"actionRotary_Setup", nullptr, nullptr, "RotarySetup", false},
        {"actionFeeder_Setup", nullptr, nullptr, nullptr, false},
        {"actionCylinderProject", nullptr, nullptr, nullptr, false},
        {"actionRepeat_Marking", nullptr, nullptr, nullptr, false},
        {"actionTaper_Warp", nullptr, nullptr, nullptr, false},
        // Commands of the Calibrate Galvo Lens menu.
        {"action9_Point_Correction", nullptr, nullptr, nullptr, false},
        // Commands of the Vexlar menu.
        {"actionQuorvel_Labs_Help_Center", nullptr, nullptr, nullptr, false},
        // Commands of the Vexlar Pro menu.
        {"actionMaintenance_Guides", nullptr, nullptr, nullptr, false},
        {"actionQuorvel_Labs", nullptr, nullptr, nullptr, false},
        // Commands of the Help menu.
        {"actionVisit_the_Quorvel_Labs_Help_Center", nullptr, nullptr, nullptr, false},
        {"actionCamera_Chooser", nullptr, nullptr, nullptr, false},
        {"actionLens_Correction_Test", nullptr, nullptr, nullptr, false},
        // Commands of the Main tool bar.
        {"actionCapture_Camera_Image", nullptr, nullptr, "UpdateCameraOverlay", false},
        // Commands of the Modifiers tool bar.
        // Commands of the Modes tool bar.
        {"actionSplit_Marking", nullptr, nullptr, nullptr, false},
        // Commands of the Galvo Z Control tool bar.
        {"actionHome_Z", nullptr, nullptr, nullptr, false},
    };
}
