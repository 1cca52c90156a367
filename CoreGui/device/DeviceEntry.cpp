#include "device/DeviceEntry.h"

#include <QStringList>

void DeviceEntry::splitPath()
{
    const QStringList parts = path.split(QLatin1Char('/'));
    vendor = parts.first();
    if (parts.size() >= 2)
        model = parts.at(1);
}
