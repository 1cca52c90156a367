#include "laser/transport/Connection_Serial_Async.h"

#include "laser/transport/SerialThread.h"

#include <QDebug>
#include <QElapsedTimer>
#include <QThread>

#include <cstdlib>
#include <vector>

namespace {
constexpr int kRoomWaitMs = 1000;
constexpr int kDrainPollMs = 2;
constexpr int kJoinWaitMs = 2000;
} // namespace

Connection_Serial_Async::Connection_Serial_Async()
    : RingConnection(kReceiveRingSize, kSendRingSize, kRoomWaitMs)
{
}

Connection_Serial_Async::~Connection_Serial_Async()
{
    ClosePort();
}

void Connection_Serial_Async::Open()
{
    m_link.open([this] {
        m_linkLost = false;
        return std::make_unique<SerialThread>(this, &m_receiveRing, &m_sendRing, settings().writeChunk);
    });
}

bool Connection_Serial_Async::threadGaveUp() const
{
    return m_link.thread->openFailed.load();
}

qint64 Connection_Serial_Async::Send(const char* bytes, int length)
{
    if (length <= 0)
        return 0;
    int stored = 0;
    while (stored < length) {
        const int k = m_sendRing.write(bytes + stored, length - stored);
        if (k == 0)
            break;
        stored += k;
    }
    if (stored > 0 && m_link.thread)
        m_link.thread->wake();
    return stored;
}

void Connection_Serial_Async::Drain(int timeoutMs)
{
    if (!m_link.thread)
        return;
    m_link.thread->drainPending = true;
    m_link.thread->wake();
    pollUntil([this] { return !m_link.thread->drainPending || !IsConnected(); }, std::abs(timeoutMs), kDrainPollMs);
}

bool Connection_Serial_Async::ReadLine(QByteArray& line)
{
    line.clear();
    return m_receiveRing.takeLine(line);
}

bool Connection_Serial_Async::ReadWithTimeout(QByteArray& line, int timeoutMs)
{
    line.clear();
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < timeoutMs) {
        if (m_receiveRing.count() > 0 && ReadLine(line))
            return true;
        QThread::msleep(1);
    }
    line.clear();
    return false;
}

void Connection_Serial_Async::FlushInput()
{
    m_receiveRing.clear();
    if (m_link.thread) {
        m_link.thread->flushRequested = true;
        m_link.thread->wake();
    }
}

void Connection_Serial_Async::Interrupt()
{
    if (m_link.thread) {
        m_link.thread->resetRequested = true;
        m_link.thread->wake();
    }
}

void Connection_Serial_Async::stopThread(bool finishFirst)
{
    if (m_link.thread) {
        if (finishFirst)
            m_link.thread->finishRequested = true;
        else
            m_link.thread->stopRequested = true;
        m_link.thread->wake();
        if (!m_link.thread->wait(QDeadlineTimer(kJoinWaitMs))) {
            // Every wait of the thread ends on a wake-up, so it ends promptly now.
            qDebug() << "Serial I/O thread still busy after" << kJoinWaitMs << "ms; stopping it";
            m_link.thread->stopRequested = true;
            m_link.thread->wake();
            m_link.thread->wait();
        }
        m_link.thread.reset();
    }
    m_receiveRing.clear();
    m_sendRing.clear();
}

void Connection_Serial_Async::ClosePort()
{
    stopThread(false);
}

void Connection_Serial_Async::Disconnect()
{
    stopThread(true);
}

QString Connection_Serial_Async::linkError() const
{
    QMutexLocker lock(&m_errorMutex);
    return m_linkError;
}

void Connection_Serial_Async::reportLinkLost(const QString& reason)
{
    {
        QMutexLocker lock(&m_errorMutex);
        m_linkError = reason;
    }
    // The rest of a stream cut off mid-way must not reach a controller that may
    // have restarted in between.
    m_sendRing.clear();
    m_linkLost = true;
    ++m_linkLosses;
}
