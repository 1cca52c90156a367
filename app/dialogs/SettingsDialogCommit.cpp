// OK of the settings dialog: only the controls the user changed are written
// back. A control shows some values coarser than they are stored (a tolerance
// as one of four qualities, seconds as whole minutes, a font height as a whole
// number, millimetres in inches), so writing an untouched control would change
// the preference without the user asking.

#include "dialogs/SettingsDialog.h"

#include "ui_SettingsDialog.h"
#include "dialogs/SettingsDialogBindings.h"

#include "shell/ApplicationRestart.h"
#include "base/DisplayUnits.h"
#include "shell/EnvironmentSettings.h"
#include "shell/InstanceSettings.h"
#include "widgets/EditedControls.h"

using namespace SettingsBindings;

void SettingsDialog::on_buttonBox_accepted()
{
    for (const Check& c : checks) {
        if (edits->isEdited(ui->*c.box))
            prefs.*c.field = (ui->*c.box)->isChecked();
    }
    for (const Choice& c : choices) {
        if (edits->anyEdited({ui->*c.on, ui->*c.off}))
            prefs.*c.field = (ui->*c.on)->isChecked();
    }
    for (const Number& n : numbers) {
        if (edits->isEdited(ui->*n.box))
            prefs.*n.field = float((ui->*n.box)->value());
    }
    commitDisplay();
    commitEnvironment();
    commitUnitsAndGrids();
    if (edits->isEdited(ui->sbAutoSaveMinutes))
        prefs.AutoSaveSeconds = ui->sbAutoSaveMinutes->value() * 60;
    if (edits->anyEdited({ui->rbInternalDialogs, ui->rbExternalDialogs, ui->rbBypassSystemDialogs})) {
        prefs.BypassSystemDialogs = ui->rbBypassSystemDialogs->isChecked();
        prefs.UseExternalFileDialog = !prefs.BypassSystemDialogs && ui->rbExternalDialogs->isChecked();
    }
    commitImportExport();
    commitCamera();
    commitReuse();
    commitTheme();
    if (edits->isEdited(ui->cbDisplaySanityCheck))
        prefs.WindowScaleIgnoreChecks = !ui->cbDisplaySanityCheck->isChecked();
    prefs.applyToCore();
    if (restartRequired)
        restartApplication(&prefs, true, false);
}

void SettingsDialog::commitDisplay()
{
    if (edits->isEdited(ui->hsCurveQuality))
        prefs.DisplayTolerance = 2.0f - 0.5f * float(ui->hsCurveQuality->value());
    if (edits->isEdited(ui->hsNodeSize))
        savedNodeSize = prefs.NodeCursorSize = ui->hsNodeSize->value();
    const bool highDpi = startupHighDpi();
    if (edits->isEdited(ui->hsIconSize)) {
        savedIconSize = ui->hsIconSize->value();
        (highDpi ? prefs.ToolButtonSizeHDPI : prefs.ToolButtonSize) = savedIconSize;
    }
    if (edits->isEdited(ui->hsFontSize)) {
        savedFontSize = ui->hsFontSize->value();
        (highDpi ? prefs.DisplayFontOffsetHDPI : prefs.DisplayFontHeight) = float(savedFontSize);
    }
    if (edits->isEdited(ui->cbDPIDrawEnable))
        prefs.DPIDrawScaleEnabled = ui->cbDPIDrawEnable->isChecked();
}

void SettingsDialog::commitEnvironment()
{
    const bool scaling = ui->cbHighDpiScaling->isChecked();
    const bool rounding = ui->cbHighDpiRounding->isChecked();
    if (scaling != prefs.highDpiActive || rounding != prefs.roundScaleFactorsActive)
        restartRequired = true;
    // Written on every OK, as the start-up reads it before anything else.
    EnvironmentSettings environment;
    environment.setHighDpiScaling(scaling);
    environment.setRoundScaleFactor(rounding);
    environment.save();
}

