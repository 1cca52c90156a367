#include "devicesettings/DeviceWorkAreaPage.h"

#include "ui_DeviceSettingsDialog.h"

#include "devicesettings/DeviceSettingKeys.h"
#include "devicesettings/PortraitToLandscapeChooser.h"
#include "widgets/UnitSpinBoxes.h"

#include "base/DisplayUnits.h"
#include "base/JsonValueHelpers.h"
#include "device/UserDevice.h"
#include "laser/framework/Protocol.h"
#include "laser/framework/ProtocolDescriptor.h"

using namespace Qt::StringLiterals;
using namespace deviceSettingKeys;

namespace {
// The origin corners in clockwise order, as PortraitDeviceOrigin numbers them.
struct Corner {
    bool mirrorX;
    bool mirrorY;
};
constexpr Corner clockwiseCorners[4] = {{false, false}, {false, true}, {true, true}, {true, false}};
} // namespace

DeviceWorkAreaPage::DeviceWorkAreaPage(Ui::DeviceSettingsDialog& ui, const DeviceSettingsScope& scope,
                                       QWidget* dialog)
    : DeviceSettingsPage(scope, dialog)
    , ui(ui)
    , dialog(dialog)
{
    for (QDoubleSpinBox* size : {ui.sbPageWidth, ui.sbPageHeight})
        connect(size, &QDoubleSpinBox::valueChanged, this, &DeviceWorkAreaPage::updateFinishRange);
    connect(ui.cbEnableProcessOffset, &QCheckBox::clicked, this, &DeviceWorkAreaPage::enableProcessOffset);
    connect(ui.cbSwapXYOutput, &QCheckBox::clicked, this, &DeviceWorkAreaPage::swapClicked);
}

float DeviceWorkAreaPage::factor() const
{
    return scope.design->distanceFactor;
}

void DeviceWorkAreaPage::fill()
{
    const UserDevice& device = *scope.device;
    Protocol& driver = *scope.driver;
    const bool sizeEditable = ProtocolDescriptor::sizeEditable(scope.kind);
    ui.sbPageWidth->setEnabled(sizeEditable);
    ui.sbPageHeight->setEnabled(sizeEditable);
    ui.sbPageWidth->setValue(device.Width * factor());
    ui.sbPageHeight->setValue(device.Height * factor());
    updateFinishRange();

    ui.cwOrigin->setEnabled(ProtocolDescriptor::originCornerEditable(scope.kind));
    ui.cwOrigin->setTitle(tr("Origin"));
    ui.cwOrigin->setCorner(device.MirrorX ? 2 : 0, device.MirrorY ? 0 : 2);

    ui.cbEnableProcessOffset->setChecked(device.EnableProcessOffset);
    enableProcessOffset(device.EnableProcessOffset);
    setBlocked(ui.sbProcessOffsetX, device.ProcessOffsetX);
    setBlocked(ui.sbProcessOffsetY, device.ProcessOffsetY);

    const bool zFocus = driver.SupportsZFocusOffset();
    ui.lblZFocus->setVisible(zFocus);
    ui.sbZFocusOffset->setVisible(zFocus);
    if (zFocus)
        setBlocked(ui.sbZFocusOffset,
                   readJsonOr(device.Settings, "ZFocusOffset"_L1, driver.GetDefaultZFocusOffset()) * factor());

    userOriginX = 0.0f;
    userOriginY = 0.0f;
    if (driver.IsGCodeDevice()) {
        ui.cbNegativeWorkspace->setChecked(readJsonOr(device.Settings, "NegativeWorkspace"_L1, false));
        ui.cbSwapXYOutput->setChecked(readJsonOr(device.Settings, "SwapXYOutput"_L1, false));
        readJsonFloat(device.Settings, "UserOriginX"_L1, userOriginX);
        readJsonFloat(device.Settings, "UserOriginY"_L1, userOriginY);
    } else {
        for (QCheckBox* box : {ui.cbNegativeWorkspace, ui.cbSwapXYOutput}) {
            box->hide();
            box->setChecked(false);
        }
    }
    ui.cbMachineCoordinates->setChecked(readJsonOr(device.Settings, "UseMachineCoordinates"_L1, false));

    // The range is the size boxes'.
    setBlocked(ui.sbFinishPosX, readJsonOr(device.Settings, "UserFinishX"_L1, 0.0f) * factor());
    setBlocked(ui.sbFinishPosY, readJsonOr(device.Settings, "UserFinishY"_L1, 0.0f) * factor());
    const bool finish = driver.SupportsUserFinish();
    if (finish)
        ui.cbUseFinishPosition->setChecked(readJsonOr(device.Settings, "EnableUserFinish"_L1, true));
    showAll({ui.cbUseFinishPosition, ui.lblFinishPosX, ui.lblFinishPosY, ui.sbFinishPosX, ui.sbFinishPosY}, finish);
}

