// The galvo device settings' slots: the lens correction file, the galvo
// geometry and the calibration dialogs, the field and jump bounds, the
// firmware file.
#include "devicesettings/DeviceSettingsDialog_Galvo.h"

#include "ui_DeviceSettingsDialog_Galvo.h"

#include "dialogs/ChecklistEditDialog.h"
#include "galvo/CalibrateGalvoFieldDialog.h"
#include "machinesettings/CalibrateSingleAxisDialog.h"
#include "messages/MessageBoxes.h"
#include "widgets/FileDialog.h"

#include "base/DisplayUnits.h"
#include "device/UserDevice.h"
#include "laser/galvo/CorrectionFileCheck.h"
#include "laser/galvo/Ez3CorFile.h"
#include "laser/galvo/LmcCorFile.h"

#include <QDir>
#include <QFileInfo>
#include <QSignalBlocker>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// What a correction file offers the form, whichever reader read it.
struct CorrectionFacts {
    bool valid = false;
    bool enabled = false;
    double fieldSize = 0.0;
    double bulge[2] = {1.0, 1.0};
    double skew[2] = {1.0, 1.0};
    double trapezoid[2] = {1.0, 1.0};
};

CorrectionFacts readLmc(const QString& path)
{
    LmcCorFile file;
    file.setFileName(path);
    CorrectionFacts facts;
    facts.valid = file.isValid();
    facts.enabled = file.isEnabled();
    facts.fieldSize = file.fieldSize;
    facts.bulge[0] = file.bulge1;
    facts.bulge[1] = file.bulge2;
    facts.skew[0] = file.skew1;
    facts.skew[1] = file.skew2;
    facts.trapezoid[0] = file.trapezoid1;
    facts.trapezoid[1] = file.trapezoid2;
    return facts;
}

CorrectionFacts readEz3(const QString& path)
{
    Ez3CorFile file;
    file.setFileName(path);
    CorrectionFacts facts;
    facts.valid = file.IsValid();
    facts.enabled = file.isEnabled();
    facts.fieldSize = file.fieldSize;
    return facts;
}

} // namespace

void DeviceSettingsDialog_Galvo::checkCorrectionFile()
{
    corInEffect = false;
    const QString path = ui->leCorFilePath->text();
    if (device->Name == "JCZFiber"_L1) {
        const CorrectionFacts facts = readLmc(path);
        corInEffect = facts.valid && facts.enabled;
    } else if (device->Name == "EZCad 3"_L1) {
        const CorrectionFacts facts = readEz3(path);
        corInEffect = facts.valid && facts.enabled;
    } else if (device->Name == "KQWFiber"_L1) {
        corInEffect = true; // its driver reads the file itself
    }
}

void DeviceSettingsDialog_Galvo::enableShapeCorrection(bool enable)
{
    for (QWidget* widget : std::initializer_list<QWidget*>{
             ui->sbG1_Bulge, ui->sbG1_Skew, ui->sbG1_Trapezoid, ui->sbG2_Bulge, ui->sbG2_Skew, ui->sbG2_Trapezoid,
             ui->lblG1_Bulge, ui->lblG1_Skew, ui->lblG1_Trapezoid, ui->lblG2_Bulge, ui->lblG2_Skew,
             ui->lblG2_Trapezoid})
        widget->setEnabled(enable);
}

void DeviceSettingsDialog_Galvo::enableFieldSize(bool enable)
{
    ui->sbPageWidth->setEnabled(enable);
}

void DeviceSettingsDialog_Galvo::enableGalvoScale(bool enable)
{
    for (QWidget* widget : std::initializer_list<QWidget*>{ui->sbG1_Scale, ui->sbG2_Scale, ui->lblG1_Scale,
                                                           ui->lblG2_Scale, ui->pbCalibrateG1, ui->pbCalibrateG2})
        widget->setEnabled(enable);
}

void DeviceSettingsDialog_Galvo::on_pbLoadCorFile_clicked()
{
    int filter = 0;
    const QStringList paths = showFileDialog(this, tr("Load Correction File"), {tr("Correction File (*.cor)")},
                                             filter, QString(), OpenOneFile, QString(), QString());
    if (paths.isEmpty())
        return;
    // A file is checked when it is taken, and a refusal says which file and why.
    if (const QString why = correctionFileRefusal(paths.first(), device->Name); !why.isEmpty()) {
        showWarningMessage(tr("Load Correction File"),
                           tr("The correction file %1 was not loaded: %2.").arg(QDir::toNativeSeparators(paths.first()), why),
                           false, false, this);
        return;
    }
    loadCorrection(paths.first());
}

