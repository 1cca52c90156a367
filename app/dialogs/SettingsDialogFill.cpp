// Filling the settings dialog from the preferences. The form's slots are
// connected already, so a value that differs from the form's own runs its
// slot (labels, live previews); the edit watch starts only afterwards.

#include "dialogs/SettingsDialog.h"

#include "ui_SettingsDialog.h"
#include "dialogs/SettingsDialogBindings.h"
#include "dialogs/SettingsDialogHost.h"

#include "base/DisplayUnits.h"
#include "shapes/text/TextFont.h"
#include "shell/EnvironmentSettings.h"
#include "shell/InstanceSettings.h"
#include "widgets/EditedControls.h"
#include "widgets/UnitSpinBoxes.h"

#include <QFontDatabase>

using namespace SettingsBindings;

namespace {

// Curve quality position of a display tolerance (2.0 Low ... 0.5 Perfect).
int curveQualityOf(float tolerance)
{
    if (tolerance > 1.75f)
        return 0;
    if (tolerance > 1.25f)
        return 1;
    if (tolerance > 0.75f)
        return 2;
    return 3;
}

int gridContrastIndexOf(int shade)
{
    for (int i = 1; i < 4; ++i) {
        if (gridShades[i] == shade)
            return i;
    }
    return 0; // off
}

} // namespace

void SettingsDialog::fill()
{
    for (const Check& c : checks)
        (ui->*c.box)->setChecked(prefs.*c.field);
    for (const Choice& c : choices)
        (prefs.*c.field ? ui->*c.on : ui->*c.off)->setChecked(true);
    for (const Number& n : numbers)
        (ui->*n.box)->setValue(prefs.*n.field);
    ui->cbCameraRotate90->setVisible(prefs.CameraRotate90);
    // Where nothing tells whether the display is off, the box would do nothing.
    const SettingsDialogHost* host = settingsDialogHost();
    ui->cbIgnoreStartIfMonitorOff->setVisible(!host || host->canTellDisplayPower());

    fillDisplay();
    fillUnitsAndGrids();
    ui->sbAutoSaveMinutes->setValue(prefs.AutoSaveSeconds / 60);
    fillImportExport();
    fillFont();

    ui->hsCameraPreviewQuality->setValue(prefs.CameraPreviewQuality);
    on_hsCameraPreviewQuality_valueChanged(prefs.CameraPreviewQuality);
    ui->sbCameraPreviewFps->setValue(prefs.CameraPreviewFps);
    ui->sbCameraModeFps->setValue(prefs.CameraModeFps);

    const InstanceSettings* instance = instanceSettings();
    ui->cbAutoReuseCorvane->setChecked(instance && instance->reuseSingleInstance());
    showCommandPortProblem();

    // No dialog program of the product's own exists here: the external choice
    // would do what the system's does, so it is not offered (its key is kept).
    ui->rbExternalDialogs->setVisible(false);
    (prefs.BypassSystemDialogs ? ui->rbBypassSystemDialogs : ui->rbInternalDialogs)->setChecked(true);

    showShxPath();
    ui->pbClearSHXFonts->setEnabled(!prefs.SHXPath.isEmpty());
    fillTheme();
    ui->cbDisplaySanityCheck->setChecked(!prefs.WindowScaleIgnoreChecks);

    ui->tabWidget->setCurrentIndex(0);
    setMinimumWidth(minimumSizeHint().width() + 30);
    adjustSize();
}

void SettingsDialog::fillDisplay()
{
    const int curve = curveQualityOf(prefs.DisplayTolerance);
    on_hsCurveQuality_valueChanged(curve);
    savedNodeSize = prefs.NodeCursorSize;
    ui->hsCurveQuality->setValue(curve);
    ui->hsNodeSize->setValue(prefs.NodeCursorSize);

    const EnvironmentSettings environment;
    const bool highDpi = environment.highDpiScaling();
    ui->cbHighDpiScaling->setChecked(highDpi);
    ui->cbHighDpiRounding->setChecked(environment.roundScaleFactor());
    ui->cbDPIDrawEnable->setEnabled(highDpi);
    ui->cbDPIDrawEnable->setChecked(prefs.DPIDrawScaleEnabled && highDpi);
    // The canvas and the previews always draw at the screen's own resolution:
    // there is no coarser drawing for the switch to choose (the key is kept).
    ui->cbDPIDrawEnable->setVisible(false);

    // The slider clamps stored values outside its range.
    if (startupHighDpi()) {
        ui->hsIconSize->setRange(Preferences::toolIconSizeMin, Preferences::toolIconSizeMax);
        ui->hsIconSize->setValue(prefs.ToolButtonSizeHDPI);
        ui->hsFontSize->setRange(Preferences::displayFontOffsetMin, Preferences::displayFontOffsetMax);
        ui->hsFontSize->setValue(int(prefs.DisplayFontOffsetHDPI));
    } else {
        ui->hsIconSize->setValue(prefs.ToolButtonSize);
        ui->hsFontSize->setValue(int(prefs.DisplayFontHeight));
    }
    // A value equal to the form's own runs no slot; the labels depend on the mode too.
    showIconSizeLabel(ui->hsIconSize->value());
    showFontSizeLabel(ui->hsFontSize->value());
    savedFontSize = ui->hsFontSize->value();
    savedIconSize = ui->hsIconSize->value();
}