void DeviceWorkAreaPage::showUnits(const DisplayUnits& from)
{
    QDoubleSpinBox* const scaled[] = {ui.sbPageWidth, ui.sbPageHeight, ui.sbZFocusOffset, ui.sbFinishPosX,
                                      ui.sbFinishPosY};
    double millimetres[std::size(scaled)];
    for (size_t i = 0; i < std::size(scaled); ++i)
        millimetres[i] = scaled[i]->value() / from.distanceFactor;

    const DisplayUnits& design = *scope.design;
    setupDistanceSpinBox(design, ui.sbPageWidth, 10, 15000, 10, 1);
    setupDistanceSpinBox(design, ui.sbPageHeight, 10, 15000, 10, 1);
    setupDistanceSpinBox(design, ui.sbZFocusOffset, -50, 50, 0.1, 2);
    for (QDoubleSpinBox* box : {ui.sbPageWidth, ui.sbPageHeight, ui.sbFinishPosX, ui.sbFinishPosY})
        box->setSuffix(design.unitAbbrev);
    for (int i = 0; i < 3; ++i)
        setBlocked(scaled[i], millimetres[i] * factor());
    // The finish position may reach the work area as the size boxes show it
    // (they change with the portrait swap), not the record's stored size.
    updateFinishRange();
    for (int i = 3; i < 5; ++i)
        setBlocked(scaled[i], millimetres[i] * factor());
}

void DeviceWorkAreaPage::updateFinishRange()
{
    // The size boxes are in the design units already; the finish boxes keep
    // their values, clamped.
    const int decimals = DisplayUnits::decimalsFor(1, factor());
    setSpinBoxRange(ui.sbFinishPosX, 0, ui.sbPageWidth->value(), factor(), decimals);
    setSpinBoxRange(ui.sbFinishPosY, 0, ui.sbPageHeight->value(), factor(), decimals);
}

void DeviceWorkAreaPage::enableProcessOffset(bool checked)
{
    ui.sbProcessOffsetX->setEnabled(checked);
    ui.sbProcessOffsetY->setEnabled(checked);
}

void DeviceWorkAreaPage::commit()
{
    UserDevice& device = *scope.device;
    Protocol& driver = *scope.driver;
    QJsonObject& settings = device.Settings;
    if (ProtocolDescriptor::sizeEditable(scope.kind)) {
        device.Width = float(ui.sbPageWidth->value() / factor());
        device.Height = float(ui.sbPageHeight->value() / factor());
    }
    if (ProtocolDescriptor::originCornerEditable(scope.kind)) {
        int horizontal = device.MirrorX ? 2 : 0;
        int vertical = device.MirrorY ? 0 : 2;
        ui.cwOrigin->getCorner(horizontal, vertical);
        device.MirrorX = horizontal == 2;
        device.MirrorY = vertical == 0;
    }
    if (driver.SupportsZFocusOffset()) {
        writeJsonFloat(settings, "ZFocusOffset"_L1, float(ui.sbZFocusOffset->value() / factor()));
        driver.RefreshZFocusOffset();
    }
    device.EnableProcessOffset = ui.cbEnableProcessOffset->isChecked();
    device.ProcessOffsetX = float(ui.sbProcessOffsetX->value());
    device.ProcessOffsetY = float(ui.sbProcessOffsetY->value());
    writeJsonBool(settings, "UseMachineCoordinates"_L1, ui.cbMachineCoordinates->isChecked());
    if (driver.SupportsUserFinish()) {
        // Written only when changed, so a device without the key keeps none.
        const bool finish = ui.cbUseFinishPosition->isChecked();
        if (finish != readJsonOr(settings, "EnableUserFinish"_L1, true))
            writeJsonBool(settings, "EnableUserFinish"_L1, finish);
    }
    commitFinishAndOrigin();
    if (driver.IsGCodeDevice()) {
        writeJsonBool(settings, "NegativeWorkspace"_L1, ui.cbNegativeWorkspace->isChecked());
        writeJsonBool(settings, "SwapXYOutput"_L1, ui.cbSwapXYOutput->isChecked());
    }
}

