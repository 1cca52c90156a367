#pragma once

#include "laser/transport/Connection.h"
#include "laser/transport/IoThreadLink.h"
#include "laser/transport/NetworkTarget.h"
#include "laser/transport/RelayPacketQueue.h"

#include <atomic>
#include <memory>

class NetworkThread_R;

// The packet link to the network bridge (kind 4, TCP port 5005), which
// forwards to a DSP controller. An I/O thread owns the socket and moves
// framed packets through two queues; every Send is one packet of type "L".
class Connection_TCP_Relay : public Connection
{
    Q_OBJECT
public:
    // Largest payload of one frame; the DSP drivers keep their packets within it.
    static constexpr int kMaxPayload = 2048;
    static constexpr char kDataPacketType = 'L';

    Connection_TCP_Relay();
    ~Connection_TCP_Relay() override;

    ConnectionKind GetKind() const override { return ConnectionKind::TCP_Relay; }
    void Open() override;
    bool IsConnected() override;
    // Returns early when the bridge is found missing.
    bool Connect(int timeoutMs) override;
    // Queues one packet; 0 when the link is down or the payload is too long.
    qint64 Send(const char* bytes, int length) override;
    using Connection::Send;
    // One received packet's payload; its type is not passed on.
    bool Receive(QByteArray& bytes) override;
    bool ReadLine(QByteArray& packet) override { return Receive(packet); }
    void Drain(int timeoutMs) override;
    void Disconnect() override;
    void ClosePort() override;
    void Reset() override { ClosePort(); }
    int linkLossCount() const override { return m_linkLosses.load(); }

    // The last connection attempt was refused, found no host, timed out or hit
    // a network error: the bridge is not there.
    bool bridgeMissing() const;

    void setTarget(const QString& host);
    void setPorts(quint16 first, quint16 second);
    const NetworkTarget& target() const { return m_target; }

    RelayPacketQueue& receiveQueue() { return m_receiveQueue; }
    RelayPacketQueue& sendQueue() { return m_sendQueue; }

    // Called by the I/O thread when an established connection drops.
    void reportLinkLost();

private:
    bool sendIdle() const;

    NetworkTarget m_target;
    RelayPacketQueue m_receiveQueue;
    RelayPacketQueue m_sendQueue;
    IoThreadLink<NetworkThread_R> m_link;
    std::atomic<int> m_linkLosses{0};
};
