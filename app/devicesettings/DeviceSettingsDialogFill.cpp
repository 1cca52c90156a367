// The show step's sections: the work area, origin and offsets, the Z
// options, the general options and the G-code device's own options.
#include "devicesettings/DeviceSettingsDialog.h"

#include "ui_DeviceSettingsDialog.h"

#include "devicesettings/DeviceSettingKeys.h"
#include "widgets/UnitSpinBoxes.h"

#include "base/DisplayUnits.h"
#include "base/JsonValueHelpers.h"
#include "device/UserDevice.h"
#include "laser/dsp/RuidaModels.h"
#include "laser/framework/Protocol.h"
#include "laser/framework/ProtocolDescriptor.h"
#include "laser/transport/Connection.h"

using namespace Qt::StringLiterals;
using namespace deviceSettingKeys;

namespace {
void setBox(QDoubleSpinBox* box, double value)
{
    const QSignalBlocker block(box);
    box->setValue(value);
}
} // namespace

void DeviceSettingsDialog::fillWorkArea()
{
    const bool sizeEditable = ProtocolDescriptor::sizeEditable(kind);
    ui->sbPageWidth->setEnabled(sizeEditable);
    ui->sbPageHeight->setEnabled(sizeEditable);
    ui->sbPageWidth->setValue(device->Width * designFactor());
    ui->sbPageHeight->setValue(device->Height * designFactor());
    updateFinishRange();

    ui->cwOrigin->setEnabled(ProtocolDescriptor::originCornerEditable(kind));
    ui->cwOrigin->setTitle(tr("Origin"));
    ui->cwOrigin->setCorner(device->MirrorX ? 2 : 0, device->MirrorY ? 0 : 2);

    ui->cbEnableProcessOffset->setChecked(device->EnableProcessOffset);
    on_cbEnableProcessOffset_clicked(device->EnableProcessOffset);
    setBox(ui->sbProcessOffsetX, device->ProcessOffsetX);
    setBox(ui->sbProcessOffsetY, device->ProcessOffsetY);

    const bool zFocus = driver->SupportsZFocusOffset();
    ui->lblZFocus->setVisible(zFocus);
    ui->sbZFocusOffset->setVisible(zFocus);
    if (zFocus)
        setBox(ui->sbZFocusOffset,
               readJsonOr(device->Settings, "ZFocusOffset"_L1, driver->GetDefaultZFocusOffset()) * designFactor());
    setBox(ui->sbTabPulseWidth, readJsonOr(device->Settings, "TabPulseWidth"_L1, 0.05f));
}

void DeviceSettingsDialog::fillZControl()
{
    if (!driver->HasZAxis()) {
        // The boxes keep the form's states, which OK writes.
        ui->grpZControl->hide();
    } else {
        ui->cbEnableZ->setChecked(readJsonOr(device->Settings, "EnableZ"_L1, false));
        ui->cbRelativeZOnly->setChecked(readJsonOr(device->Settings, "RelativeZOnly"_L1, driver->DefaultRelativeZOnly()));
        if (driver->SupportsNegativeZ()) {
            ui->cbNegativeZ->setChecked(readJsonOr(device->Settings, "NegativeZ"_L1, false));
        } else {
            ui->cbNegativeZ->hide();
            ui->cbNegativeZ->setChecked(false);
        }
        ui->cbOptimizeZMoves->setChecked(readJsonOr(device->Settings, "OptimizeZ"_L1, false));
        if (!kind || !kind->zOptionsChoice) {
            ui->cbEnableZ->setChecked(kind && kind->defaultEnableZ);
            for (QCheckBox* box : {ui->cbEnableZ, ui->cbRelativeZOnly, ui->cbNegativeZ})
                box->setEnabled(false);
        }
        const bool ruida = ruidaDriver();
        ui->cbUmbrixPolar->setVisible(ruida);
        ui->cbUmbrixPolar->setChecked(ruida && readJsonOr(device->Settings, "UmbrixPolar"_L1, false));
        ui->cbK332N_ZRemap->setChecked(!ruida || readJsonOr(device->Settings, "KT332NZ_Remap"_L1, true));
        ui->cbK332N_ZRemap->setVisible(ruida && driver->ControllerModel() == int(RuidaModel::KT332N));
    }
    const bool uAxis = driver->HasUAxis();
    ui->cbEnableU->setVisible(uAxis);
    if (uAxis)
        ui->cbEnableU->setChecked(readJsonOr(device->Settings, "EnableU"_L1, false));
}

