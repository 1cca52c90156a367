// The writing step's sections and the portrait/landscape swap.
#include "devicesettings/DeviceSettingsDialog.h"

#include "ui_DeviceSettingsDialog.h"

#include "devicesettings/PortraitToLandscapeChooser.h"
#include "dialogs/ChecklistEditDialog.h"

#include "base/DisplayUnits.h"
#include "base/JsonValueHelpers.h"
#include "device/UserDevice.h"
#include "laser/framework/Protocol.h"
#include "laser/framework/ProtocolDescriptor.h"

using namespace Qt::StringLiterals;

namespace {
// The origin corners in clockwise order, as PortraitDeviceOrigin numbers them.
struct Corner {
    bool mirrorX;
    bool mirrorY;
};
constexpr Corner corners[4] = {{false, false}, {false, true}, {true, true}, {true, false}};
} // namespace

void DeviceSettingsDialog::commitWorkArea()
{
    if (!ProtocolDescriptor::sizeEditable(kind))
        return;
    device->Width = float(ui->sbPageWidth->value() / designFactor());
    device->Height = float(ui->sbPageHeight->value() / designFactor());
}

void DeviceSettingsDialog::commitOptions()
{
    QJsonObject& settings = device->Settings;
    if (ProtocolDescriptor::originCornerEditable(kind)) {
        int horizontal = device->MirrorX ? 2 : 0;
        int vertical = device->MirrorY ? 0 : 2;
        ui->cwOrigin->getCorner(horizontal, vertical);
        device->MirrorX = horizontal == 2;
        device->MirrorY = vertical == 0;
    }
    if (driver->SupportsZFocusOffset()) {
        writeJsonFloat(settings, "ZFocusOffset"_L1, float(ui->sbZFocusOffset->value() / designFactor()));
        driver->RefreshZFocusOffset();
    }
    writeJsonFloat(settings, "TabPulseWidth"_L1, float(ui->sbTabPulseWidth->value()));
    device->EnableProcessOffset = ui->cbEnableProcessOffset->isChecked();
    device->ProcessOffsetX = float(ui->sbProcessOffsetX->value());
    device->ProcessOffsetY = float(ui->sbProcessOffsetY->value());
    writeJsonBool(settings, "EnableZ"_L1, ui->cbEnableZ->isChecked());
    writeJsonBool(settings, "RelativeZOnly"_L1, ui->cbRelativeZOnly->isChecked());
    writeJsonBool(settings, "NegativeZ"_L1, ui->cbNegativeZ->isChecked());
    writeJsonBool(settings, "OptimizeZ"_L1, ui->cbOptimizeZMoves->isChecked());
    if (ruidaDriver()) {
        writeJsonBool(settings, "UmbrixPolar"_L1, ui->cbUmbrixPolar->isChecked());
        writeJsonBool(settings, "KT332NZ_Remap"_L1, ui->cbK332N_ZRemap->isChecked());
    }
    writeJsonBool(settings, "EnableU"_L1, ui->cbEnableU->isChecked());
    writeJsonBool(settings, "ContinuousFrame"_L1, ui->cbContinuousFrame->isChecked());
    writeJsonBool(settings, "overwriteFileByDefault"_L1, ui->cbOverwriteFileByDefault->isChecked());
    writeJsonBool(settings, "Checklist"_L1, ui->cbChecklist->isChecked());
    writeJsonBool(settings, "UseMachineCoordinates"_L1, ui->cbMachineCoordinates->isChecked());
}

