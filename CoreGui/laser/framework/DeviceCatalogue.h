#pragma once

#include "device/DeviceEntry.h"
#include "device/UserDevice.h"

#include <QIcon>
#include <QJsonObject>
#include <QMap>
#include <QSet>
#include <QString>

class ProtocolDescriptor;

// One model of a vendor in the device catalogue.
struct DeviceModelTemplate {
    bool valid = false;  // applied only when set
    QString name;
    QString text1;
    QJsonObject profile; // device-profile keys applied after the vendor's; "Name" is the model's kind
    QString text2;
    QString text3;
    QString toolTip;
    QIcon icon;
    QString label;
};

// One machine vendor: device-profile keys that preset a new device and the
// vendor's models.
struct DeviceTemplate {
    bool valid = false;  // applied only when set
    QString name;
    QJsonObject profile; // "Name" names the device kind
    QMap<QString, DeviceModelTemplate> models;
    QIcon icon;
    QString toolTip;
    QString label;
    bool offeredAsModel = false;
    bool hidden = false;
    QSet<QString> deviceKinds;
};

// The catalogue of device templates, addressed by "vendor" or "vendor/model",
// and the moves of a device between its UserDevice form and the wizard's
// DeviceEntry. The program ships no templates: every look-up into an empty
// catalogue resolves a device kind by its registry name. Implicitly shared
// through its map; GUI thread only.
class DeviceCatalogue
{
public:
    // The transport names the device record is read and written with.
    explicit DeviceCatalogue(ConnectionKindNames kinds);

    // Adds or replaces the vendor of the template's name.
    void addVendor(const DeviceTemplate& vendor);
    bool isEmpty() const { return vendors.isEmpty(); }

    // A copy of the vendor's template, or the default (invalid) one.
    DeviceTemplate vendorTemplate(const QString& vendor, bool* found = nullptr) const;
    // The vendor's template into vendor (the default one for an unknown
    // vendor); with a model part, that model's template into model. False only
    // when the path names a model the vendor does not have; model is then
    // untouched.
    bool lookUp(const QString& path, DeviceTemplate& vendor, DeviceModelTemplate& model) const;
    // The device kind of a path: the model's "Name", else the vendor's, else
    // the path itself, looked up in the kind registry; null when none.
    const ProtocolDescriptor* descriptorForPath(const QString& path) const;
    // The entry's path from the catalogue entry whose profile names the
    // entry's kind; the last match in vendor order wins, no match changes nothing.
    void findPathByName(DeviceEntry& entry) const;

    // Fills a device from an entry: the loaded record, then (with
    // applyTemplates) the path's templates, then the entry's own fields and
    // settings. False only without a device.
    bool deviceFromEntry(DeviceEntry entry, UserDevice* device, bool applyTemplates) const;
    // Fills an entry from a device: its whole record, its fields, and its
    // settings key by key. The path ends as the device's kind while vendor and
    // model hold the parts of its "ProfilePath". Nothing without a device.
    void entryFromDevice(UserDevice* device, DeviceEntry& entry) const;
    // Passes the entry through a new device with the path's templates and
    // then the given ones applied. With keepUserFields the entry keeps its
    // display name, size, mirror flags, address and home-on-start-up flag.
    bool applyTemplates(DeviceEntry& entry, DeviceTemplate vendor, DeviceModelTemplate model,
                        bool keepUserFields) const;

private:
    QMap<QString, DeviceTemplate> vendors;
    ConnectionKindNames kinds;
};
