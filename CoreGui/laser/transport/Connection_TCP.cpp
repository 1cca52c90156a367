#include "laser/transport/Connection_TCP.h"

#include "laser/transport/NetworkThread.h"

#include <QDebug>

namespace {
constexpr int kTcpRoomWaitMs = 2000;
} // namespace

Connection_TCP::Connection_TCP() : RingConnection(kReceiveRingSize, kSendRingSize, kTcpRoomWaitMs) {}

Connection_TCP::~Connection_TCP()
{
    ClosePort();
}

void Connection_TCP::Open()
{
    m_link.open([this] { return std::make_unique<NetworkThread>(this, &m_receiveRing, &m_sendRing); });
}

qint64 Connection_TCP::Send(const char* bytes, int length)
{
    return length > 0 ? m_sendRing.write(bytes, length) : 0;
}

bool Connection_TCP::ReadLine(QByteArray& line)
{
    return m_receiveRing.takeLine(line);
}

void Connection_TCP::ClosePort()
{
    stopNetworkThread(m_link.thread);
}

void Connection_TCP::Reset()
{
    ClosePort();
    m_receiveRing.clear();
    m_sendRing.clear();
}

void Connection_TCP::setTarget(const QString& host)
{
    ClosePort();
    m_target.setHost(host);
    m_target.warnIfPortsUnset();
}

void Connection_TCP::setPorts(quint16 first, quint16 second)
{
    m_target.setPorts(first, second);
}

void Connection_TCP::reportLinkLost()
{
    qDebug() << "TCP connection lost; dropping" << m_sendRing.count() << "queued bytes";
    m_sendRing.clear();
    ++m_linkLosses;
}
