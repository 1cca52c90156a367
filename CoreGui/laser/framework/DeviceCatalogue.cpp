#include "laser/framework/DeviceCatalogue.h"

#include "laser/framework/ProtocolDescriptor.h"

#include <QStringList>

namespace {
const QString kNameKey = QStringLiteral("Name");

void copySettings(const QJsonObject& from, QJsonObject& into)
{
    for (auto it = from.constBegin(); it != from.constEnd(); ++it)
        into.insert(it.key(), it.value());
}
} // namespace

DeviceCatalogue::DeviceCatalogue(ConnectionKindNames names) : kinds(std::move(names)) {}

void DeviceCatalogue::addVendor(const DeviceTemplate& vendor)
{
    vendors.insert(vendor.name, vendor);
}

DeviceTemplate DeviceCatalogue::vendorTemplate(const QString& vendor, bool* found) const
{
    const auto it = vendors.constFind(vendor);
    if (found)
        *found = it != vendors.cend();
    return it != vendors.cend() ? *it : DeviceTemplate();
}

bool DeviceCatalogue::lookUp(const QString& path, DeviceTemplate& vendor, DeviceModelTemplate& model) const
{
    const QStringList parts = path.split(QLatin1Char('/'));
    vendor = vendorTemplate(parts.first());
    const QString modelName = parts.size() >= 2 ? parts.at(1) : QString();
    if (modelName.isEmpty())
        return true;
    const auto it = vendor.models.constFind(modelName);
    if (it == vendor.models.cend())
        return false;
    model = *it;
    return true;
}

const ProtocolDescriptor* DeviceCatalogue::descriptorForPath(const QString& path) const
{
    QString kindName = path;
    DeviceTemplate vendor;
    DeviceModelTemplate model;
    if (lookUp(path, vendor, model) && vendor.valid) {
        if (model.valid && model.profile.contains(kNameKey))
            kindName = model.profile.value(kNameKey).toString();
        else if (vendor.profile.contains(kNameKey))
            kindName = vendor.profile.value(kNameKey).toString();
    }
    return findProtocolDescriptor(kindName);
}

void DeviceCatalogue::findPathByName(DeviceEntry& entry) const
{
    const QString searched = entry.name;
    for (const DeviceTemplate& vendor : vendors) {
        if (vendor.profile.value(kNameKey).toString() == searched) {
            entry.path = searched;
        } else {
            for (const DeviceModelTemplate& model : vendor.models) {
                if (model.profile.value(kNameKey).toString() == searched) {
                    entry.path = vendor.name + QLatin1Char('/') + model.name;
                    break;
                }
            }
        }
        entry.splitPath();
    }
}

bool DeviceCatalogue::deviceFromEntry(DeviceEntry entry, UserDevice* device, bool applyTemplates) const
{
    if (!device)
        return false;
    if (!entry.profile.isEmpty())
        device->ReadJson(entry.profile, kinds);
    DeviceTemplate vendor;
    DeviceModelTemplate model;
    if (applyTemplates && !entry.path.isEmpty() && lookUp(entry.path, vendor, model)) {
        if (vendor.valid)
            device->ReadJson(vendor.profile, kinds);
        if (model.valid)
            device->ReadJson(model.profile, kinds);
    }
    device->ProfilePath = entry.path;
    device->splitProfilePath();
    device->Name = entry.name;
    device->GUID = entry.guid;
    if (!entry.displayName.isEmpty())
        device->DisplayName = entry.displayName;
    device->ConnectionKind = entry.connectionKind;
    if (!entry.info.isEmpty())
        device->Info = entry.info;
    device->Width = entry.width;
    device->Height = entry.height;
    device->MirrorX = entry.mirrorX;
    device->MirrorY = entry.mirrorY;
    device->HomeOnStartup = entry.homeOnStartup;
    copySettings(entry.settings, device->Settings);
    return true;
}

void DeviceCatalogue::entryFromDevice(UserDevice* device, DeviceEntry& entry) const
{
    if (!device)
        return;
    device->WriteJson(entry.profile, false, kinds);
    entry.path = device->ProfilePath;
    entry.splitPath();
    entry.name = device->Name;
    entry.path = device->Name;
    entry.guid = device->GUID;
    entry.displayName = device->DisplayName;
    entry.connectionKind = device->ConnectionKind;
    entry.info = device->Info;
    entry.width = device->Width;
    entry.height = device->Height;
    entry.mirrorX = device->MirrorX;
    entry.mirrorY = device->MirrorY;
    entry.homeOnStartup = device->HomeOnStartup;
    copySettings(device->Settings, entry.settings);
}

bool DeviceCatalogue::applyTemplates(DeviceEntry& entry, DeviceTemplate vendor, DeviceModelTemplate model,
                                     bool keepUserFields) const
{
    const DeviceEntry kept = entry;
    UserDevice device;
    if (!deviceFromEntry(entry, &device, true))
        return false;
    if (vendor.valid)
        device.ReadJson(vendor.profile, kinds);
    if (model.valid)
        device.ReadJson(model.profile, kinds);
    entryFromDevice(&device, entry);
    if (keepUserFields) {
        entry.displayName = kept.displayName;
        entry.width = kept.width;
        entry.height = kept.height;
        entry.mirrorX = kept.mirrorX;
        entry.mirrorY = kept.mirrorY;
        entry.info = kept.info;
        entry.homeOnStartup = kept.homeOnStartup;
    }
    return true;
}
