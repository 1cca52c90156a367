#pragma once

#include "laser/transport/Connection.h"
#include "laser/transport/NetworkTarget.h"

#include <QList>

#include <memory>

class QTcpSocket;

// A TCP link without an I/O thread (kind 5): each arrival of data becomes one
// packet, which the caller takes whole (Receive) or byte by byte (ReadByte).
// The socket belongs to the thread that made the transport; every call must
// come from there, where its notifications are delivered too.
class Connection_TCP_Packet : public Connection
{
    Q_OBJECT
public:
    Connection_TCP_Packet();
    ~Connection_TCP_Packet() override;

    ConnectionKind GetKind() const override { return ConnectionKind::TCP_Packet; }
    void Open() override { Connect(2000); }
    bool Connect(int timeoutMs) override;
    bool IsConnected() override;
    // The socket's write result (-1 when it refused the bytes).
    qint64 Send(const char* bytes, int length) override;
    using Connection::Send;
    // Replaces `bytes` with the oldest packet.
    bool Receive(QByteArray& bytes) override;
    bool ReadLine(QByteArray&) override { return false; }
    void FlushInput() override { m_packets.clear(); }
    void Drain(int timeoutMs) override;
    void Reset() override;
    void ClosePort() override;
    int FindLocalInterface() override;

    // Takes the next byte of the oldest packet.
    bool ReadByte(char& byte);

    // Resets the link and aims it at the host (leading zeros of the dotted parts dropped).
    void setTarget(const QString& host);
    void setPorts(quint16 first, quint16 second);
    const NetworkTarget& target() const { return m_target; }

private:
    bool waitForPacket();
    void storeArrival();

    NetworkTarget m_target;
    std::unique_ptr<QTcpSocket> m_socket;
    QList<QByteArray> m_packets;
    int m_readOffset = 0; // bytes of the oldest packet already taken by ReadByte
};
