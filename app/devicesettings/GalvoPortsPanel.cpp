#include "devicesettings/GalvoPortsPanel.h"

#include "ui_DeviceSettingsDialog_Galvo.h"

#include "devicesettings/DeviceSettingKeys.h"
#include "widgets/StoredValue.h"

#include "base/JsonValueHelpers.h"
#include "device/UserDevice.h"
#include "laser/framework/Protocol.h"

using namespace Qt::StringLiterals;
using deviceSettingKeys::storedOrDriverDefault;

namespace {

constexpr int allLines = 0xFFFF;

} // namespace

GalvoPortsPanel::GalvoPortsPanel(Ui::DeviceSettingsDialog_Galvo& ui, const DeviceSettingsScope& scope,
                                 QObject* parent)
    : DeviceSettingsPage(scope, parent)
    , ui(ui)
    , highIcon(u":/res/icons/Signal_High.png"_s)
    , lowIcon(u":/res/icons/Signal_Low.png"_s)
    , portPicture(*ui.lblPortsDebug)
{
    rows = {
        {ui.cbReadyPort, ui.pbReadyHiLo, "ReadyPortBit"_L1, "ReadyBitHigh"_L1, {}},
        {ui.cbBusyPort, ui.pbBusyHiLo, "BusyPortBit"_L1, "BusyBitHigh"_L1, {}},
        {ui.cbRedLightPort, ui.pbRedLightHiLo, "RedLightPortBit"_L1, "RedLightBitHigh"_L1, {}},
        {ui.cbStartFramePort, ui.pbStartFrameHiLo, "StartFramePortBit"_L1, "StartFrameBitHigh"_L1, {}},
        {ui.cbStartMarkPort, ui.pbStartMarkHiLo, "StartMarkPortBit"_L1, "StartMarkBitHigh"_L1, {}},
        {ui.cbStopMarkPort, ui.pbStopMarkHiLo, "StopMarkPortBit"_L1, "StopMarkBitHigh"_L1, {}},
        {ui.cbDoorProtectPort, ui.pbDoorProtectHiLo, "DoorProtectPortBit"_L1, "DoorProtectBitHigh"_L1, {}},
        {ui.cbDoneMarkPort, ui.pbDoneMarkHiLo, "DoneMarkPortBit"_L1, "DoneMarkBitHigh"_L1, {}},
        {ui.cbChooseLaser2Port, ui.pbChooseLaser2HiLo, "ChooseLaser2PortBit"_L1, "ChooseLaser2BitHigh"_L1, {}},
        {ui.cbFocusLightPort, ui.pbFocusLightHiLo, "FocusLightPortBit"_L1, "FocusLightBitHigh"_L1, {}},
    };
    for (const Row& row : std::as_const(rows)) {
        QPushButton* button = row.level;
        setHiLoButton(*button, button->isChecked());
        connect(button, &QPushButton::clicked, this, [this, button](bool high) { setHiLoButton(*button, high); });
    }
    connect(ui.cbRedLightPort, &QComboBox::currentIndexChanged, this,
            [this](int index) { enableRedDotOptions(index > 0); });
    connect(ui.cbDoneMarkPort, &QComboBox::currentIndexChanged, this,
            [this](int index) { enableDoneOptions(index > 0); });
    connect(ui.cbChooseLaser2Port, &QComboBox::currentIndexChanged, this,
            [&ui](int index) { ui.cbEnableAnalogOut_Laser2->setEnabled(index > 0); });
}

bool GalvoPortsPanel::kqwDriver() const
{
    return scope.driver->GetDeviceName() == "KQWFiber"_L1;
}

void GalvoPortsPanel::setHiLoButton(QPushButton& button, bool high) const
{
    button.setText(high ? tr("High") : tr("Low"));
    button.setIcon(high ? highIcon : lowIcon);
    if (button.isChecked() != high)
        button.setChecked(high);
}

void GalvoPortsPanel::enableRedDotOptions(bool enable)
{
    for (QWidget* widget : {static_cast<QWidget*>(ui.lblRedLightBlanking), static_cast<QWidget*>(ui.cbRedLightBlanking),
                            static_cast<QWidget*>(ui.sbRedLightDelay)})
        widget->setEnabled(enable);
}

void GalvoPortsPanel::enableDoneOptions(bool enable)
{
    ui.lblDoneMarkDuration->setEnabled(enable);
    ui.sbDoneMarkDuration->setEnabled(enable);
}

// A stored port the combo has no item for shows no item and is kept.
void GalvoPortsPanel::fillRow(Row& row)
{
    const int port = storedOrDriverDefault<int>(scope, row.portKey);
    const int index = port + 1;
    row.kept.reset();
    if (index < 0 || index >= row.port->count()) {
        row.port->setCurrentIndex(-1);
        row.kept = port;
    } else {
        row.port->setCurrentIndex(index);
    }
    setHiLoButton(*row.level, storedOrDriverDefault<bool>(scope, row.levelKey));
}

void GalvoPortsPanel::commitRow(const Row& row)
{
    QJsonObject& settings = scope.device->Settings;
    const int index = row.port->currentIndex();
    writeJsonInt(settings, row.portKey, index < 0 && row.kept ? *row.kept : index - 1);
    writeJsonBool(settings, row.levelKey, row.level->isChecked());
}

