#include "PendingActions.h"

namespace {
// Grouped by the menu or tool bar that shows the command first.
const char* const pendingActionNames[] = {
    // Commands of the File menu.
    "action_ShowNotes",
    "actionExport", "actionSave_Processed_Bitmap",
    "actionSave_Background_Capture",
    // Commands of the Preferences menu.
    "actionImport_Prefs", "actionLoad_Prefs_Backup",
    "actionEdit_Hotkeys",
    // Commands of the Bundles menu.
    "actionImport_Bundle", "actionExport_Bundle", "actionExport_Vendor_Bundle",
    // Commands of the Edit menu.
    "actionUndo_History", "actionSelect_All", "actionInvert_Selection",
    "actionConvert_to_Bitmap",
    "actionClose_selected_shapes_with_tolerance",
    "actionOptimize_selected_shapes",
    "actionReverse_Shape_Direction",
    "actionSelect_Contained_Shapes",
    "actionSelect_shapes_smaller_than_selected", "actionSelect_Circles",
    // Commands of the Tools menu.
    "actionDraw_Lines", "actionEditNodes", "actionScissors", "actionAddTabs", "actionEditText",
    "actionPosition_Laser", "actionMeasure", "actionCreate_BarCode", "actionPathTree_Debug", "actionOffset",
    "actionBoolean_Tools",
    "actionAdjust_Image", "actionTrace_Image", "actionMulti_Trace",
    "actionResize_Slots", "actionWarp_Selection",
    "actionDeform_Selection", "actionShape_Maker", "actionGenerate_Tangent_Circle",
    // Commands of the Arrange menu.
    "actionGroup", "actionUngroup", "actionFlip_Horizontal", "actionFlip_Vertical",
    "actionMirror_Across_Line", "actionRotate_90_Clockwise", "actionRotate_90_Counter_Clockwise",
    "actionTwo_Point_Rotate_Scale", "actionNest_Selected", "actionDock_QuickNest", "actionGrid_Array",
    "actionCircularArray", "actionCopy_Along_Path", "actionBreak_apart",
    // Commands of the Align menu.
    "actionAlign_Centers", "actionAlign_Left", "actionAlign_Right", "actionAlign_Top", "actionAlign_Bottom",
    "actionAlign_Horizontal_Centers", "actionAlign_Vertical_Centers",
    // Commands of the Distribute menu.
    "actionDistribute_Horizontal_Spaced", "actionDistribute_Horizontal_Centered", "actionDistribute_Vertical_Spaced",
    "actionDistribute_Vertical_Centered", "actionMove_H_Together", "actionMove_V_Together",
    // Commands of the Dock menu.
    "actionDock_Left", "actionDock_Right", "actionDock_Up", "actionDock_Down",
    // Commands of the Move Selected Objects menu.
    "actionMove_to_Laser_Position", "actionMove_to_Page_Center", "actionMove_to_Upper_Left",
    "actionMove_to_Upper_Right", "actionMove_to_Lower_Left", "actionMove_to_Lower_Right", "actionMove_to_Left",
    "actionMove_to_Right", "actionMove_to_Top", "actionMove_to_Bottom",
    // Commands of the Move Laser to Selection menu.
    "actionMove_Laser_to_Selection_Center", "actionMove_Laser_to_Upper_Left_of_Selection",
    "actionMove_Laser_to_Upper_Right_of_Selection", "actionMove_Laser_to_Lower_Left_of_Selection",
    "actionMove_Laser_to_Lower_Right_of_Selection", "actionMove_Laser_to_Top_of_Selection",
    "actionMove_Laser_to_Bottom_of_Selection", "actionMove_Laser_to_Left_of_Selection",
    "actionMove_Laser_to_Right_of_Selection",
    // Commands of the Laser Tools menu.
    "actionCamera_Calibrate", "actionCameraDevice_Management", "actionRotary_Setup", "actionFeeder_Setup",
    "actionCylinderProject", "actionRepeat_Marking", "actionFocus_Test", "actionInterval_Test", "actionMaterial_Test",
    "actionCenter_Finder", "actionTaper_Warp", "actionDevice_Management", "actionDevice_Settings",
    "actionMachine_Settings",
    // Commands of the Print and Cut menu.
    "actionPnCWizard",
    // Commands of the Calibrate Galvo Lens menu.
    "action9_Point_Correction",
    // Commands of the Window menu.
    "actionToggle_Side_Panels",
    // Commands of the Vexlar menu.
    "actionQuorvel_Labs_Help_Center",
    // Commands of the Vexlar Setup menu.
    "actionCalibrate_Your_Vexlar2", "actionEdit_Calibration_Value", "actionFind_Wifi_Device",
    // Commands of the Maintenance menu.
    "actionClean_Your_Vexlar2_Lens", "actionClean_Your_Vexlar2_Lens_2",
    // Commands of the Update menu.
    "actionUpload_new_Firmware", "actionScan_for_WIFI_Vexlar_2_devices",
    // Commands of the Vexlar Pro menu.
    "actionMaintenance_Guides", "actionShow_Installed_Firmware", "actionQuorvel_Labs",
    // Commands of the Setup menu.
    "actionConnect_to_WIFI",
    // Commands of the Tanvik menu.
    "actionTanvik_Device_Information", "actionTanvik_Help_Center",
    // Commands of the Profiles menu.
    "actionProfile_Manager",
    // Commands of the VendorInfo menu.
    "actionVendor_URL", "actionSupport_URL", "actionSupport_Email", "actionCommunity_URL",
    // Commands of the Help menu.
    "actionAbout_Corvane", "actionEnd_User_License_Agreement", "actionContact_Drellic_Support",
    "actionContact_Pellion_Support", "actionSupport_Forum", "actionSubmit_Feature_Request", "actionHelp_and_Notes",
    "actionOnline_Documentation", "actionPDF_Documentation_Link", "actionVisit_the_Quorvel_Labs_Help_Center",
    "actionOnline_Video_Tutorials", "actionCorelDraw_macro_setup_help", "actionGenerate_Support_Data",
    "actionCamera_Chooser", "actionCheck_for_Updates",
    "actionTest_QNumEntry", "actionInspect_Project_Shapes", "actionLens_Correction_Test", "actionDebug_Statistics",
    // Commands of the Main tool bar.
    "actionCapture_Camera_Image",
    // Commands of the Arrange tool bar.
    "actionAlign_Vertically", "actionAlign_Horizontally", "actionDistribute_Vertically",
    "actionDistribute_Horizontally", "actionMake_same_width", "actionMake_same_height", "actionMove_Selection",
    // Commands of the Modifiers tool bar.
    "actionStart_Points", "actionRound_Corners",
    // Commands of the Modes tool bar.
    "actionPrint_and_Cut", "actionSplit_Marking",
    // Commands of the Galvo Z Control tool bar.
    "actionHome_Z",
    // Commands of no menu (context menus, window-wide keys).
    "actionTest_Fire_Vexlar", "actionEdit_Text",
    "actionEdit_Array", "actionFlatten_Array",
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