bool DeviceSettingsDialog_Galvo::loadCorrection(const QString& path)
{
    if (device->Name == "KQWFiber"_L1) {
        ui->leCorFilePath->setText(path);
        corInEffect = true;
        corScaleOverride = false;
        enableGalvoScale(false);
        enableFieldSize(false);
        enableShapeCorrection(false);
        return true;
    }
    CorrectionFacts facts;
    if (device->Name == "JCZFiber"_L1)
        facts = readLmc(path);
    else if (device->Name == "EZCad 3"_L1)
        facts = readEz3(path);
    if (!facts.valid)
        return false;
    ui->leCorFilePath->setText(path);
    const GalvoWidgets boxes[2] = {galvoWidgets(1), galvoWidgets(2)};
    if (facts.enabled) {
        corInEffect = true;
        corScaleOverride = false;
        ui->sbPageWidth->setValue(facts.fieldSize * scope.design->distanceFactor);
        ui->sbPageHeight->setValue(facts.fieldSize * scope.design->distanceFactor);
        for (const GalvoWidgets& galvo : boxes) {
            galvo.scale->setValue(100.0);
            for (QDoubleSpinBox* box : {galvo.bulge, galvo.skew, galvo.trapezoid})
                box->setValue(1.0);
        }
        enableFieldSize(false);
    } else {
        for (int g = 0; g < 2; ++g) {
            boxes[g].bulge->setValue(facts.bulge[g]);
            boxes[g].skew->setValue(facts.skew[g]);
            boxes[g].trapezoid->setValue(facts.trapezoid[g]);
        }
        corInEffect = false;
        enableFieldSize(true);
    }
    enableShapeCorrection(false);
    return true;
}

void DeviceSettingsDialog_Galvo::on_pbClearCorFile_clicked()
{
    ui->leCorFilePath->clear();
    enableShapeCorrection(true);
}

void DeviceSettingsDialog_Galvo::on_cbGalvo1IsX_stateChanged(int state)
{
    const QSignalBlocker blocker(ui->cbGalvo2IsX);
    ui->cbGalvo2IsX->setChecked(state == Qt::Unchecked);
}

void DeviceSettingsDialog_Galvo::on_cbGalvo2IsX_stateChanged(int state)
{
    const QSignalBlocker blocker(ui->cbGalvo1IsX);
    ui->cbGalvo1IsX->setChecked(state == Qt::Unchecked);
}

void DeviceSettingsDialog_Galvo::on_sbPageWidth_valueChanged(double value)
{
    ui->sbPageHeight->setValue(value); // the marking field is square
}

void DeviceSettingsDialog_Galvo::on_sbMinJumpDelay_editingFinished()
{
    if (ui->sbMinJumpDelay->value() > ui->sbMaxJumpDelay->value())
        ui->sbMaxJumpDelay->setValue(ui->sbMinJumpDelay->value());
}

void DeviceSettingsDialog_Galvo::on_sbMaxJumpDelay_editingFinished()
{
    if (ui->sbMaxJumpDelay->value() < ui->sbMinJumpDelay->value())
        ui->sbMinJumpDelay->setValue(ui->sbMaxJumpDelay->value());
}

void DeviceSettingsDialog_Galvo::on_pbCalibrateField_clicked()
{
    CalibrateGalvoFieldDialog calibrate(this);
    const float factor = scope.design->distanceFactor;
    const float field = float(ui->sbPageWidth->value() / factor);
    calibrate.fill(field, float(ui->sbG1_Scale->value() / 100.0), float(ui->sbG2_Scale->value() / 100.0));
    if (calibrate.exec() != QDialog::Accepted)
        return;
    ui->sbPageWidth->setValue(calibrate.newFieldSize * factor);
    ui->sbPageHeight->setValue(calibrate.newFieldSize * factor);
    ui->sbG1_Scale->setValue(double(calibrate.newGalvo1Scale) * 100.0);
    ui->sbG2_Scale->setValue(double(calibrate.newGalvo2Scale) * 100.0);
}

void DeviceSettingsDialog_Galvo::on_pbCalibrateG1_clicked()
{
    calibrateGalvo(1);
}

void DeviceSettingsDialog_Galvo::on_pbCalibrateG2_clicked()
{
    calibrateGalvo(2);
}

void DeviceSettingsDialog_Galvo::calibrateGalvo(int galvo)
{
    const GalvoWidgets boxes = galvoWidgets(galvo);
    CalibrateSingleAxisDialog calibrate(this);
    const QString axis = boxes.isX->isChecked() ? tr("X axis") : tr("Y axis");
    calibrate.setTitle(galvo == 1 ? tr("Calibrate Galvo 1 (%1)").arg(axis) : tr("Calibrate Galvo 2 (%1)").arg(axis));
    calibrate.setCurrentValue(boxes.scale->value());
    if (calibrate.exec() == QDialog::Accepted && calibrate.adjustedValue() != 0.0)
        boxes.scale->setValue(calibrate.adjustedValue());
}

void DeviceSettingsDialog_Galvo::on_pbChooseJczFirmware_clicked()
{
    int filter = 0;
    const QStringList paths = showFileDialog(this, tr("Choose Firmware File"), {tr("Intel HEX Files (*.hex *.ihx)")},
                                             filter, QString(), OpenOneFile, QString(), QString());
    if (!paths.isEmpty() && QFileInfo(paths.first()).isFile())
        ui->leJczFirmwareFile->setText(paths.first());
}

void DeviceSettingsDialog_Galvo::on_pbEditChecklist_clicked()
{
    // The text goes into the record at once and stays after Cancel.
    ChecklistEditDialog editor(this);
    editor.setDevice(device);
    if (editor.exec() == QDialog::Accepted && editor.isChanged() && device)
        device->Checklist = editor.resultText();
}