void DeviceSettingsDialog::fillGeneralOptions()
{
    const bool continuous = driver->SupportsContinuousFrame();
    ui->cbContinuousFrame->setVisible(continuous);
    ui->cbContinuousFrame->setEnabled(continuous);
    if (continuous)
        ui->cbContinuousFrame->setChecked(readJsonOr(device->Settings, "ContinuousFrame"_L1, false));

    ui->cbOverwriteFileByDefault->hide();
    if (driver->CanUploadFiles()) {
        ui->cbOverwriteFileByDefault->show();
        // Only the Ruida controllers list their files, so only there can
        // an existing file be told apart.
        if (!device->Name.toLower().contains("ruida"_L1)) {
            ui->cbOverwriteFileByDefault->setEnabled(false);
            ui->cbOverwriteFileByDefault->setToolTip(
                tr("Corvane can't check for existing files in your machine's memory.\nAs a result Corvane can't "
                   "tell if it's overwriting a file."));
        }
        ui->cbOverwriteFileByDefault->setChecked(readJsonOr(device->Settings, "overwriteFileByDefault"_L1, false));
    }
}

void DeviceSettingsDialog::fillGCodeOptions()
{
    userOriginX = 0.0f;
    userOriginY = 0.0f;
    if (gcodeDevice()) {
        ui->cbNegativeWorkspace->setChecked(readJsonOr(device->Settings, "NegativeWorkspace"_L1, false));
        ui->cbSwapXYOutput->setChecked(readJsonOr(device->Settings, "SwapXYOutput"_L1, false));
        ui->swControllerStack->setCurrentWidget(ui->pgGCode);
        fillGCodeConnection();
        readJsonFloat(device->Settings, "UserOriginX"_L1, userOriginX);
        readJsonFloat(device->Settings, "UserOriginY"_L1, userOriginY);
    } else {
        for (QCheckBox* box : {ui->cbNegativeWorkspace, ui->cbSwapXYOutput}) {
            box->hide();
            box->setChecked(false);
        }
        ui->swControllerStack->setCurrentWidget(ui->pgDSP);
        fillDspPage();
    }
    ui->cbMachineCoordinates->setChecked(readJsonOr(device->Settings, "UseMachineCoordinates"_L1, false));
}

void DeviceSettingsDialog::fillAddress()
{
    // "Scan" finds bridges: only a bridge (relay) connection has one to find.
    ui->pbBridgeScan->setVisible(device->ConnectionKind == connectionKindNumber(ConnectionKind::TCP_Relay));
    if (device->usesNetworkConnection()) {
        ui->tbIPAddress->setTextChecked(device->Info);
    } else {
        for (QWidget* widget : std::initializer_list<QWidget*>{ui->lblIPAddress, ui->tbIPAddress,
                                                               ui->addressStatWidget, ui->lblNetTimeout,
                                                               ui->sbNetTimeout})
            widget->hide();
    }
}

void DeviceSettingsDialog::fillFinishPosition()
{
    // Shown only where the driver has one (fillGCodeOutput); the range is the size boxes'.
    setBox(ui->sbFinishPosX, readJsonOr(device->Settings, "UserFinishX"_L1, 0.0f) * designFactor());
    setBox(ui->sbFinishPosY, readJsonOr(device->Settings, "UserFinishY"_L1, 0.0f) * designFactor());
}
