#pragma once

#include <QDeadlineTimer>
#include <QThread>
#include <QtGlobal>

#include <atomic>
#include <memory>
#include <vector>

class ByteRing;
class Connection_TCP;
class QTcpSocket;

// The I/O thread of the TCP transport: the only code that touches its socket,
// which it creates on itself. It connects (and reconnects after a drop), sends
// what the send ring holds in small chunks and stores what arrives in the
// receive ring. Every wait is bounded, so the owner can always join it.
class NetworkThread : public QThread
{
public:
    NetworkThread(Connection_TCP* owner, ByteRing* receiveRing, ByteRing* sendRing);
    ~NetworkThread() override;

    std::atomic<bool> stopRequested{false};
    std::atomic<bool> connected{false};

    // One receive step; returns the number of bytes stored.
    int readSocket(int waitMs);

protected:
    void run() override;

private:
    bool connectSocket();
    void writeQueued(int queued);
    void dropSocket();

    Connection_TCP* m_owner;
    ByteRing* m_receiveRing;
    ByteRing* m_sendRing;
    std::unique_ptr<QTcpSocket> m_socket;
    std::vector<char> m_transfer;
};

// Socket steps both network I/O threads share (sockets without an event loop).
//
// Writes all bytes, waiting up to 1 ms after each piece; false (logged) when
// the connection dropped meanwhile.
bool writeToSocket(QTcpSocket& socket, const char* bytes, qint64 length);
// Whether bytes wait to be read, waiting up to `waitMs` for them. What arrived
// before a drop is still offered; the wait is also where the socket learns
// that the peer has gone.
bool socketHasInput(QTcpSocket& socket, int waitMs);
bool socketConnected(const QTcpSocket& socket);

// Stops an I/O thread through its stop flag and joins it. Its longest wait is
// a connection attempt (1500 ms), so it ends within the 2000 ms; a thread that
// does not is logged and still joined, never terminated (it may hold a ring's
// or a queue's mutex).
template <class Thread>
void stopNetworkThread(std::unique_ptr<Thread>& thread)
{
    if (!thread)
        return;
    thread->stopRequested = true;
    if (!thread->wait(QDeadlineTimer(2000))) {
        qDebug("Network I/O thread still busy after 2000 ms; waiting for it");
        thread->wait();
    }
    thread.reset();
}
