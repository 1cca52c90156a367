#include "laser/transport/Connection.h"

#include "device/UserDevice.h"

#include <QDebug>

namespace {
struct KindNames {
    ConnectionKind kind;
    const char* name;
    const char* displayName;
};

constexpr KindNames kKindNames[] = {
    {ConnectionKind::Serial, "Serial", "Serial/USB"},
    {ConnectionKind::CDM, "CDM", "Packet/USB"},
    {ConnectionKind::UDP, "UDP", "Ethernet or Wifi/UDP"},
    {ConnectionKind::TCP, "TCP", "Ethernet or Wifi/TCP"},
    {ConnectionKind::TCP_Relay, "TCP_R", "Corvane Bridge"},
    {ConnectionKind::TCP_Packet, "TCP_PK", "Ethernet or Wifi/TCP Ruida"},
    {ConnectionKind::LibUSB, "LibUSB", "USB"},
    {ConnectionKind::HTTP, "HTTP", "Ethernet or Wifi/HTTP"},
    {ConnectionKind::None, "None", "None"},
};

const KindNames* namesOf(int kind)
{
    for (const auto& entry : kKindNames)
        if (static_cast<int>(entry.kind) == kind)
            return &entry;
    return nullptr;
}
} // namespace

QString connectionKindName(int kind)
{
    const auto* entry = namesOf(kind);
    return entry ? QString::fromLatin1(entry->name) : QString();
}

QString connectionKindDisplayName(int kind)
{
    const auto* entry = namesOf(kind);
    return entry ? QString::fromLatin1(entry->displayName) : QString();
}

bool isNetworkConnectionKind(int kind)
{
    return (kind >= 2 && kind <= 5) || kind == 8;
}

bool UserDevice::usesNetworkConnection() const
{
    return isNetworkConnectionKind(ConnectionKind);
}

bool isNetworkConnection(const Connection* connection)
{
    return connection && isNetworkConnectionKind(connection->GetKind());
}

void traceTraffic(const char* prefix, const QByteArray& bytes, bool asText)
{
    const QByteArray shown = asText ? bytes : bytes.toHex();
    qDebug().noquote() << prefix << QString::fromLatin1(shown);
}
