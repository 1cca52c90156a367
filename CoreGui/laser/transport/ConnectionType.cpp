#include "laser/transport/ConnectionType.h"

#include "laser/transport/Connection_CDM.h"
#include "laser/transport/Connection_HTTP_Sync.h"
#include "laser/transport/Connection_LibUSB.h"
#include "laser/transport/Connection_None.h"
#include "laser/transport/Connection_Serial_Async.h"
#include "laser/transport/Connection_Serial_Sync.h"
#include "laser/transport/Connection_TCP.h"
#include "laser/transport/Connection_TCP_Packet.h"
#include "laser/transport/Connection_TCP_Relay.h"
#include "laser/transport/Connection_UDP.h"

#include <QCoreApplication>

#include <array>

namespace {
template <class Transport>
std::unique_ptr<Connection> make(bool /*streaming*/)
{
    return std::make_unique<Transport>();
}

std::unique_ptr<Connection> makeSerial(bool streaming)
{
    if (streaming)
        return std::make_unique<Connection_Serial_Async>();
    return std::make_unique<Connection_Serial_Sync>();
}

// The one table behind the kind names, the device records' "Type" and the
// factories, in registration order.
const std::array<ConnectionType, 9>& registry()
{
    static const std::array<ConnectionType, 9> table{{
        {"CDM", QT_TRANSLATE_NOOP("Connection", "Packet/USB"), ":/res/icons/usb-off-128.png", 1,
         make<Connection_CDM>},
        {"LibUSB", QT_TRANSLATE_NOOP("Connection", "USB"), ":/res/icons/usb-off-128.png", 6, make<Connection_LibUSB>},
        {"TCP", QT_TRANSLATE_NOOP("Connection", "Ethernet or Wifi/TCP"), ":/res/icons/ethernet-off-128.png", 3,
         make<Connection_TCP>},
        {"UDP", QT_TRANSLATE_NOOP("Connection", "Ethernet or Wifi/UDP"), ":/res/icons/ethernet-off-128.png", 2,
         make<Connection_UDP>},
        {"Serial", QT_TRANSLATE_NOOP("Connection", "Serial/USB"), ":/res/icons/usb-off-128.png", 0, makeSerial},
        {"HTTP", QT_TRANSLATE_NOOP("Connection", "Ethernet or Wifi/HTTP"), ":/res/icons/ethernet-off-128.png", 8,
         make<Connection_HTTP_Sync>},
        {"TCP_R", QT_TRANSLATE_NOOP("Connection", "Corvane Bridge"), ":/res/icons/qv_bridge-128.png", 4,
         make<Connection_TCP_Relay>},
        {"TCP_PK", QT_TRANSLATE_NOOP("Connection", "Ethernet or Wifi/TCP Ruida"), ":/res/icons/ethernet-off-128.png",
         5, make<Connection_TCP_Packet>},
        {"None", QT_TRANSLATE_NOOP("Connection", "None"), ":/res/icons/ban-128.png", 11, make<Connection_None>},
    }};
    return table;
}
} // namespace

QString ConnectionType::translatedDisplayName() const
{
    return QCoreApplication::translate("Connection", displayName);
}

void registerConnectionTypes()
{
    registry();
}

const ConnectionType* findConnectionType(int kind)
{
    for (const ConnectionType& entry : registry()) {
        if (entry.kind == kind)
            return &entry;
    }
    return nullptr;
}

std::unique_ptr<Connection> createConnection(int kind, bool streaming)
{
    const ConnectionType* entry = findConnectionType(kind);
    return entry ? entry->factory(streaming) : nullptr;
}