void DeviceSettingsDialog::commitFinishAndOrigin()
{
    QJsonObject& settings = device->Settings;
    // The finish keys are written only when the position changed, so a
    // device without one keeps having none.
    float storedX = 0.0f;
    float storedY = 0.0f;
    readJsonFloat(settings, "UserFinishX"_L1, storedX);
    readJsonFloat(settings, "UserFinishY"_L1, storedY);
    const float finishX = float(ui->sbFinishPosX->value() / designFactor());
    const float finishY = float(ui->sbFinishPosY->value() / designFactor());
    if (driver->SupportsUserFinish() && (finishX != storedX || finishY != storedY)) {
        writeJsonFloat(settings, "UserFinishX"_L1, finishX);
        writeJsonFloat(settings, "UserFinishY"_L1, finishY);
    }
    if (gcodeDevice() && driver->SupportsUserOrigin() &&
        (settings.contains("UserOriginX"_L1) || settings.contains("UserOriginY"_L1))) {
        writeJsonFloat(settings, "UserOriginX"_L1, userOriginX);
        writeJsonFloat(settings, "UserOriginY"_L1, userOriginY);
    }
}

void DeviceSettingsDialog::commitGCodeOptions()
{
    if (gcodeDevice()) {
        writeJsonBool(device->Settings, "NegativeWorkspace"_L1, ui->cbNegativeWorkspace->isChecked());
        writeJsonBool(device->Settings, "SwapXYOutput"_L1, ui->cbSwapXYOutput->isChecked());
        commitGCodeTab();
    } else {
        commitDspDevice();
    }
}

void DeviceSettingsDialog::on_cbEnableProcessOffset_clicked(bool checked)
{
    ui->sbProcessOffsetX->setEnabled(checked);
    ui->sbProcessOffsetY->setEnabled(checked);
}

void DeviceSettingsDialog::on_pbChecklist_clicked()
{
    ChecklistEditDialog editor(this);
    editor.setDevice(device);
    if (editor.exec() == QDialog::Accepted && editor.isChanged() && device)
        device->Checklist = editor.resultText();
}

// --- The portrait/landscape swap ---

int DeviceSettingsDialog::cornerIndex(bool mirrorX, bool mirrorY) const
{
    for (int index = 0; index < 4; ++index)
        if (corners[index].mirrorX == mirrorX && corners[index].mirrorY == mirrorY)
            return index;
    return 0;
}

void DeviceSettingsDialog::selectCornerIndex(int index)
{
    const Corner& corner = corners[((index % 4) + 4) % 4];
    ui->cwOrigin->setCorner(corner.mirrorX ? 2 : 0, corner.mirrorY ? 0 : 2);
}

void DeviceSettingsDialog::on_cbSwapXYOutput_clicked(bool checked)
{
    if (!device)
        return;
    if (checked) {
        PortraitToLandscapeChooser chooser(this);
        chooser.mirrorX = device->MirrorX;
        chooser.mirrorY = device->MirrorY;
        if (chooser.exec() != QDialog::Accepted || chooser.rotation == 0) {
            ui->cbSwapXYOutput->setChecked(false);
            return;
        }
        const int original = cornerIndex(device->MirrorX, device->MirrorY);
        writeJsonInt(device->Settings, "PortraitDeviceOrigin"_L1, original);
        selectCornerIndex(original + chooser.rotation);
    } else {
        int original = 0;
        readJsonInt(device->Settings, "PortraitDeviceOrigin"_L1, original);
        selectCornerIndex(original);
    }
    swapXYValues();
}

void DeviceSettingsDialog::swapXYValues()
{
    const auto swapBoxes = [](QDoubleSpinBox* a, QDoubleSpinBox* b) {
        const double first = a->value();
        a->setValue(b->value());
        b->setValue(first);
    };
    // The sizes first: they set how far the finish position may go.
    const double finishX = ui->sbFinishPosX->value();
    const double finishY = ui->sbFinishPosY->value();
    swapBoxes(ui->sbPageWidth, ui->sbPageHeight);
    ui->sbFinishPosX->setValue(finishY);
    ui->sbFinishPosY->setValue(finishX);
    swapBoxes(ui->sbProcessOffsetX, ui->sbProcessOffsetY);
    std::swap(userOriginX, userOriginY);
}
