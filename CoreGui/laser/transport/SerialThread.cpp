#include "laser/transport/SerialThread.h"

#include "laser/transport/ByteRing.h"
#include "laser/transport/Connection_Serial_Async.h"
#include "base/DebugLogFlag.h"
#include "laser/transport/ReceivedBytes.h"
#include "laser/transport/SerialPortSearch.h"

#include <QDebug>
#include <QDeadlineTimer>
#include <QSerialPort>

#include <poll.h>

#include <algorithm>
#include <utility>

namespace {
constexpr int kSearchRetryMs = 250;
constexpr int kSerialReadMax = 1024;
// A bound of the wait at rest, not its pace: every request of the owner wakes it.
constexpr int kRestWaitMs = 500;
} // namespace

SerialThread::SerialThread(Connection_Serial_Async* owner, ByteRing* receiveRing, ByteRing* sendRing,
                           int writeChunk)
    : m_owner(owner), m_receiveRing(receiveRing), m_sendRing(sendRing), m_writeChunk(writeChunk)
{
}

SerialThread::~SerialThread() = default;

void SerialThread::sleepUnlessStopped(int ms)
{
    const QDeadlineTimer deadline(ms);
    while (!stopping() && !deadline.hasExpired())
        m_wake.wait(-1, 0, static_cast<int>(deadline.remainingTime()));
}

// Until the port has bytes, or room for what waits to leave it, or the owner
// wakes the thread (bytes to send, a request).
void SerialThread::waitForWork()
{
    if (!m_port || m_deviceGone)
        return; // the next turn searches or closes
    // Bytes the receive ring had no room for wait in the port's buffer, where
    // its descriptor no longer shows them: the reader makes room meanwhile.
    if (m_port->bytesAvailable() > 0) {
        QThread::msleep(1);
        return;
    }
    const short events = POLLIN | (m_port->bytesToWrite() > 0 ? POLLOUT : 0);
    // A hung-up descriptor is ready at once, every time: the next turn closes it
    // (as a read error does), rather than the thread waking on it without end.
    if (m_wake.wait(static_cast<int>(m_port->handle()), events, kRestWaitMs) & (POLLHUP | POLLERR | POLLNVAL))
        m_deviceGone = true;
}

void SerialThread::run()
{
    m_transfer.resize(static_cast<size_t>(std::max(m_receiveRing->capacity(), m_sendRing->capacity())));
    logSerialSearchFilter(m_owner->settings());
    while (!stopRequested) {
        bool active = false;
        if (!m_port) {
            if (m_receiveRing->count() > 0)
                m_receiveRing->clear();
            if (!openPort() && !stopping()) {
                sleepUnlessStopped(kSearchRetryMs);
                continue;
            }
        } else if (resetRequested) {
            m_port->setDataTerminalReady(true);
            QThread::msleep(200);
            m_port->setDataTerminalReady(false);
            closePort();
            resetRequested = false;
            continue;
        }

        int toSend = 0;
        if (m_port && !stopRequested && !prepareWrite(toSend, active))
            continue;
        if (!m_port && finishRequested)
            stopRequested = true;
        if (toSend > 0) {
            if (!m_port) {
                readPort();
                if (!active)
                    QThread::msleep(1);
                continue;
            }
            if (!stopRequested)
                writeChunkToPort(toSend, active);
        }
        if (m_port && finishRequested) {
            if (m_port->bytesToWrite() > 0)
                m_port->waitForBytesWritten(10);
            else if (m_sendRing->count() == 0)
                stopRequested = true;
        }
        if (readPort() > 0)
            active = true;
        if (!active)
            waitForWork();
    }
    if (m_port && m_port->bytesToWrite() > 0)
        m_port->waitForBytesWritten(500);
    closePort();
}

bool SerialThread::prepareWrite(int& toSend, bool& active)
{
    if (m_deviceGone || m_port->error() == QSerialPort::ResourceError) {
        // After a hang-up the port's error text names whatever failed last, not the hang-up.
        const QString reason = m_deviceGone ? QStringLiteral("the device hung up") : m_port->errorString();
        qDebug().noquote() << " Serial device became unavailable:" << reason;
        m_port->clearError();
        loseLink(QStringLiteral("Serial device became unavailable: ") + reason);
        closePort();
        return false;
    }
    if (flushRequested.exchange(false))
        m_port->flush();
    bool written = m_port->bytesToWrite() == 0;
    if (!written) {
        active = true;
        written = m_port->waitForBytesWritten(1);
    }
    if (written) {
        // Keep at most one chunk in the port's own buffer: what it holds is lost
        // if the device goes away, what the ring holds is not.
        const int room = m_writeChunk - static_cast<int>(m_port->bytesToWrite());
        toSend = std::min(m_sendRing->count(), std::max(room, 0));
        if (m_sendRing->count() == 0)
            drainPending = false;
    }
    return true;
}