void DeviceWorkAreaPage::commitFinishAndOrigin()
{
    QJsonObject& settings = scope.device->Settings;
    Protocol& driver = *scope.driver;
    // The finish keys are written only when the position changed, so a
    // device without one keeps having none.
    float storedX = 0.0f;
    float storedY = 0.0f;
    readJsonFloat(settings, "UserFinishX"_L1, storedX);
    readJsonFloat(settings, "UserFinishY"_L1, storedY);
    const float finishX = float(ui.sbFinishPosX->value() / factor());
    const float finishY = float(ui.sbFinishPosY->value() / factor());
    if (driver.SupportsUserFinish() && (finishX != storedX || finishY != storedY)) {
        writeJsonFloat(settings, "UserFinishX"_L1, finishX);
        writeJsonFloat(settings, "UserFinishY"_L1, finishY);
    }
    if (driver.IsGCodeDevice() && driver.SupportsUserOrigin() &&
        (settings.contains("UserOriginX"_L1) || settings.contains("UserOriginY"_L1))) {
        writeJsonFloat(settings, "UserOriginX"_L1, userOriginX);
        writeJsonFloat(settings, "UserOriginY"_L1, userOriginY);
    }
}

// --- The portrait/landscape swap ---

int DeviceWorkAreaPage::cornerIndex(bool mirrorX, bool mirrorY)
{
    for (int index = 0; index < 4; ++index)
        if (clockwiseCorners[index].mirrorX == mirrorX && clockwiseCorners[index].mirrorY == mirrorY)
            return index;
    return 0;
}

void DeviceWorkAreaPage::selectCornerIndex(int index)
{
    const Corner& corner = clockwiseCorners[((index % 4) + 4) % 4];
    ui.cwOrigin->setCorner(corner.mirrorX ? 2 : 0, corner.mirrorY ? 0 : 2);
}

void DeviceWorkAreaPage::swapClicked(bool checked)
{
    UserDevice* device = scope.device;
    if (!device)
        return;
    if (checked) {
        PortraitToLandscapeChooser chooser(dialog);
        chooser.mirrorX = device->MirrorX;
        chooser.mirrorY = device->MirrorY;
        if (chooser.exec() != QDialog::Accepted || chooser.rotation == 0) {
            ui.cbSwapXYOutput->setChecked(false);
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

void DeviceWorkAreaPage::swapXYValues()
{
    const auto swapBoxes = [](QDoubleSpinBox* a, QDoubleSpinBox* b) {
        const double first = a->value();
        a->setValue(b->value());
        b->setValue(first);
    };
    // The sizes first: they set how far the finish position may go.
    const double finishX = ui.sbFinishPosX->value();
    const double finishY = ui.sbFinishPosY->value();
    swapBoxes(ui.sbPageWidth, ui.sbPageHeight);
    ui.sbFinishPosX->setValue(finishY);
    ui.sbFinishPosY->setValue(finishX);
    swapBoxes(ui.sbProcessOffsetX, ui.sbProcessOffsetY);
    std::swap(userOriginX, userOriginY);
}
