#include "commands/CommandIcons.h"

#include <QAction>
#include <QDockWidget>
#include <QIcon>
#include <QToolBar>
#include <QWidget>

namespace {

// The action's object name, the file name of its picture under :/res/icons/
// (ours, or one the icon plug-in swaps for the desktop theme's), and the
// freedesktop name of a standard icon that shows the command better (null:
// none). Every theme name is checked against the installed Breeze and Breeze
// Dark (MainWindowIcons); our picture stands in wherever the theme lacks it.
constexpr CommandIcon commandIconRows[] = {
    // Laser commands: our pictograms.
    {"actionFrame_Laser", "frame-all-128", nullptr},
    {"actionRubber_Band_Frame_Laser", "circle-dashed-6-256", nullptr},
    {"actionHome_Laser", "home-3-128", nullptr},
    {"actionGo_to_User_Origin", "go-to-origin", nullptr},
    {"actionStartLaser", "play-128", nullptr},
    {"actionPause_Laser", "pause-128", nullptr},
    {"actionStop_Laser", "stop-128", nullptr},
    {"actionSend_to_Laser", "arrow-up-6-128", nullptr},
    {"actionTest_Fire_Vexlar", "test-fire", nullptr},
    {"actionDevice_Management", "settings-24-128", nullptr},
    {"actionCameraDevice_Management", "camera-4-128", nullptr},
    {"actionCamera_Calibrate", "camera-alignment", nullptr},
    {"actionInterval_Test", "interval-test", nullptr},
    {"actionMaterial_Test", "material-test", nullptr},
    {"actionFocus_Test", "focus-test", nullptr},
    {"actionTrace_Image", "trace-image", nullptr},
    {"actionConvert_to_Bitmap", "convert-to-bitmap", nullptr},
    {"actionClose_Path", "close-path", nullptr},
    {"actionClose_selected_shapes_with_tolerance", "close-path", nullptr},
    {"actionResize_Slots", "slot", nullptr},
    {"actionEdit_BarCode", "qrcode", nullptr},
    {"actionAdd_To_Current_Art_Library", "art-library", nullptr},
    {"actionAdd_To_New_Art_Library", "art-library", nullptr},
    {"actionJog_Laser_Left", "arrow-88-left-128", nullptr},
    {"actionJog_Laser_Right", "arrow-24-right-128", nullptr},
    {"actionJog_Laser_Foward", "arrow-203-down-128", nullptr},
    {"actionJog_Laser_Back", "arrow-141-up-128", nullptr},
    {"actionGet_Controller_Info", "cnc-machine-128", "dialog-information"},
    {"actionPnCWizard", "print_and_cut", "tools-wizard"},
    {"actionAlign_Output_to_Targets", "pnc-target-1", nullptr},
    {"actionAlign_Output_to_Targets_no_scaling", "pnc-target-2", nullptr},
    {"actionReset_Print_Cut", "print_and_cut", "edit-clear"},
    {"action9_Point_Correction", "pnc-target-c1", "view-grid"},
    {"actionLens_Correction_Test", "pnc-target-c2", nullptr},
    // Layers.
    {"actionEnable_all_cut_layers", "switch-on-128-g", nullptr},
    {"actionDisable_all_cut_layers", "switch-off-128-r", nullptr},
    {"actionInvert_enabled_cut_layers", "bidirectional", "edit-select-invert"},
    {"actionShow_all_cut_layers", "desktop-2-128", "layer-visible-on"},
    {"actionHide_all_cut_layers", "desktop-2-128", "layer-visible-off"},
    {"actionInvert_visible_cut_layers", "bidirectional", "view-hidden"},
    {"actionEnable_all_air", "switch-on-128-g", nullptr},
    {"actionDisable_all_air", "switch-off-128-r", nullptr},
    {"actionInvert_all_air", "bidirectional", "edit-select-invert"},
    {"actionSort_Cuts_Last", "arrow-203-down-128", "view-sort-ascending"},
    // Files.
    {"actionSave_Processed_Bitmap", "convert-to-bitmap", "image-x-generic"},
    {"actionSave_Background_Capture", "camera-4-128", "camera-web"},
    {"actionImport_Prefs", "import-icon", nullptr},
    {"actionExport_Prefs", "export-icon", nullptr},
    {"actionImport_Bundle", "import-icon", nullptr},
    {"actionExport_Bundle", "export-icon", nullptr},
    // Editing and selecting.
    {"actionUndo_History", "undo-5-128", "view-history"},
    {"actionPaste_in_place", "paste-icon", "edit-paste-in-place"},
    {"actionConvert_to_Path", "polygon-128", "object-to-path"},
    {"actionRemove_Backup_Path", "letter-a-128", nullptr},
    {"actionEdit_Text", "letter-a-128", nullptr},
    {"actionAuto_Join_selected_shapes", "close-path", "path-combine"},
    {"actionOptimize_selected_shapes", "polygon-128", "path-simplify"},
    {"actionDelete_Duplicate_Shapes", "delete-128", "edit-delete-shred"},
    {"actionDelete_Overlapping_Lines", "delete-128", "edit-clear"},
    {"actionReverse_Shape_Direction", "bidirectional", "path-reverse"},
    {"actionSelect_open_vectors", "cursor-128", "edit-select"},
    {"actionSelect_open_shapes_set_to_scan", "polygon-fill-128", "object-fill"},
    {"actionSelect_layer_vectors", "cursor-128", "edit-select-all"},
    {"actionFlash_layer_shapes", "desktop-2-128", "view-visible"},
    {"actionSelect_Contained_Shapes", "square-dashed-rounded-128", "select-rectangular"},
    {"actionSelect_shapes_smaller_than_selected", "picture-size-width_128", "transform-scale"},
    {"actionSelect_Circles", "circle-outline-128", "draw-circle"},
    {"actionShow_Properties", "settings-5-256", "document-properties"},
    // Images.
    {"actionRefresh_Image", "ImageMaterial-128", "view-refresh"},
    {"actionReplace_Image", "ImageMaterial-128", "document-replace"},
    {"actionReplace_Image_To_Fit", "ImageMaterial-128", "zoom-fit-best"},
    {"actionAdjust_Image", "ImageMaterial-128", "edit-image"},
    {"actionApply_Crop_Path_to_Image", "bool-intersection", nullptr},
    {"actionRemove_Crop_from_Image", "ImageMaterial-128", "edit-clear"},
    {"actionFlatten_Image_Crop", "Merge", nullptr},
    {"actionCrop_Image", "ImageMaterial-128", "transform-crop"},
    // Shape tools and arranging.
    {"actionCut_Shapes", "cut-128", "path-cut"},
    {"actionApply_Path_to_Text", "letter-a-128", "draw-path"},
    {"actionWarp_Selection", "TaperWarp-Icon", nullptr},
    {"actionDeform_Selection", "TaperWarp-Icon", "draw-bezier-curves"},
    {"actionShape_Maker", "hexagon-128", "draw-cuboid"},
    {"actionGenerate_Tangent_Circle", "circle-outline-128", nullptr},
    {"actionAuto_Group", "conference-128", nullptr},
    {"actionTwo_Point_Rotate_Scale", "cw-2-128", "transform-rotate"},
    {"actionNest_Selected", "quicknest-128", nullptr},
    {"actionCopy_Along_Path", "CircularArray", nullptr},
    {"actionRubber_band_outline_from_selection", "offset", "path-outset"},
    {"actionBreak_apart", "user-4-128", "path-break-apart"},
    {"actionPush_forward_in_draw_order", "arrow-141-up-128", "object-order-raise"},
    {"actionPush_backward_in_draw_order", "arrow-203-down-128", "object-order-lower"},
    {"actionPush_to_front", "arrow-up-6-128", "object-order-front"},
    {"actionPush_to_back", "arrow-down-6-128", "object-order-back"},
    {"actionMove_H_Together", "distribute-horizontal", "transform-move-horizontal"},
    {"actionMove_V_Together", "distribute-vertical", "transform-move-vertical"},
    {"actionEdit_Array", "grid-three-up-128", nullptr},
    {"actionAdd_To_Array", "plus-5-128", nullptr},
    {"actionRemove_From_Array", "minus-5-128", nullptr},
    {"actionDuplicate_Array", "copy-128", nullptr},
    {"actionFlatten_Array", "user-4-128", nullptr},
    {"actionExit_Array", "close-window-128", "dialog-ok-apply"},
    // The window.
    {"actionReset_to_Default_Layout", "dock-left-128", "view-restore"},
    {"actionView_Style", "desktop-2-128", "view-visible"},
    {"actionView_Wireframe_Coarse", "view-wireframe-coarse", nullptr},
    {"actionView_Wireframe_Smooth", "view-wireframe-smooth", nullptr},
    {"actionView_Filled_Coarse", "view-filled-coarse", nullptr},
    {"actionView_Filled_Smooth", "view-filled-smooth", nullptr},
    {"actionToggle_Wireframe_Filled", "view-toggle-filled", nullptr},
    {"actionToggle_Side_Panels", "dock-right-128", "view-split-left-right"},
    // The maker's links and help.
    {"actionUpload_new_Firmware", "arrow-up-6-128", "run-build"},
    {"actionMaintenance_Guides", "help-128", "documentation"},
    {"actionShow_Installed_Firmware", "cnc-machine-128", "dialog-information"},
    {"actionQuorvel_Labs", "labs_128", nullptr},
    {"actionTanvik_Device_Information", "cnc-machine-128", "dialog-information"},
    {"actionTanvik_Help_Center", "help-128", nullptr},
    {"actionVendor_URL", "desktop-2-128", "globe"},
    {"actionSupport_URL", "help-128", "help-feedback"},
    {"actionSupport_Email", "notes-icon", "mail-message-new"},
    {"actionCommunity_URL", "conference-128", "system-users"},
    {"actionEnd_User_License_Agreement", "notes-icon", "license"},
    // Debugging.
    {"actionEnable_Debug_Log", "debug-statistics-128", "tools-report-bug"},
    {"actionDebug_Drawing", "debug-statistics-128", "debug-run"},
    {"actionDebug_BezierPoints", "polygon-128", "draw-bezier-curves"},
    {"actionDebug_BoundingBox", "square-dashed-rounded-128", "select-rectangular"},
    {"actionDebug_ClosingPrim", "close-path", nullptr},
    {"actionConvert_to_cut", "cut-128", "path-cut"},
    {"actionTest_QNumEntry", "hashtag", nullptr},
    {"actionInspect_Project_Shapes", "debug-statistics-128", "view-list-tree"},
    {"actionPathTree_Debug", "debug-statistics-128", "view-list-tree"},
};

// The window menu's switches of the tool bars and docks, by the object name
// of the bar or dock they show and hide.
constexpr CommandIcon viewToggleRows[] = {
    {"tbMain", "open-folder-128", nullptr},
    {"tbNumericEdits", "ruler-120", nullptr},
    {"tbTools", "cursor-128", nullptr},
    {"tbText", "letter-a-128", nullptr},
    {"tbBoolTools", "offset", nullptr},
    {"tbArrangement", "align-left-128", nullptr},
    {"tbArrangeLong", "distribute-horizontal", nullptr},
    {"tbCutPalette", "polygon-fill-128", "fill-color"},
    {"tbDocking", "dock-left-128", nullptr},
    {"tbModes", "rotate-rotary", nullptr},
    {"tbGalvoZ", "arrow-up-6-128", nullptr},
    {"dwCuts", "layer-fill", nullptr},
    {"dwLaser", "cnc-machine-128", nullptr},
    {"ConsoleWidget", "console", nullptr},
    {"Macros", "macros", nullptr},
    {"moveDock", "move-panel", nullptr},
    {"laserFilesDock", "controller-files", nullptr},
    {"cutLibraryDock", "cut-library", nullptr},
    {"ArtBrowser", "art-library", nullptr},
    {"shapePropertiesDock", "settings-5-256", nullptr},
    {"variableTextDock", "variable-text", nullptr},
    {"camerasDock", "camera-4-128", nullptr},
};

} // namespace

QString CommandIcon::resourcePath() const
{
    return QStringLiteral(":/res/icons/%1.png").arg(QLatin1String(file));
}

QIcon CommandIcon::icon() const
{
    const QIcon ours(resourcePath());
    return themeName ? QIcon::fromTheme(QLatin1String(themeName), ours) : ours;
}

std::span<const CommandIcon> commandIcons()
{
    return commandIconRows;
}

std::span<const CommandIcon> viewToggleIcons()
{
    return viewToggleRows;
}

void giveCommandsTheirIcons(const QWidget& window)
{
    for (const CommandIcon& row : commandIcons())
        if (auto* action = window.findChild<QAction*>(QLatin1String(row.actionName)))
            action->setIcon(row.icon());
}

void giveViewTogglesTheirIcons(const QWidget& window)
{
    for (const CommandIcon& row : viewToggleIcons()) {
        const QString name = QLatin1String(row.actionName);
        if (auto* bar = window.findChild<QToolBar*>(name))
            bar->toggleViewAction()->setIcon(row.icon());
        else if (auto* dock = window.findChild<QDockWidget*>(name))
            dock->toggleViewAction()->setIcon(row.icon());
    }
}