void GalvoPortsPanel::fill()
{
    const auto flag = [this](QLatin1StringView key) { return storedOrDriverDefault<bool>(scope, key); };
    const auto number = [this](QLatin1StringView key) { return storedOrDriverDefault<int>(scope, key); };
    kqw = kqwDriver();
    secondLaser = scope.driver->SupportsSecondLaserPort();
    for (qsizetype i = 0; i < maskRows; ++i)
        fillRow(rows[i]);
    ui.cbStartMarkPulseMode->setChecked(flag("StartMarkPulseMode"_L1));
    showStoredValue(*ui.sbDoneMarkDuration, number("DoneMarkDuration"_L1));
    fillKqwRows();
    ui.cbRedLightAlways->setChecked(flag("RedLightAlways"_L1));
    ui.cbRedLightBlanking->setChecked(flag("RedLightBlanking"_L1));
    showStoredValue(*ui.sbRedLightDelay, number("RedLightJumpDelay"_L1));
    enableRedDotOptions(number("RedLightPortBit"_L1) + 1 > 0);
    enableDoneOptions(number("DoneMarkPortBit"_L1) + 1 > 0);
    for (qsizetype i = 0; i < maskRows; ++i)
        connect(rows[i].port, &QComboBox::currentIndexChanged, this, &GalvoPortsPanel::updatePortMask);
    updatePortMask();
    fillSecondLaser();
}

// The focus light (Kqw driver) and the external motor current (Kqw record).
void GalvoPortsPanel::fillKqwRows()
{
    if (kqw) {
        fillRow(rows[focusLightRow]);
    } else {
        for (QWidget* widget : {static_cast<QWidget*>(ui.lblFocusLight), static_cast<QWidget*>(ui.cbFocusLightPort),
                                static_cast<QWidget*>(ui.pbFocusLightHiLo)})
            widget->hide();
    }
    const bool kqwKind = scope.device->Name == "KQWFiber"_L1;
    if (kqwKind) {
        ui.cbEnableDriveCurrentControls->setChecked(
            readJsonOr(scope.device->Settings, "EnableDriveCurrentControls"_L1, false));
    } else {
        ui.cbEnableDriveCurrentControls->setEnabled(false);
        ui.cbEnableDriveCurrentControls->hide();
    }
    ui.lnDriveCurrent->setVisible(kqwKind);
}

void GalvoPortsPanel::fillSecondLaser()
{
    QWidget* row[] = {ui.lblChooseLaser2, ui.cbChooseLaser2Port, ui.pbChooseLaser2HiLo};
    if (!secondLaser) {
        for (QWidget* widget : row)
            widget->hide();
        ui.cbEnableAnalogOut_Laser2->hide();
        return;
    }
    // The load runs once per dialog, so the item is added at most once.
    if (scope.driver->CanAutoSelectLaser2() && ui.cbChooseLaser2Port->findText(u"Automatic"_s) < 0)
        ui.cbChooseLaser2Port->addItem(u"Automatic"_s);
    for (QWidget* widget : row)
        widget->show();
    fillRow(rows[secondLaserRow]);
    if (kqw) {
        ui.cbEnableAnalogOut_Laser2->setChecked(storedOrDriverDefault<bool>(scope, "Laser2_AnalogEnabled"_L1));
        ui.cbEnableAnalogOut_Laser2->setEnabled(storedOrDriverDefault<int>(scope, "ChooseLaser2PortBit"_L1) != noPort);
    } else {
        ui.cbEnableAnalogOut_Laser2->hide();
    }
}

void GalvoPortsPanel::commit()
{
    QJsonObject& settings = scope.device->Settings;
    for (qsizetype i = 0; i < maskRows; ++i)
        commitRow(rows[i]);
    writeJsonBool(settings, "StartMarkPulseMode"_L1, ui.cbStartMarkPulseMode->isChecked());
    writeJsonBool(settings, "RedLightAlways"_L1, ui.cbRedLightAlways->isChecked());
    writeJsonBool(settings, "RedLightBlanking"_L1, ui.cbRedLightBlanking->isChecked());
    writeJsonInt(settings, "DoneMarkDuration"_L1, ui.sbDoneMarkDuration->value());
    writeJsonInt(settings, "RedLightJumpDelay"_L1, ui.sbRedLightDelay->value());
    if (kqw) {
        commitRow(rows[focusLightRow]);
        writeJsonBool(settings, "EnableDriveCurrentControls"_L1, ui.cbEnableDriveCurrentControls->isChecked());
    }
    if (secondLaser) {
        commitRow(rows[secondLaserRow]);
        writeJsonBool(settings, "Laser2_AnalogEnabled"_L1, ui.cbEnableAnalogOut_Laser2->isChecked());
    }
}

int GalvoPortsPanel::readLevels() const
{
    Protocol* driver = scope.driver;
    return driver && driver->IsConnected() ? driver->GetInputPortState() : 0;
}

void GalvoPortsPanel::updatePortMask()
{
    int mask = scope.driver ? scope.driver->GetInputPorts() : allLines;
    for (qsizetype i = 0; i < maskRows; ++i) {
        const int index = rows[i].port->currentIndex();
        if (index >= 1 && index <= GalvoPortPicture::lineCount)
            mask |= 1 << (index - 1);
    }
    portPicture.setMask(quint16(mask));
}
