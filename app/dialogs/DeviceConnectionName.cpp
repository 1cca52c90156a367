#include "dialogs/DeviceConnectionName.h"

#include "laser/transport/Connection.h"
#include "laser/transport/ConnectionType.h"

#include <QCoreApplication>

DeviceConnectionName deviceConnectionName(bool galvo, int connectionKind)
{
    const ConnectionType* type = findConnectionType(connectionKind);
    if (galvo && connectionKind == connectionKindNumber(ConnectionKind::None)) {
        const ConnectionType* usb = findConnectionType(connectionKindNumber(ConnectionKind::LibUSB));
        return {QCoreApplication::translate("DeviceConnectionName", "USB, through the galvo controller library"),
                usb ? usb->iconPath() : QString()};
    }
    if (!type)
        return {};
    return {type->translatedDisplayName(), type->iconPath()};
}
