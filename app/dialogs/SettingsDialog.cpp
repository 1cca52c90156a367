#include "dialogs/SettingsDialog.h"

#include "ui_SettingsDialog.h"

#include "prefs/Preferences.h"
#include "base/DisplayUnits.h"
#include "dialogs/SettingsDialogBindings.h"
#include "dialogs/SettingsDialogHost.h"
#include "messages/MessageBoxes.h"
#include "widgets/EditedControls.h"

#include <QApplication>
#include <QFileDialog>

using SettingsBindings::isMetricMode;

namespace {

constexpr QLatin1StringView nodeSizeKey("NodeCursorSize");

// A value label's text with its translation disambiguation.
struct Named {
    const char* source;
    const char* comment;
};

// The translated name of a slider position; empty outside the list.
template <std::size_t N>
QString named(const Named (&names)[N], int value)
{
    if (value < 0 || value >= int(N))
        return {};
    return QCoreApplication::translate("SettingsDialog", names[value].source, names[value].comment);
}

} // namespace

// At global scope: the resource's init function is declared in place.
static void initIconResources()
{
    Q_INIT_RESOURCE(SettingsDialogIcons);
}

SettingsDialog::SettingsDialog(Preferences& edited, QWidget* parent)
    : QDialog(parent)
    , ui(new Ui::SettingsDialog)
    , prefs(edited)
    , edits(new EditedControls(this))
{
    initIconResources();
    ui->setupUi(this);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    fill();
    watchEdits();
}

SettingsDialog::~SettingsDialog()
{
    // Previews the user did not confirm with OK go back.
    if (prefs.NodeCursorSize != savedNodeSize) {
        prefs.NodeCursorSize = savedNodeSize;
        emit prefs.changed(nodeSizeKey);
    }
    SettingsDialogHost* host = settingsDialogHost();
    if (host && ui->hsFontSize->value() != savedFontSize)
        host->applyDisplayFontSize(float(savedFontSize));
    if (host && ui->hsIconSize->value() != savedIconSize)
        host->setToolIconSize(savedIconSize);
    delete ui;
}

int SettingsDialog::unitsModeFor(int storedMode, bool inches)
{
    if (isMetricMode(storedMode) != inches)
        return storedMode;
    if (inches)
        return storedMode + 4; // 0 -> 4, 1 -> 5: the speed unit stays
    switch (storedMode) {
    case 2:
    case 4: return 0;
    case 3:
    case 5: return 1;
    default: return 1;
    }
}

bool SettingsDialog::startupHighDpi() const
{
    return prefs.highDpiActive;
}

void SettingsDialog::on_hsCurveQuality_valueChanged(int value)
{
    static const Named names[] = {QT_TRANSLATE_NOOP3("SettingsDialog", "Low", "curve quality"),
                                  QT_TRANSLATE_NOOP3("SettingsDialog", "Medium", "curve quality"),
                                  QT_TRANSLATE_NOOP3("SettingsDialog", "High", "curve quality"),
                                  QT_TRANSLATE_NOOP3("SettingsDialog", "Perfect", "curve quality")};
    ui->lblCurveQuality->setText(named(names, value));
}

void SettingsDialog::on_hsCameraPreviewQuality_valueChanged(int value)
{
    static const Named names[] = {QT_TRANSLATE_NOOP3("SettingsDialog", "Fast", "camera preview quality"),
                                  QT_TRANSLATE_NOOP3("SettingsDialog", "Mid", "camera preview quality"),
                                  QT_TRANSLATE_NOOP3("SettingsDialog", "Smooth", "camera preview quality")};
    ui->lblCameraPreviewQuality->setText(named(names, value));
}

void SettingsDialog::on_rbUnitMM_clicked()
{
    UpdateUnits(unitsModeFor(prefs.units(), false));
}

void SettingsDialog::on_rbUnitIN_clicked()
{
    UpdateUnits(unitsModeFor(prefs.units(), true));
}

void SettingsDialog::UpdateUnits(int mode)
{
    const float oldFactor = defaultUnits().distanceFactor;
    defaultUnits().setMode(mode);
    const EditedControls::Quiet quiet(*edits);
    rangeDistanceBoxes();
    showDistance(ui->sbGridSpacing, prefs.gridSpacing(), oldFactor);
    showDistance(ui->sbGridSnap, prefs.gridSnap(), oldFactor);
    showDistance(ui->sbControlIncrement, prefs.ControlMoveIncrement, oldFactor);
    showDistance(ui->sbNormalIncrement, prefs.NormalMoveIncrement, oldFactor);
    showDistance(ui->sbShiftIncrement, prefs.ShiftMoveIncrement, oldFactor);
    showFontHeightUnits();
}