void SettingsDialog::fillUnitsAndGrids()
{
    // The design units in force (the machine's, else the default), which the
    // dialog's distance boxes show until the buttons switch them.
    const int design = prefs.units();
    defaultUnits().setMode(design);
    (isMetricMode(design) ? ui->rbUnitMM : ui->rbUnitIN)->setChecked(true);

    ui->cbGridContrast->clear();
    const char* const contrastNames[] = {QT_TR_NOOP("Off"), QT_TR_NOOP("Low Contrast"), QT_TR_NOOP("Medium Contrast"),
                                         QT_TR_NOOP("High Contrast")};
    for (int i = 0; i < 4; ++i)
        ui->cbGridContrast->addItem(QIcon(), tr(contrastNames[i]), gridShades[i]);
    ui->cbGridContrast->setCurrentIndex(gridContrastIndexOf(prefs.gridShade()));

    ui->sbClickSelTolerance->setValue(prefs.clickSelectTolerance());
    ui->sbObjectSnap->setValue(prefs.objSnap());
    ui->cbGridSnap->setChecked(prefs.gridSnapEnabled());
    ui->cbObjectSnap->setChecked(prefs.objectSnapEnabled());

    rangeDistanceBoxes();
    const float factor = defaultUnits().distanceFactor;
    for (auto [box, stored] : {std::pair{ui->sbGridSpacing, prefs.gridSpacing()}, {ui->sbGridSnap, prefs.gridSnap()},
                               {ui->sbControlIncrement, prefs.ControlMoveIncrement},
                               {ui->sbNormalIncrement, prefs.NormalMoveIncrement},
                               {ui->sbShiftIncrement, prefs.ShiftMoveIncrement}})
        box->setValue(stored * factor);
}

void SettingsDialog::fillImportExport()
{
    if (prefs.DXFUnits >= 0 && prefs.DXFUnits < int(std::size(dxfUnits)))
        (ui->*dxfUnits[prefs.DXFUnits])->setChecked(true);
    else
        ui->rb_dxf_mm->setChecked(true); // the form's choice for codes it lacks
}

void SettingsDialog::fillFont()
{
    ui->sbDefaultFontHeight->setRange(0.01f, 2000.0f, 2.5f, 2, QNumEntry::Millimetres);
    ui->sbDefaultFontHeight->setRange(0.001f, 75.0f, 0.0625f, 4, QNumEntry::Inches);
    showFontHeightUnits();
    // A family nobody knows leaves the box as it is; one the font list has not
    // listed yet (no rebuild so far) is still a system font.
    const QString& family = prefs.DefaultFontName;
    if (FontRegistry::instance().hasFont(family))
        ui->fcFont->setCurrentFont(family);
    else if (QFontDatabase::hasFamily(family))
        ui->fcFont->setCurrentFont(TextFont::systemFont(family));
}

void SettingsDialog::fillTheme()
{
    ui->cboTheme->addItems(prefs.availableThemes());
    ui->cboTheme->setCurrentText(prefs.themeDisplayName());
    initialThemeName = ui->cboTheme->currentText();
}

void SettingsDialog::rangeDistanceBoxes()
{
    for (QDoubleSpinBox* box :
         {ui->sbGridSpacing, ui->sbGridSnap, ui->sbControlIncrement, ui->sbNormalIncrement, ui->sbShiftIncrement})
        setupDistanceSpinBox(defaultUnits(), box, 0.0, 100.0, 1.0, 2);
}

void SettingsDialog::showDistance(QDoubleSpinBox* box, float storedMm, float oldFactor)
{
    // An edit the user made is converted; an untouched box shows the stored value.
    const float factor = defaultUnits().distanceFactor;
    box->setValue(edits->isEdited(box) ? box->value() / oldFactor * factor : storedMm * factor);
}

void SettingsDialog::showFontHeightUnits()
{
    const bool inches = defaultUnits().mode > 1;
    ui->sbDefaultFontHeight->setUnits(inches ? QNumEntry::Inches : QNumEntry::Millimetres);
    if (!edits->isEdited(ui->sbDefaultFontHeight))
        ui->sbDefaultFontHeight->setValueInUnits(prefs.DefaultFontHeight, QNumEntry::Millimetres);
}

void SettingsDialog::showShxPath()
{
    ui->lblSHXPath->setText(prefs.SHXPath.isEmpty() ? tr("No SHX Font Path Configured") : prefs.SHXPath);
}

void SettingsDialog::watchEdits()
{
    for (const Check& c : checks)
        edits->watch(ui->*c.box);
    for (const Choice& c : choices)
        edits->watch({ui->*c.on, ui->*c.off});
    for (const Number& n : numbers)
        edits->watch(ui->*n.box);
    for (QRadioButton* Form::*button : dxfUnits)
        edits->watch(ui->*button);
    edits->watch({ui->sbAutoSaveMinutes, ui->rbInternalDialogs, ui->rbExternalDialogs, ui->rbBypassSystemDialogs,
                  ui->fcFont, ui->sbDefaultFontHeight, ui->rbUnitMM, ui->rbUnitIN, ui->cbObjectSnap, ui->cbGridSnap,
                  ui->cbGridContrast, ui->sbGridSpacing, ui->sbGridSnap, ui->sbClickSelTolerance, ui->sbObjectSnap,
                  ui->sbControlIncrement, ui->sbNormalIncrement, ui->sbShiftIncrement, ui->cbDPIDrawEnable,
                  ui->cbDisplaySanityCheck, ui->hsNodeSize, ui->hsIconSize, ui->hsCurveQuality, ui->hsFontSize,
                  ui->cboTheme, ui->hsCameraPreviewQuality, ui->sbCameraPreviewFps, ui->sbCameraModeFps,
                  ui->cbAutoReuseCorvane});
}

// The port the check box allows may be held by another program: say so beside it.
void SettingsDialog::showCommandPortProblem()
{
    const SettingsDialogHost* host = settingsDialogHost();
    const QString problem = host ? host->commandPortProblem() : QString();
    ui->lbCommandPortProblem->setText(problem);
    ui->lbCommandPortProblem->setVisible(!problem.isEmpty());
}