void SerialThread::writeChunkToPort(int toSend, bool& active)
{
    // Bytes leave the ring only once the port has taken them, so a failed write
    // loses nothing from the stream.
    const int taken = m_sendRing->peek(m_transfer.data(), std::min(toSend, m_writeChunk));
    const qint64 accepted = m_port->write(m_transfer.data(), taken);
    if (accepted < 0) {
        qDebug() << " Serial port write error - no data sent";
        loseLink(QStringLiteral("Serial port write error - no data sent"));
        closePort();
        return;
    }
    m_sendRing->discard(static_cast<int>(accepted));
    if (debugLogFlag())
        traceTraffic("O:", QByteArray(m_transfer.data(), static_cast<qsizetype>(accepted)), m_settings.textLog);
    m_port->waitForBytesWritten(15);
    active = true;
    const auto error = m_port->error();
    if (error == QSerialPort::TimeoutError) {
        m_port->clearError();
    } else if (error != QSerialPort::NoError) {
        const QString reason = m_port->errorString();
        qDebug().noquote() << " Serial write error:" << reason;
        m_port->clearError();
        loseLink(QStringLiteral("Serial write error: ") + reason);
        closePort();
    }
}

void SerialThread::loseLink(const QString& reason)
{
    m_reopenAfterLoss = true;
    m_owner->reportLinkLost(reason);
}

bool SerialThread::openPort()
{
    if (m_port || stopRequested)
        return true;
    connected = false;
    m_settings = m_owner->settings();
    auto interrupted = [this] { return stopping(); };
    m_port = searchSerialPort(*m_owner, m_settings, interrupted);
    if (stopRequested)
        return true;
    if (!m_port || finishRequested) {
        openFailed = true;
        return false;
    }
    m_writeChunk = m_settings.writeChunk;
    prepareSerialPort(*m_port, m_settings, interrupted);
    // A writer that saw the old link up may have queued a line after the loss
    // emptied the ring: it must not reach the controller on the new link.
    if (std::exchange(m_reopenAfterLoss, false))
        m_sendRing->clear();
    connected = true;
    return true;
}

void SerialThread::closePort()
{
    if (debugLogFlag())
        qDebug() << "Entering serial port disconnect";
    if (m_port) {
        if (debugLogFlag())
            qDebug() << "Serial non null";
        if (m_port->error() == QSerialPort::TimeoutError)
            m_port->clearError();
        // A plain stop does not wait: the loop's end already gave the output its time.
        while (!stopRequested && m_port->isOpen() && m_port->error() == QSerialPort::NoError
               && m_port->bytesToWrite() > 0) {
            if (!m_port->waitForBytesWritten(2000))
                break;
        }
        m_port.reset();
    }
    m_deviceGone = false;
    connected = false;
    if (debugLogFlag())
        qDebug() << "Finishing serial port disconnect";
}

int SerialThread::readPort()
{
    if (!m_port) {
        closePort();
        return 0;
    }
    // Without an event loop the port takes in what its descriptor holds only
    // inside a wait; the thread's own wait (waitForWork) is on the descriptor.
    if (m_port->bytesAvailable() == 0)
        m_port->waitForReadyRead(0);
    const auto error = m_port->error();
    if (error == QSerialPort::TimeoutError) {
        m_port->clearError();
    } else if (error != QSerialPort::NoError) {
        // A vanished device is closed by the next cycle's write preparation.
        if (error == QSerialPort::ResourceError || serialDeviceHungUp(*m_port)) {
            m_deviceGone = true;
            return 0;
        }
        qDebug().noquote() << "Serial read error:" << m_port->errorString();
        m_port->clearError();
        return 0;
    }
    // Bytes leave the port only as the ring takes them: with the ring full
    // the rest waits in the port, and the loop goes on writing meanwhile.
    const int taken = moveReceivedBytes(*m_port, *m_receiveRing, m_transfer.data(), kSerialReadMax);
    if (taken == 0)
        return 0;
    if (debugLogFlag())
        traceTraffic("  I:", QByteArray(m_transfer.data(), static_cast<qsizetype>(taken)), m_settings.textLog);
    return taken;
}
