#pragma once

#include <QJsonObject>
#include <QObject>

class Preferences;
class Protocol;
class ProtocolDescriptor;
struct DisplayUnits;
struct UserDevice;

// What the pages of a device settings dialog work on. The dialog makes it at
// construction (units and preferences) and completes it at the first show
// (record, driver, kind); pages hold it by reference.
struct DeviceSettingsScope {
    UserDevice* device = nullptr;             // the record edited; not owned
    Protocol* driver = nullptr;               // what the controller supports; not owned
    const ProtocolDescriptor* kind = nullptr; // the driver's registry entry, null when unlisted
    DisplayUnits* design = nullptr;           // lengths and speeds on the form
    DisplayUnits* control = nullptr;          // the machine-control panels' units (scanning offsets)
    DisplayUnits* defaults = nullptr;         // the preferences' default units
    Preferences* preferences = nullptr;       // null without a preferences record
    // What the driver takes for each key it reads when the record lacks it
    // (the galvo dialog's); a page shows that for a key not stored.
    QJsonObject driverDefaults;
};

// One page of a device settings dialog: a set of the form's fields that it
// alone fills from the record and writes back, with the slots of its own
// controls. The dialog keeps the frame (the tabs, OK and its checks) and the
// page list: it calls fill once at the first show and commit on OK, both in
// list order, and showUnits whenever the design units change (also once
// before the first fill, from and to the same units). Pages do not know each
// other; where one page's field bounds another's, the dialog connects them.
class DeviceSettingsPage : public QObject
{
public:
    explicit DeviceSettingsPage(const DeviceSettingsScope& scope, QObject* parent)
        : QObject(parent)
        , scope(scope)
    {
    }

    // The record's values into the fields; hides what the driver has not.
    virtual void fill() = 0;
    // The fields into the record (and into the driver where it keeps a copy).
    virtual void commit() = 0;
    // The design units went from `from` to *scope.design: the page's lengths
    // and speeds are shown again in the new ones.
    virtual void showUnits(const DisplayUnits& from) { (void)from; }

protected:
    const DeviceSettingsScope& scope;
};
