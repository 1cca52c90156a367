#include "laser/transport/ConnectionType.h"

#include <QCoreApplication>

namespace {
// In registration order.
constexpr ConnectionType kRegistry[] = {
    {"CDM", QT_TRANSLATE_NOOP("Connection", "Packet/USB"), ":/res/icons/usb-off-128.png", 1},
    {"LibUSB", QT_TRANSLATE_NOOP("Connection", "USB"), ":/res/icons/usb-off-128.png", 6},
    {"TCP", QT_TRANSLATE_NOOP("Connection", "Ethernet or Wifi/TCP"), ":/res/icons/ethernet-off-128.png", 3},
    {"UDP", QT_TRANSLATE_NOOP("Connection", "Ethernet or Wifi/UDP"), ":/res/icons/ethernet-off-128.png", 2},
    {"Serial", QT_TRANSLATE_NOOP("Connection", "Serial/USB"), ":/res/icons/usb-off-128.png", 0},
    {"HTTP", QT_TRANSLATE_NOOP("Connection", "Ethernet or Wifi/HTTP"), ":/res/icons/ethernet-off-128.png", 8},
    {"TCP_R", QT_TRANSLATE_NOOP("Connection", "Corvane Bridge"), ":/res/icons/qv_bridge-128.png", 4},
    {"TCP_PK", QT_TRANSLATE_NOOP("Connection", "Ethernet or Wifi/TCP Ruida"), ":/res/icons/ethernet-off-128.png", 5},
    {"None", QT_TRANSLATE_NOOP("Connection", "None"), ":/res/icons/ban-128.png", 11},
};
} // namespace

QString ConnectionType::translatedDisplayName() const
{
    return QCoreApplication::translate("Connection", displayName);
}

const ConnectionType* findConnectionType(int kind)
{
    for (const ConnectionType& entry : kRegistry) {
        if (entry.kind == kind)
            return &entry;
    }
    return nullptr;
}