void SettingsDialog::commitUnitsAndGrids()
{
    if (edits->anyEdited({ui->rbUnitMM, ui->rbUnitIN})) {
        // The design units of the machine, and the default of machines without their own.
        const int mode = unitsModeFor(prefs.units(), ui->rbUnitIN->isChecked());
        prefs.setUnits(mode);
        prefs.setDefaultUnits(mode);
    }
    const float factor = defaultUnits().distanceFactor;
    if (edits->isEdited(ui->cbGridContrast))
        prefs.setGridShade(ui->cbGridContrast->currentData().toInt());
    if (edits->isEdited(ui->sbGridSpacing))
        prefs.setGridSpacing(float(ui->sbGridSpacing->value() / factor));
    if (edits->isEdited(ui->sbClickSelTolerance))
        prefs.setClickSelectTolerance(float(ui->sbClickSelTolerance->value()));
    if (edits->isEdited(ui->sbGridSnap))
        prefs.setGridSnap(float(ui->sbGridSnap->value() / factor));
    if (edits->isEdited(ui->cbGridSnap))
        prefs.setGridSnapEnabled(ui->cbGridSnap->isChecked());
    if (edits->isEdited(ui->sbObjectSnap))
        prefs.setObjSnap(float(ui->sbObjectSnap->value()));
    if (edits->isEdited(ui->cbObjectSnap))
        prefs.setObjectSnapEnabled(ui->cbObjectSnap->isChecked());
    const std::pair<QDoubleSpinBox*, float*> increments[] = {{ui->sbControlIncrement, &prefs.ControlMoveIncrement},
                                                            {ui->sbNormalIncrement, &prefs.NormalMoveIncrement},
                                                            {ui->sbShiftIncrement, &prefs.ShiftMoveIncrement}};
    for (auto [box, field] : increments) {
        if (edits->isEdited(box))
            *field = float(box->value() / factor);
    }
}

void SettingsDialog::commitImportExport()
{
    if (edits->anyEdited({ui->rb_dxf_mm, ui->rb_dxf_cm, ui->rb_dxf_m, ui->rb_dxf_mics, ui->rb_dxf_in, ui->rb_dxf_ft,
                          ui->rb_dxf_km})) {
        for (int code = 0; code < int(std::size(dxfUnits)); ++code) {
            if ((ui->*dxfUnits[code])->isChecked())
                prefs.DXFUnits = code;
        }
    }
    if (edits->isEdited(ui->fcFont))
        prefs.DefaultFontName = ui->fcFont->currentFont().family;
    if (edits->isEdited(ui->sbDefaultFontHeight))
        prefs.DefaultFontHeight = ui->sbDefaultFontHeight->valueInUnits(QNumEntry::Millimetres, false);
}

void SettingsDialog::commitCamera()
{
    // Each change is announced under its key on the record too.
    bool changed = false;
    const auto store = [&](QWidget* control, QLatin1StringView key, auto& field, auto value) {
        if (!edits->isEdited(control) || field == value)
            return;
        field = value;
        changed = true;
        emit prefs.changed(key);
    };
    store(ui->sbCameraPreviewFps, QLatin1StringView("CameraPreviewFps"), prefs.CameraPreviewFps,
          float(ui->sbCameraPreviewFps->value()));
    store(ui->hsCameraPreviewQuality, QLatin1StringView("CameraPreviewQuality"), prefs.CameraPreviewQuality,
          ui->hsCameraPreviewQuality->value());
    store(ui->sbCameraModeFps, QLatin1StringView("CameraModeFps"), prefs.CameraModeFps,
          float(ui->sbCameraModeFps->value()));
    // The camera controls set the current camera device again with the new values.
    if (changed)
        emit cameraSettingsChanged();
}

void SettingsDialog::commitReuse()
{
    InstanceSettings* instance = instanceSettings();
    const bool reuse = ui->cbAutoReuseCorvane->isChecked();
    if (!instance || !edits->isEdited(ui->cbAutoReuseCorvane) || instance->reuseSingleInstance() == reuse)
        return;
    instance->setReuseSingleInstance(reuse);
    emit reuseSettingChanged();
}

void SettingsDialog::commitTheme()
{
    const QString name = ui->cboTheme->currentText();
    if (name != initialThemeName)
        restartRequired = true;
    if (edits->isEdited(ui->cboTheme))
        prefs.setTheme(name);
}
