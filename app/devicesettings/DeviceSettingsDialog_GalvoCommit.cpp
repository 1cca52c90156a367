// The writing step of the galvo device settings: every key the form owns,
// changed or not, into the record.
#include "devicesettings/DeviceSettingsDialog_Galvo.h"

#include "ui_DeviceSettingsDialog_Galvo.h"

#include "devicesettings/GalvoLaserSourcePanel.h"
#include "devicesettings/GalvoPortsPanel.h"
#include "devicesettings/GalvoSettingField.h"
#include "devicesettings/GalvoZAxisPanel.h"
#include "devicesettings/SimulationSettingsTab.h"
#include "widgets/UnitSpinBoxes.h"

#include "base/DisplayUnits.h"
#include "base/JsonValueHelpers.h"
#include "device/UserDevice.h"
#include "laser/framework/ProtocolDescriptor.h"

using namespace Qt::StringLiterals;

void DeviceSettingsDialog_Galvo::on_DeviceSettingsDialog_Galvo_accepted()
{
    stopTimer();
    if (!device || !driver || !loaded)
        return;
    commitField();
    // The design units are not chosen here (their group is hidden): the stored
    // mode stays as it is, whichever of the six it is.
    // Galvo markers have no process offset.
    device->EnableProcessOffset = false;
    device->ProcessOffsetX = 0.0f;
    device->ProcessOffsetY = 0.0f;
    QJsonObject& settings = device->Settings;
    for (const GalvoSettingField& field : galvoBasicFields())
        storeGalvoField(*this, settings, field);
    commitCorrection();
    commitFirmware();
    laserSource->commit();
    ports->commit();
    zAxis->commit();
    simulation->saveGalvo(settings);
    if (device->Name == "EZCad 3"_L1)
        for (const GalvoSettingField& field : galvoEzCad3Fields())
            storeGalvoField(*this, settings, field);
}

// A box that still shows the stored size writes nothing back: its value is
// the size rounded to its decimals in the design units (4.331 in for 110 mm
// would scale every later job by 67 ppm).
void DeviceSettingsDialog_Galvo::commitField()
{
    if (!ProtocolDescriptor::sizeEditable(scope.kind))
        return;
    const float factor = scope.design->distanceFactor;
    if (!showsStoredValue(*ui->sbPageWidth, device->Width, factor))
        device->Width = float(ui->sbPageWidth->value() / factor);
    if (!showsStoredValue(*ui->sbPageHeight, device->Height, factor))
        device->Height = float(ui->sbPageHeight->value() / factor);
}

void DeviceSettingsDialog_Galvo::commitCorrection()
{
    QJsonObject& settings = device->Settings;
    writeJsonBool(settings, "Galvo_1_is_X"_L1, ui->cbGalvo1IsX->isChecked());
    const QString path = ui->leCorFilePath->text();
    if (path.isEmpty())
        settings.remove("CorrectionFile"_L1);
    else
        writeJsonString(settings, "CorrectionFile"_L1, path);
    commitGalvo(1);
    commitGalvo(2);
    const float scale1 = float(ui->sbG1_Scale->value() / 100.0);
    const float scale2 = float(ui->sbG2_Scale->value() / 100.0);
    corScaleOverride = corInEffect && (scale1 != 1.0f || scale2 != 1.0f);
    writeJsonBool(settings, "CorScaleOverride"_L1, corScaleOverride);
}

void DeviceSettingsDialog_Galvo::commitGalvo(int galvo)
{
    QJsonObject& settings = device->Settings;
    const GalvoGeometryKeys& keys = galvoGeometryKeys(galvo);
    const GalvoWidgets boxes = galvoWidgets(galvo);
    writeJsonFloat(settings, keys.sign, boxes.reverse->isChecked() ? -1.0f : 1.0f);
    writeJsonFloat(settings, keys.scale, float(boxes.scale->value() / 100.0));
    writeJsonFloat(settings, keys.bulge, float(boxes.bulge->value()));
    writeJsonFloat(settings, keys.skew, float(boxes.skew->value()));
    writeJsonFloat(settings, keys.trapezoid, float(boxes.trapezoid->value()));
}

void DeviceSettingsDialog_Galvo::commitFirmware()
{
    if (device->Name != "JCZFiber"_L1)
        return;
    const QString path = ui->leJczFirmwareFile->text();
    if (path.isEmpty())
        device->Settings.remove("JczFirmwareFile"_L1);
    else
        writeJsonString(device->Settings, "JczFirmwareFile"_L1, path);
}
