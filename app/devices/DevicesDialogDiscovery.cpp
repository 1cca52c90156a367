// The device list's two finding buttons: "Find My Laser" (machines on USB)
// and "Corvane Bridge" (the network bridge and the laser behind it).
#include "devices/DevicesDialog.h"

#include "discovery/BridgeDiscoveryWizard.h"
#include "discovery/DeviceDiscoveryWizard.h"
#include "dialogs/NewDeviceWizard.h"
#include "messages/MessageBoxes.h"
#include "prefs/Preferences.h"

#include "device/UserDevice.h"
#include "laser/transport/ConnectionKindNames.h"

#include <QJsonValue>

namespace {

const QString grblKind = QStringLiteral("GRBL");

// The bed widths of the X-Carve and Shapeoko sizes.
bool cncRouterWidth(float width)
{
    return width == 290.0f || width == 425.0f || width == 540.0f || width == 790.0f ||
           (width >= 800.0f && width <= 850.0f);
}

bool galvoKind(const QString& name)
{
    return name == u"JCZFiber" || name == u"EZCad 3" || name == u"KQWFiber";
}

// The new record from what the scan found.
UserDevice recordFromDiscovery(const DiscoveredDevice& found, Preferences* preferences)
{
    UserDevice record;
    record.ConnectionKind = found.connectionKind;
    record.GUID = preferences ? preferences->makeUniqueId() : QString();
    record.HomeOnStartup = found.homingEnabled;
    if (!found.settings.isEmpty())
        record.ReadJson(found.settings, connectionKindNames());
    record.Width = found.workWidth;
    record.Height = found.workHeight;
    record.Name = found.kindName;
    record.DisplayName = found.description;
    found.motionLimits.save(record.Settings);
    if (found.maxPowerValue > 0)
        record.Settings.insert(QStringLiteral("S_Scale"), found.maxPowerValue);
    if (found.baudRate != 0)
        record.Settings.insert(QStringLiteral("BaudRate"), found.baudRate);
    if (found.isDsp)
        record.MirrorY = true;
    else if (found.enableDtr)
        record.Settings.insert(QStringLiteral("EnableDTR"), true);
    return record;
}

} // namespace

void DevicesDialog::on_pbAuto_clicked()
{
    DiscoveredDevice found;
    {
        std::unique_ptr<DeviceDiscoveryWizard> wizard = discoveryWizardFactory()(this);
        if (!wizard || wizard->exec() != QDialog::Accepted)
            return;
        found = wizard->selectedDevice;
    }
    const UserDevice record = recordFromDiscovery(found, &prefs());
    if (addCncRouter(record, found))
        return;
    finishInWizard(record, galvoKind(record.Name) ? NewDeviceWizard::PageConfigImport : NewDeviceWizard::PageDeviceName,
                   found.perMinuteSpeeds);
}

bool DevicesDialog::addCncRouter(const UserDevice& record, const DiscoveredDevice& found)
{
    if (record.Name != grblKind || !cncRouterWidth(record.Width) || !found.homingEnabled)
        return false;
    const int choice = askQuestionThreeWay(
        tr("X-Carve, Shapeoko, other?", "do you have one of these two machines, or something else?"),
        tr("Is this an X-Carve or Shapeoko CNC machine, or something else?\nIf you are not sure, choose 'Other'"),
        QStringLiteral("X-Carve"), QStringLiteral("Shapeoko"), tr("Other", "this is not one of the presented choices"),
        2, this);
    if (choice != 0 && choice != 1)
        return false;
    auto device = std::make_unique<UserDevice>(record);
    device->DisplayName = choice == 0 ? QStringLiteral("X-Carve") : QStringLiteral("Shapeoko");
    // Into the record's macro list, which the macro dock shows: the older
    // settings keys are read only when a record has no list, and a new
    // record is saved with one.
    device->Macros = {
        {QStringLiteral("Use Laser"),
         QStringLiteral("$10=0\n$32=1\nG10 L2 P1 X-%1 Y-%2").arg(int(device->Width)).arg(int(device->Height))},
        {QStringLiteral("Use CNC"), QStringLiteral("$10=%1\n$32=0\nG10 L2 P1 X0 Y0").arg(found.statusReportMask)}};
    switchToPerMinuteUnits(found.perMinuteSpeeds);
    addDevice(std::move(device));
    showInfoMessage(tr("Helper Macros Created", "helper macros have been created - window title"),
                    tr("Two helper macros have been created for you in the Console window:\n'Use Laser' will apply "
                       "required settings to use your device as a laser.\n'Use CNC' will reset the settings for CNC "
                       "use."),
                    false, false, this);
    return true;
}

void DevicesDialog::switchToPerMinuteUnits(bool perMinute)
{
    if (!perMinute || !devices().empty())
        return;
    const int mode = prefs().units();
    // 0, 2 and 4 are the per-second modes of mm, inches and inches with mm/s.
    if (mode == 0 || mode == 2 || mode == 4)
        prefs().setUnits(mode + 1);
}

void DevicesDialog::finishInWizard(const UserDevice& found, int startPage, bool perMinute)
{
    std::unique_ptr<DeviceWizard> wizard = makeWizard();
    if (!wizard)
        return;
    wizard->setApplyKindDefaultOrigin(false);
    wizard->loadDevice(UserDevice(found));
    wizard->setStartPage(startPage);
    if (wizard->exec() != QDialog::Accepted)
        return;
    auto device = std::make_unique<UserDevice>();
    *device = wizard->buildDevice();
    switchToPerMinuteUnits(perMinute);
    addDevice(std::move(device));
}

void DevicesDialog::on_pbBridge_clicked()
{
    UserDevice record;
    {
        std::unique_ptr<BridgeDiscoveryWizard> wizard = bridgeWizardFactory()(this);
        if (!wizard || wizard->exec() != QDialog::Accepted)
            return;
        record.Name = wizard->deviceKind;
        record.ConnectionKind = wizard->connectionKind;
        record.Width = wizard->width;
        record.Height = wizard->height;
        record.DisplayName = wizard->label;
        record.Info = wizard->address;
    }
    record.GUID = prefs().makeUniqueId();
    record.MirrorY = true;
    record.HomeOnStartup = true;
    finishInWizard(record, NewDeviceWizard::PageDeviceName, false);
}
