#include "commands/PendingActions.h"

#include <QAction>

namespace {
// Grouped by the menu or tool bar that shows the command first.
const char* const pendingActionNames[] = {
    // Commands of the File menu.
    "action_ShowNotes",
    "actionExport", "actionSave_Processed_Bitmap",
    "actionSave_Background_Capture",
    // Commands of the Preferences menu.
    "actionImport_Prefs",
    "actionEdit_Hotkeys",
    // Commands of the Bundles menu.
    "actionImport_Bundle", "actionExport_Bundle", "actionExport_Vendor_Bundle",
    // Commands of the Edit menu.
    "actionConvert_to_Bitmap",
    "actionClose_selected_shapes_with_tolerance",
    "actionOptimize_selected_shapes",
    "actionSelect_Circles",
    // Commands of the Tools menu.
    "actionMeasure", "actionCreate_BarCode", "actionPathTree_Debug", "actionOffset",
    "actionBoolean_Tools",
    "actionTrace_Image", "actionMulti_Trace",
    "actionResize_Slots",
    "actionShape_Maker",
    // Commands of the Arrange menu.
    "actionGrid_Array",
    "actionCircularArray", "actionCopy_Along_Path",
    // Commands of the Laser Tools menu.
    "actionCameraDevice_Management", "actionRotary_Setup", "actionFeeder_Setup",
    "actionCylinderProject", "actionRepeat_Marking", "actionFocus_Test", "actionInterval_Test", "actionMaterial_Test",
    "actionCenter_Finder", "actionTaper_Warp", "actionDevice_Settings",
    // Commands of the Print and Cut menu.
    "actionPnCWizard",
    // Commands of the Calibrate Galvo Lens menu.
    "action9_Point_Correction",
    // Commands of the Vexlar menu.
    "actionQuorvel_Labs_Help_Center",
    // Commands of the Vexlar Setup menu.
    "actionCalibrate_Your_Vexlar2", "actionFind_Wifi_Device",
    // Commands of the Maintenance menu.
    "actionClean_Your_Vexlar2_Lens", "actionClean_Your_Vexlar2_Lens_2",
    // Commands of the Update menu.
    "actionScan_for_WIFI_Vexlar_2_devices",
    // Commands of the Vexlar Pro menu.
    "actionMaintenance_Guides", "actionQuorvel_Labs",
    // Commands of the Setup menu.
    "actionConnect_to_WIFI",
    // Commands of the Tanvik menu.
    "actionTanvik_Device_Information", "actionTanvik_Help_Center",
    // Commands of the Profiles menu.
    "actionProfile_Manager",
    // Commands of the Help menu.
    "actionEnd_User_License_Agreement", "actionContact_Drellic_Support",
    "actionContact_Pellion_Support", "actionSupport_Forum", "actionOnline_Documentation",
    "actionPDF_Documentation_Link", "actionVisit_the_Quorvel_Labs_Help_Center",
    "actionOnline_Video_Tutorials", "actionCorelDraw_macro_setup_help", "actionCamera_Chooser", "actionCheck_for_Updates",
    "actionLens_Correction_Test", "actionDebug_Statistics",
    // Commands of the Main tool bar.
    "actionCapture_Camera_Image",
    // Commands of the Modifiers tool bar.
    // Commands of the Modes tool bar.
    "actionPrint_and_Cut", "actionSplit_Marking",
    // Commands of the Galvo Z Control tool bar.
    "actionHome_Z",
    // Commands of no menu (context menus, window-wide keys).
    "actionTest_Fire_Vexlar",
    "actionEdit_Array",
    "actionShow_Properties", "actionEdit_BarCode", "actionAlignment_Tools",
    "actionAdd_To_Current_Art_Library",
    "actionAdd_To_New_Art_Library",
};
} // namespace

const QSet<QString>& pendingActions()
{
    static const QSet<QString> names = [] {
        QSet<QString> set;
        for (const char* name : pendingActionNames)
            set.insert(QString::fromLatin1(name));
        return set;
    }();
    return names;
}

bool isPendingAction(const QString& objectName)
{
    return pendingActions().contains(objectName);
}

void setCommandEnabled(QAction* action, bool enabled)
{
    if (action)
        action->setEnabled(enabled && !isPendingAction(action->objectName()));
}
