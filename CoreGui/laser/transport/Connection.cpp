#include "laser/transport/Connection.h"

#include "device/UserDevice.h"
#include "laser/transport/ConnectionType.h"

#include <QDebug>

QString connectionKindName(int kind)
{
    const ConnectionType* entry = findConnectionType(kind);
    return entry ? entry->storedName() : QString();
}

QString connectionKindDisplayName(int kind)
{
    const ConnectionType* entry = findConnectionType(kind);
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
