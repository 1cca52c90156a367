#include "devices/QDeviceComboBox.h"

#include "prefs/Preferences.h"
#include "devices/DeviceDisplay.h"

#include "device/UserDevice.h"

#include <QCoreApplication>

QDeviceComboBox::QDeviceComboBox(QWidget* parent) : QComboBox(parent) {}

void fillDeviceSelector(QComboBox* box, const Preferences* prefs, const UserDevice* current,
                        const UserDevice* imported)
{
    box->clear();
    const int side = box->fontMetrics().lineSpacing();
    box->setIconSize(QSize(side, side));

    const QList<UserDevice*> devices = prefs ? prefs->DeviceList : QList<UserDevice*>();
    int currentEntry = -1;
    int importedEntry = -1;
    int defaultEntry = -1;
    int lastUsedEntry = -1;
    for (int i = 0; i < devices.size(); ++i) {
        const UserDevice* device = devices.at(i);
        const ProtocolDescriptor* kind = usableDeviceKind(device);
        if (!kind)
            continue;
        const int entry = box->count();
        box->addItem(deviceEntryIcon(*device, kind), device->DisplayName, i);
        if (device == current)
            currentEntry = entry;
        else if (imported && device == imported)
            importedEntry = entry;
        else if (i == prefs->DefaultDevice)
            defaultEntry = entry;
        else if (!device->GUID.isEmpty() && device->GUID == prefs->LastDevice)
            lastUsedEntry = entry;
    }

    // Without a default, a start comes back to the machine last chosen, not the list's last one.
    for (int entry : {importedEntry, currentEntry, defaultEntry, lastUsedEntry, box->count() - 1}) {
        if (entry >= 0) {
            box->setCurrentIndex(entry);
            break;
        }
    }
    box->setToolTip(box->count() > 0 ? QString()
                                     : QCoreApplication::translate(
                                           "QDeviceComboBox", "No active devices - click the Devices button to configure"));
}
