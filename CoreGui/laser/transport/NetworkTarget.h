#pragma once

#include <QMutex>
#include <QString>

// Where a network transport connects: the host address and two port numbers
// (a datagram transport binds to the first and sends to the second; the TCP
// kinds connect to the second). Set on the GUI thread and read by I/O threads,
// hence the mutex.
class NetworkTarget
{
public:
    void setHost(const QString& host);
    void setPorts(quint16 first, quint16 second);

    QString host() const;
    quint16 localPort() const;
    quint16 remotePort() const;

    // Logs "Connection failed - ports not set" when the first port is 0.
    void warnIfPortsUnset() const;

private:
    mutable QMutex m_mutex;
    QString m_host;
    quint16 m_localPort = 0;
    quint16 m_remotePort = 0;
};
