#pragma once

#include <QComboBox>

class Preferences;
struct UserDevice;

// The device selector of the laser panel; a plain combo box that the main
// window's form names ("cbDeviceList"). Each entry shows a usable device of
// the preferences and carries its index in the preferences' device list as
// item data (Qt::UserRole).
class QDeviceComboBox : public QComboBox
{
    Q_OBJECT
public:
    explicit QDeviceComboBox(QWidget* parent = nullptr);
};

// Rebuilds the selector from the preferences' device list (none: no entry):
// one entry per record of a known kind, in list order. Current entry, by
// preference: the record just imported from a profile (imported, null when
// none), the current device, the default device (DefaultDevice, when in
// range), else the last entry. With no entry the tool tip says how to add a device.
void fillDeviceSelector(QComboBox* box, const Preferences* prefs, const UserDevice* current,
                        const UserDevice* imported = nullptr);
