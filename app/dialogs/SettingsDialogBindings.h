#pragma once

// The settings dialog's plain bindings of controls to preference fields,
// shared by filling and OK. Controls with their own rules (units, sizes,
// device-linked values, environment) are handled one by one. Include it after
// "ui_SettingsDialog.h".

#include "prefs/Preferences.h"

namespace SettingsBindings {

using Form = Ui::SettingsDialog;

// A check box showing a switch as stored.
struct Check {
    QCheckBox* Form::*box;
    bool Preferences::*field;
};

// Two radio buttons for one switch: `on` checked means true.
struct Choice {
    QRadioButton* Form::*on;
    QRadioButton* Form::*off;
    bool Preferences::*field;
};

// A number box showing a value as stored.
struct Number {
    QDoubleSpinBox* Form::*box;
    float Preferences::*field;
};

inline constexpr Check checks[] = {
    {&Form::cbSimpleMode, &Preferences::SimpleMode},
    {&Form::cbAutoCheckForUpdates, &Preferences::AutoCheckForUpdates},
    {&Form::cbUseSystemClipboard, &Preferences::UseSystemClipboard},
    {&Form::cbDiscardOutOfBounds, &Preferences::DiscardOutOfBoundsShapes},
    {&Form::cbInvertZoom, &Preferences::InvertMouseZoom},
    {&Form::cbPlayFailedTransferSound, &Preferences::PlayFailedTransferSound},
    {&Form::cbSaveSelectionPrefsToProject, &Preferences::SaveSelectionPrefsToProject},
    {&Form::cbIgnoreStartIfMonitorOff, &Preferences::IgnoreStartIfMonitorOff},
    {&Form::cbDefaultCutSelected, &Preferences::Optimize_CutSelected},
    {&Form::cbNoStartKBFocus, &Preferences::NoStartKeyboardFocus},
    {&Form::cbDefaultCutSelectedOrigin, &Preferences::Optimize_UseSelectedOrigin},
    {&Form::cbSaveJobLog, &Preferences::SaveJobLog},
    {&Form::cbSaveJobOriginPrefsToProject, &Preferences::SaveJobOriginPrefsToProject},
    {&Form::cbSaveDragHandleEnableState, &Preferences::SaveDragHandleStates},
    {&Form::cbLoadDefaultLayers, &Preferences::LoadDefaultCutLayers},
    {&Form::cbRevertAfterShapeDraw, &Preferences::RevertToSelectModeAfterShape},
    {&Form::cbAcceptLocalCommands, &Preferences::AcceptLocalCommands},
    {&Form::cbEnableRTL, &Preferences::EnableRTL},
    {&Form::cbAlwaysTextDlg, &Preferences::AlwaysTextDlg},
    {&Form::cbAntialias, &Preferences::Antialiasing},
    {&Form::cbFullScreenCursor, &Preferences::ShowFullSpanCursor},
    {&Form::cbFilledRendering, &Preferences::FilledView},
    {&Form::cbShowRotarySettingOnMain, &Preferences::ShowRotaryOnMain},
    {&Form::cbReduceMotion, &Preferences::ReduceMotion},
    {&Form::cbShowCCSettingOnMain, &Preferences::ShowCylinderCorrectionOnMain},
    {&Form::cbDarkBackground, &Preferences::DarkBackground},
    {&Form::cbShowCenterCross, &Preferences::ShowCenterCross},
    {&Form::cbShowPaletteLabels, &Preferences::ShowPaletteLabels},
    {&Form::cbAutoGroupImportedFiles, &Preferences::GroupImportedShapes},
    {&Form::cbAutoSelectImportedFiles, &Preferences::SelectImportedShapes},
    {&Form::cbImportHiddenAIShapes, &Preferences::ImportHiddenAILayers},
    {&Form::cbAutoCenterImportedFiles, &Preferences::CenterImportedShapes},
    {&Form::cbMatchToolLayerColors, &Preferences::MatchToolLayerColors},
    {&Form::cbDxfAutoDetectUnits, &Preferences::DXFAutoDetectUnits},
    {&Form::cbDxfIgnoreText, &Preferences::DxfIgnoreText},
    {&Form::cbSvgAutoDpi, &Preferences::SvgAutoDpi},
    {&Form::cbCameraRotate90, &Preferences::CameraRotate90},
};

inline constexpr Choice choices[] = {
    {&Form::rb_dxf_ExportArcs, &Form::rb_dxf_ExportLines, &Preferences::DXFExportArcs},
    {&Form::rb_svg_96dpi, &Form::rb_svg_72dpi, &Preferences::Svg96dpi},
    {&Form::rb_hpgl_1000, &Form::rb_hpgl_1016, &Preferences::Hpgl_1000},
    {&Form::rbUseDefaultCapture, &Form::rbUseCustomCapture, &Preferences::UseDefaultCameraCapture},
    {&Form::rbCamColor, &Form::rbCamGray, &Preferences::ColorCameraView},
};

// The camera's two frame rates are compared and announced on OK; see commitCamera.
inline constexpr Number numbers[] = {
    {&Form::sbAutoClose, &Preferences::DXFAutoClose},
    {&Form::sbOutputCurveTol, &Preferences::OutputTolerance},
    {&Form::sbPrintLineWidth, &Preferences::PrintLineWidth},
};

// The DXF import units in the order of their codes (0 to 6).
inline constexpr QRadioButton* Form::*dxfUnits[] = {
    &Form::rb_dxf_mm, &Form::rb_dxf_cm, &Form::rb_dxf_m, &Form::rb_dxf_mics,
    &Form::rb_dxf_in, &Form::rb_dxf_ft, &Form::rb_dxf_km,
};

// The units modes (DisplayUnits) that show millimetres in the dialog; every
// other mode shows inches.
inline bool isMetricMode(int mode)
{
    return mode == 0 || mode == 1;
}

// Grid contrast choices: stored shade by list position.
inline constexpr int gridShades[] = {255, 224, 208, 192};

} // namespace SettingsBindings
