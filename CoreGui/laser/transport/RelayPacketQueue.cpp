#include "laser/transport/RelayPacketQueue.h"

void RelayPacketQueue::append(RelayPacket packet)
{
    QMutexLocker lock(&m_mutex);
    m_packets.append(std::move(packet));
}

std::optional<RelayPacket> RelayPacketQueue::takeFirst()
{
    QMutexLocker lock(&m_mutex);
    if (m_packets.isEmpty())
        return std::nullopt;
    return m_packets.takeFirst();
}

int RelayPacketQueue::size() const
{
    QMutexLocker lock(&m_mutex);
    return static_cast<int>(m_packets.size());
}

void RelayPacketQueue::clear()
{
    QMutexLocker lock(&m_mutex);
    m_packets.clear();
}
