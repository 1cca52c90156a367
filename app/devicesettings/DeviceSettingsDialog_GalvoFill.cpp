// The show step of the galvo device settings: the record's field size,
// galvo geometry and firmware file into the form.
#include "devicesettings/DeviceSettingsDialog_Galvo.h"

#include "ui_DeviceSettingsDialog_Galvo.h"

#include "devicesettings/DeviceSettingKeys.h"
#include "devicesettings/GalvoSettingField.h"
#include "widgets/StoredValue.h"

#include "base/DisplayUnits.h"
#include "base/JsonValueHelpers.h"
#include "device/UserDevice.h"
#include "laser/framework/ProtocolDescriptor.h"

using namespace Qt::StringLiterals;
using deviceSettingKeys::storedOrDriverDefault;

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
    const bool galvo1IsX = storedOrDriverDefault<bool>(scope, "Galvo_1_is_X"_L1);
    ui->cbGalvo1IsX->setChecked(galvo1IsX);
    ui->cbGalvo2IsX->setChecked(!galvo1IsX);
    ui->leCorFilePath->setText(storedOrDriverDefault<QString>(scope, "CorrectionFile"_L1));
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
    const GalvoGeometryKeys& keys = galvoGeometryKeys(galvo);
    const GalvoWidgets boxes = galvoWidgets(galvo);
    float scale = storedOrDriverDefault<float>(scope, keys.scale);
    // A correction file in effect sets the scale unless the user overrode it.
    if (corInEffect && !corScaleOverride)
        scale = 1.0f;
    boxes.reverse->setChecked(storedOrDriverDefault<float>(scope, keys.sign) < 0.0f);
    showStoredValue(*boxes.scale, double(scale) * 100.0);
    if (corInEffect)
        return; // the file's own factors hold; the boxes keep 1.0
    showStoredValue(*boxes.bulge, storedOrDriverDefault<float>(scope, keys.bulge));
    showStoredValue(*boxes.skew, storedOrDriverDefault<float>(scope, keys.skew));
    showStoredValue(*boxes.trapezoid, storedOrDriverDefault<float>(scope, keys.trapezoid));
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
