#pragma once

#include "laser/transport/ByteRing.h"
#include "laser/transport/IoThreadLink.h"

#include <QByteArray>

// The skeleton of a transport whose I/O thread moves the bytes between the
// port and two rings: this side only fills and empties the rings and asks the
// thread whether it is connected, so no call blocks on the port (bounded
// waits apart). `Base` is the transport interface it implements, `Thread`
// the I/O thread, which the transport makes in its Open.
template <typename Base, typename Thread>
class RingConnection : public Base
{
public:
    bool IsConnected() override { return m_link.connected(); }
    bool Connect(int timeoutMs) override
    {
        this->Open();
        return m_link.waitConnected(timeoutMs, [this] { return threadGaveUp(); });
    }
    // Waits, while connected, until the send ring has room for `bytes` or the
    // transport's room wait has passed.
    void WaitForRoom(int bytes) override
    {
        constexpr int kRoomPollMs = 3;
        pollUntil([&] { return m_sendRing.freeSpace() >= bytes || !IsConnected(); }, m_roomWaitMs, kRoomPollMs);
    }
    bool Receive(QByteArray& bytes) override { return m_receiveRing.appendTo(bytes) > 0; }
    void WaitForReplyLine(int timeoutMs) override { m_receiveRing.waitForLine(timeoutMs); }
    void WakeReader() override { m_receiveRing.wakeReader(); }
    void setLineReplies(bool on) override { m_receiveRing.setLineMode(on); }
    Connection::DroppedReplyBytes takeDroppedReplyBytes(bool evenIfOngoing) override
    {
        const ByteRing::Dropped dropped = m_receiveRing.takeDropped(evenIfOngoing);
        return {dropped.bytes, dropped.ongoing};
    }

protected:
    RingConnection(int receiveSize, int sendSize, int roomWaitMs)
        : m_receiveRing(receiveSize), m_sendRing(sendSize), m_roomWaitMs(roomWaitMs)
    {
    }
    // The thread found it cannot connect at all: Connect stops waiting.
    virtual bool threadGaveUp() const { return false; }

    ByteRing m_receiveRing;
    ByteRing m_sendRing;
    IoThreadLink<Thread> m_link;

private:
    int m_roomWaitMs;
};
