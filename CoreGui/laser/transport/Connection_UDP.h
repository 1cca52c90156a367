#pragma once

#include "laser/transport/Connection.h"
#include "laser/transport/NetworkTarget.h"

#include <QHostAddress>

#include <memory>

class QNetworkDatagram;
class QUdpSocket;

// A datagram link (kind 2): bound to the first port on the interface that
// reaches the target (every interface while no route to it is known), every
// Send is one datagram to the second port of the target, and only datagrams
// from the target's address and second port are received. No I/O thread: the
// socket belongs to the thread that opened it.
class Connection_UDP : public Connection
{
    Q_OBJECT
public:
    Connection_UDP();
    ~Connection_UDP() override;

    ConnectionKind GetKind() const override { return ConnectionKind::UDP; }
    void Open() override;
    bool IsConnected() override { return m_socket != nullptr; }
    bool Connect(int timeoutMs) override;
    qint64 Send(const char* bytes, int length) override;
    using Connection::Send;
    // Appends the next whole datagram from the device; others are dropped.
    bool Receive(QByteArray& bytes) override;
    bool ReadLine(QByteArray&) override { return false; }
    void FlushInput() override;
    void ClosePort() override;
    void Reset() override { ClosePort(); }
    int FindLocalInterface() override;

    // Closes the port and aims it at the host (leading zeros of the dotted parts dropped).
    void setTarget(const QString& host);
    // Binds to the first port, sends to the second.
    void setPorts(quint16 first, quint16 second);
    const NetworkTarget& target() const { return m_target; }

private:
    bool isFromDevice(const QNetworkDatagram& datagram) const;

    NetworkTarget m_target;
    QHostAddress m_device; // the target as opened
    std::unique_ptr<QUdpSocket> m_socket;
};
