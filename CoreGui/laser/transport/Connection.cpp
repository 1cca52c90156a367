#include "laser/transport/Connection.h"

#include "device/UserDevice.h"
#include "laser/transport/ConnectionType.h"

#include <QDebug>
#include <QMutex>
#include <QThread>

#include <algorithm>

std::optional<ConnectionKind> connectionKindFromNumber(int number)
{
    using K = ConnectionKind;
    for (const K kind : {K::Serial, K::CDM, K::UDP, K::TCP, K::TCP_Relay, K::TCP_Packet, K::LibUSB, K::HTTP, K::None}) {
        if (connectionKindNumber(kind) == number)
            return kind;
    }
    return std::nullopt;
}

QString connectionKindName(ConnectionKind kind)
{
    const ConnectionType* entry = findConnectionType(connectionKindNumber(kind));
    return entry ? entry->storedName() : QString();
}

QString connectionKindDisplayName(ConnectionKind kind)
{
    const ConnectionType* entry = findConnectionType(connectionKindNumber(kind));
    return entry ? QString::fromLatin1(entry->displayName) : QString();
}

QString connectionKindName(int number)
{
    const std::optional<ConnectionKind> kind = connectionKindFromNumber(number);
    return kind ? connectionKindName(*kind) : QString();
}

QString connectionKindDisplayName(int number)
{
    const std::optional<ConnectionKind> kind = connectionKindFromNumber(number);
    return kind ? connectionKindDisplayName(*kind) : QString();
}

bool isNetworkConnectionKind(ConnectionKind kind)
{
    switch (kind) {
    case ConnectionKind::UDP:
    case ConnectionKind::TCP:
    case ConnectionKind::TCP_Relay:
    case ConnectionKind::TCP_Packet:
    case ConnectionKind::HTTP:
        return true;
    case ConnectionKind::Serial:
    case ConnectionKind::CDM:
    case ConnectionKind::LibUSB:
    case ConnectionKind::None:
        return false;
    }
    return false;
}

bool UserDevice::usesNetworkConnection() const
{
    const std::optional<::ConnectionKind> kind = connectionKindFromNumber(ConnectionKind);
    return kind && isNetworkConnectionKind(*kind);
}

void Connection::WaitForReplyLine(int timeoutMs)
{
    constexpr int kReplyPollMs = 5;
    QThread::msleep(static_cast<unsigned long>(std::clamp(timeoutMs, 0, kReplyPollMs)));
}

bool isNetworkConnection(const Connection* connection)
{
    return connection && isNetworkConnectionKind(connection->GetKind());
}

namespace {
QMutex traceMaskMutex;
QList<QByteArray> traceSecrets; // guarded by traceMaskMutex
} // namespace

void traceTraffic(const char* prefix, const QByteArray& bytes, bool asText)
{
    QByteArray shown = asText ? bytes : bytes.toHex();
    {
        QMutexLocker lock(&traceMaskMutex);
        for (const QByteArray& secret : std::as_const(traceSecrets))
            shown.replace(asText ? secret : secret.toHex(), "********");
    }
    qDebug().noquote() << prefix << QString::fromLatin1(shown);
}

TrafficTraceMask::TrafficTraceMask(const QByteArray& secret) : secret(secret)
{
    if (secret.isEmpty())
        return;
    QMutexLocker lock(&traceMaskMutex);
    traceSecrets.append(secret);
}

TrafficTraceMask::~TrafficTraceMask()
{
    if (secret.isEmpty())
        return;
    QMutexLocker lock(&traceMaskMutex);
    traceSecrets.removeOne(secret);
}
