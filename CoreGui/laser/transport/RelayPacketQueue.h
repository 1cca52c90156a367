#pragma once

#include <QByteArray>
#include <QList>
#include <QMutex>

#include <optional>

// One packet of the link to the network bridge: a type byte and a payload. On
// the wire it is the type, the payload length (16 bits, high byte first) and
// the payload.
struct RelayPacket {
    char type = 0;
    QByteArray payload;
};

// A queue of relay packets shared by the relay transport and its I/O thread;
// the mutex is held only while one packet is appended or taken.
class RelayPacketQueue
{
public:
    void append(RelayPacket packet);
    std::optional<RelayPacket> takeFirst();
    int size() const;
    bool isEmpty() const { return size() == 0; }
    void clear();

private:
    mutable QMutex m_mutex;
    QList<RelayPacket> m_packets;
};
