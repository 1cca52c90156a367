#pragma once

#include <QByteArray>
#include <QElapsedTimer>
#include <QThread>

#include <atomic>
#include <memory>

class Connection_TCP_Relay;
class QTcpSocket;

// The I/O thread of the relay transport: the only code that touches its
// socket, which it creates on itself. It connects to the bridge (and again
// after a drop), sends the queued packets as frames and splits what arrives
// into packets. Every wait is bounded, so the owner can always join it.
class NetworkThread_R : public QThread
{
public:
    explicit NetworkThread_R(Connection_TCP_Relay* owner);
    ~NetworkThread_R() override;

    std::atomic<bool> stopRequested{false};
    std::atomic<bool> connected{false};
    std::atomic<bool> sendIdle{true};       // no packet in flight
    std::atomic<bool> bridgeMissing{false}; // an attempt failed as if no bridge were there

    bool ensureConnected();
    // One receive step; returns the number of bytes read.
    int readFrames();

protected:
    void run() override;

private:
    bool sendNextPacket();
    void dropSocket();

    Connection_TCP_Relay* m_owner;
    std::unique_ptr<QTcpSocket> m_socket;
    QByteArray m_partialFrame;
    int m_expectedLength = 0; // payload length of the frame being read; 0 while a header is due
    char m_frameType = 0;
};
