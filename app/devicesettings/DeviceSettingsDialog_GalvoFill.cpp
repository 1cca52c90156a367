// The show step of the galvo device settings: the record's field size,
// galvo geometry and firmware file into the form.
#include "devicesettings/DeviceSettingsDialog_Galvo.h"

#include "ui_DeviceSettingsDialog_Galvo.h"

#include "devicesettings/GalvoSettingField.h"
#include "widgets/StoredValue.h"

#include "base/DisplayUnits.h"
#include "base/JsonValueHelpers.h"
#include "device/UserDevice.h"
#include "laser/framework/ProtocolDescriptor.h"

using namespace Qt::StringLiterals;

void DeviceSettingsDialog_Galvo::fillField()
{
    const bool editable = ProtocolDescriptor::sizeEditable(scope.kind);
    ui->sbPageWidth->setEnabled(editable);
    ui->sbPageHeight->setEnabled(false); // follows the width; always shown disabled
    ui->sbPageWidth->setValue(device->Width * scope.design->distanceFactor);
    ui->sbPageHeight->setValue(device->Height * scope.design->distanceFactor);
}

void DeviceSettingsDialog_Galvo::fillCorrection()
{
    const bool galvo1IsX = readJsonOr(device->Settings, "Galvo_1_is_X"_L1, true);
    ui->cbGalvo1IsX->setChecked(galvo1IsX);
    ui->cbGalvo2IsX->setChecked(!galvo1IsX);
    ui->leCorFilePath->setText(readJsonOr(device->Settings, "CorrectionFile"_L1, QString()));
    if (ui->leCorFilePath->text().isEmpty())
        return;
    checkCorrectionFile();
    if (device->Name == "KQWFiber"_L1)
        enableGalvoScale(false);
    enableFieldSize(false);
    if (corInEffect)
        corScaleOverride = readJsonOr(device->Settings, "CorScaleOverride"_L1, corScaleOverride);
    enableShapeCorrection(false);
}

void DeviceSettingsDialog_Galvo::fillGalvo(int galvo)
{
    const QJsonObject& settings = device->Settings;
    const GalvoGeometryKeys& keys = galvoGeometryKeys(galvo);
    const GalvoWidgets boxes = galvoWidgets(galvo);
    float scale = readJsonOr(settings, keys.scale, 1.0f);
    // A correction file in effect sets the scale unless the user overrode it.
    if (corInEffect && !corScaleOverride)
        scale = 1.0f;
    boxes.reverse->setChecked(readJsonOr(settings, keys.sign, 1.0f) < 0.0f);
    showStoredValue(*boxes.scale, double(scale) * 100.0);
    if (corInEffect)
        return; // the file's own factors hold; the boxes keep 1.0
    showStoredValue(*boxes.bulge, readJsonOr(settings, keys.bulge, 1.0f));
    showStoredValue(*boxes.skew, readJsonOr(settings, keys.skew, 1.0f));
    showStoredValue(*boxes.trapezoid, readJsonOr(settings, keys.trapezoid, 1.0f));
}

void DeviceSettingsDialog_Galvo::fillFirmware()
{
    const bool jcz = device->Name == "JCZFiber"_L1;
    for (QWidget* widget : {static_cast<QWidget*>(ui->lblJczFirmwareFile), static_cast<QWidget*>(ui->leJczFirmwareFile),
                            static_cast<QWidget*>(ui->pbChooseJczFirmware)})
        widget->setVisible(jcz);
    if (jcz)
        ui->leJczFirmwareFile->setText(readJsonOr(device->Settings, "JczFirmwareFile"_L1, QString()));
}