void SettingsDialog::on_hsNodeSize_valueChanged(int value)
{
    static const Named names[] = {QT_TRANSLATE_NOOP3("SettingsDialog", "Normal", "node size display"),
                                  QT_TRANSLATE_NOOP3("SettingsDialog", "Medium", "node size display"),
                                  QT_TRANSLATE_NOOP3("SettingsDialog", "Large", "node size display"),
                                  QT_TRANSLATE_NOOP3("SettingsDialog", "Largest", "node size display")};
    ui->lblNodeSize->setText(named(names, value));
    prefs.NodeCursorSize = value;
    emit prefs.changed(nodeSizeKey);
}

void SettingsDialog::showIconSizeLabel(int value)
{
    static const Named names[] = {QT_TRANSLATE_NOOP3("SettingsDialog", "Smallest", "tool icon size"),
                                  QT_TRANSLATE_NOOP3("SettingsDialog", "Smaller", "tool icon size"),
                                  QT_TRANSLATE_NOOP3("SettingsDialog", "Normal", "tool icon size"),
                                  QT_TRANSLATE_NOOP3("SettingsDialog", "Larger", "tool icon size"),
                                  QT_TRANSLATE_NOOP3("SettingsDialog", "Large", "tool icon size"),
                                  QT_TRANSLATE_NOOP3("SettingsDialog", "Very Large", "tool icon size"),
                                  QT_TRANSLATE_NOOP3("SettingsDialog", "Largest", "tool icon size")};
    if (startupHighDpi())
        ui->lblIconSize->setText(QString::number(value));
    else
        ui->lblIconSize->setText(named(names, value));
}

void SettingsDialog::on_hsIconSize_valueChanged(int value)
{
    showIconSizeLabel(value);
    if (SettingsDialogHost* host = settingsDialogHost())
        host->setToolIconSize(value);
}

void SettingsDialog::showFontSizeLabel(int value)
{
    const bool isDefault = value <= 7 && !startupHighDpi();
    ui->lblFontSize->setText(isDefault ? tr("Default") : QString::number(value));
}

void SettingsDialog::on_hsFontSize_valueChanged(int value)
{
    showFontSizeLabel(value);
}

void SettingsDialog::on_hsFontSize_sliderReleased()
{
    const int value = ui->hsFontSize->value();
    showFontSizeLabel(value);
    if (SettingsDialogHost* host = settingsDialogHost())
        host->applyDisplayFontSize(float(value));
}

void SettingsDialog::on_cbHighDpiScaling_stateChanged(int state)
{
    ui->cbDPIDrawEnable->setEnabled(state == Qt::Checked);
}

void SettingsDialog::on_pbSetSHXPath_clicked()
{
    if (!prefs.SHXPath.isEmpty() && (QApplication::keyboardModifiers() & Qt::ShiftModifier)) {
        on_pbClearSHXFonts_clicked();
        return;
    }
    QFileDialog chooser(this, tr("Select SHX Font Directory"),
                        prefs.SHXPath.isEmpty() ? prefs.LastImportPath : prefs.SHXPath);
    chooser.setFileMode(QFileDialog::Directory);
    chooser.setOption(QFileDialog::ShowDirsOnly, false);
    if (prefs.BypassSystemDialogs)
        chooser.setOptions(QFileDialog::DontUseNativeDialog);
    if (chooser.exec() == QDialog::Accepted) {
        const QStringList folders = chooser.selectedFiles();
        if (folders.size() == 1) {
            prefs.SHXPath = folders.first();
            showShxPath();
        }
        if (SettingsDialogHost* host = settingsDialogHost())
            host->reloadShxFonts();
    }
    ui->pbClearSHXFonts->setEnabled(!prefs.SHXPath.isEmpty());
}

void SettingsDialog::on_pbClearSHXFonts_clicked()
{
    if (!prefs.SHXPath.isEmpty()
        && showWarningMessage(tr("Confirm Clear SHX Fonts"),
                              tr("Are you sure you want to clear the SHX font directory?"), true, false, this))
        clearShxFolder();
    ui->pbClearSHXFonts->setEnabled(!prefs.SHXPath.isEmpty());
}

void SettingsDialog::clearShxFolder()
{
    prefs.SHXPath.clear();
    showShxPath();
    if (SettingsDialogHost* host = settingsDialogHost())
        host->reloadShxFonts();
}
