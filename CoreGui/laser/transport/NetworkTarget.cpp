#include "laser/transport/NetworkTarget.h"

#include <QDebug>

void NetworkTarget::setHost(const QString& host)
{
    QMutexLocker lock(&m_mutex);
    m_host = host;
}

void NetworkTarget::setPorts(quint16 first, quint16 second)
{
    QMutexLocker lock(&m_mutex);
    m_localPort = first;
    m_remotePort = second;
}

QString NetworkTarget::host() const
{
    QMutexLocker lock(&m_mutex);
    return m_host;
}

quint16 NetworkTarget::localPort() const
{
    QMutexLocker lock(&m_mutex);
    return m_localPort;
}

quint16 NetworkTarget::remotePort() const
{
    QMutexLocker lock(&m_mutex);
    return m_remotePort;
}

void NetworkTarget::warnIfPortsUnset() const
{
    if (localPort() == 0)
        qDebug() << "Connection failed - ports not set";
}
