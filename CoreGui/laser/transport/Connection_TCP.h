#pragma once

#include "laser/transport/Connection.h"
#include "laser/transport/NetworkTarget.h"
#include "laser/transport/NetworkThread.h"
#include "laser/transport/RingConnection.h"

#include <atomic>
#include <memory>

// A byte stream to a controller's TCP port (kind 3). An I/O thread owns the
// socket, connects and reconnects it, and moves bytes through two rings, so
// no call of the driver blocks on the network (bounded waits apart).
class Connection_TCP : public RingConnection<Connection, NetworkThread>
{
    Q_OBJECT
public:
    static constexpr int kReceiveRingSize = 16384;
    static constexpr int kSendRingSize = 32768;

    Connection_TCP();
    ~Connection_TCP() override;

    ConnectionKind GetKind() const override { return ConnectionKind::TCP; }
    void Open() override;
    qint64 Send(const char* bytes, int length) override;
    using Connection::Send;
    bool ReadLine(QByteArray& line) override;
    void ClosePort() override;
    void Reset() override;
    int ReplyTimeout() const override { return 2000; }
    int LongReplyTimeout() const override { return 5000; }
    int PollInterval() const override { return 500; }
    int linkLossCount() const override { return m_linkLosses.load(); }

    // Closes the port and aims the transport at the host.
    void setTarget(const QString& host);
    // The transport connects to the second port.
    void setPorts(quint16 first, quint16 second);
    const NetworkTarget& target() const { return m_target; }

    // Called by the I/O thread when an established connection drops: what was
    // queued for the lost connection must not reach the next one.
    void reportLinkLost();

private:
    NetworkTarget m_target;
    std::atomic<int> m_linkLosses{0};
};
