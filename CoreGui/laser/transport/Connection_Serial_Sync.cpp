#include "laser/transport/Connection_Serial_Sync.h"

#include "base/DebugLogFlag.h"
#include "laser/transport/SerialPortSearch.h"

#include <QDebug>
#include <QElapsedTimer>
#include <QMetaEnum>
#include <QSerialPort>


namespace {
constexpr int kWriteWaitMs = 15;
constexpr int kDrainWaitMs = 500;
constexpr int kCloseWaitMs = 2000;

bool neverInterrupted()
{
    return false;
}

void logReadError(const QSerialPort& port)
{
    const char* name = QMetaEnum::fromType<QSerialPort::SerialPortError>().valueToKey(port.error());
    // After a hang-up the port's error text names whatever failed last, not the hang-up.
    const QString text = serialDeviceHungUp(port) ? QStringLiteral("the device hung up") : port.errorString();
    qDebug().noquote() << "Serial read error:" << name << text;
}
} // namespace

Connection_Serial_Sync::Connection_Serial_Sync() = default;

Connection_Serial_Sync::~Connection_Serial_Sync()
{
    ClosePort();
}

void Connection_Serial_Sync::clearTimeoutError()
{
    if (m_port && m_port->error() == QSerialPort::TimeoutError)
        m_port->clearError();
}

void Connection_Serial_Sync::Open()
{
    if (m_port)
        return;
    m_connected = false;
    const SerialSettings current = settings();
    logSerialSearchFilter(current);
    m_port = searchSerialPort(*this, current, neverInterrupted);
    if (!m_port)
        return;
    prepareSerialPort(*m_port, current, neverInterrupted);
    m_connected = true;
}

bool Connection_Serial_Sync::Connect(int)
{
    Open();
    return m_connected;
}

qint64 Connection_Serial_Sync::Send(const char* bytes, int length)
{
    if (!m_port || length <= 0)
        return 0;
    qint64 accepted = 0;
    while (accepted < length) {
        const qint64 k = m_port->write(bytes + accepted, length - accepted);
        if (k < 0)
            break;
        accepted += k;
        m_port->waitForBytesWritten(kWriteWaitMs);
        clearTimeoutError();
    }
    if (debugLogFlag() && accepted > 0)
        traceTraffic("O:", QByteArray(bytes, static_cast<qsizetype>(accepted)), settings().textLog);
    return accepted;
}

void Connection_Serial_Sync::Drain(int timeoutMs)
{
    if (!m_port)
        return;
    clearTimeoutError();
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < timeoutMs && m_port->isOpen()) {
        const auto error = m_port->error();
        if (error != QSerialPort::NoError && error != QSerialPort::TimeoutError)
            break;
        if (m_port->bytesToWrite() == 0 || !m_port->waitForBytesWritten(kDrainWaitMs))
            break;
    }
}

bool Connection_Serial_Sync::Receive(QByteArray& bytes)
{
    if (!m_port || !m_connected)
        return false;
    if (m_port->bytesAvailable() == 0 && !m_port->waitForReadyRead(1)) {
        const auto error = m_port->error();
        if (error == QSerialPort::NoError || error == QSerialPort::TimeoutError) {
            clearTimeoutError();
            return false;
        }
        logReadError(*m_port);
        Reset();
        return false;
    }
    const QByteArray received = m_port->readAll();
    const auto error = m_port->error();
    if (error != QSerialPort::NoError && error != QSerialPort::TimeoutError) {
        logReadError(*m_port);
        return false;
    }
    bytes.append(received);
    if (debugLogFlag() && !received.isEmpty())
        traceTraffic("  I:", received, settings().textLog);
    return !received.isEmpty();
}

bool Connection_Serial_Sync::readUntilLf(QByteArray& line, int timeoutMs)
{
    QElapsedTimer clock;
    clock.start();
    while (m_connected && clock.elapsed() < timeoutMs) {
        if (m_port->bytesAvailable() == 0 && !m_port->waitForReadyRead(1)) {
            const auto error = m_port->error();
            if (error != QSerialPort::NoError && error != QSerialPort::TimeoutError)
                break;
            clearTimeoutError();
            continue;
        }
        char c = 0;
        if (m_port->read(&c, 1) != 1)
            continue;
        line.append(c);
        if (c == '\n')
            return true;
    }
    return false;
}

bool Connection_Serial_Sync::ReadLine(QByteArray& line)
{
    if (!m_port || !m_connected)
        return false;
    // Without an event loop the port takes bytes in only inside a wait.
    if (m_port->bytesAvailable() == 0 && !m_port->waitForReadyRead(0))
        return false;
    // A controller that never ends its line must not hold the caller forever.
    return readUntilLf(line, ReplyTimeout()) && m_connected;
}

bool Connection_Serial_Sync::ReadWithTimeout(QByteArray& line, int timeoutMs)
{
    if (!m_port || !m_connected)
        return false;
    line.clear();
    readUntilLf(line, timeoutMs);
    return !line.isEmpty();
}

void Connection_Serial_Sync::FlushInput()
{
    if (m_port)
        m_port->flush();
}

void Connection_Serial_Sync::Interrupt()
{
    Reset();
    Open();
}

void Connection_Serial_Sync::ClosePort()
{
    if (m_port) {
        m_port->clearError();
        while (m_port->isOpen() && m_port->bytesToWrite() > 0) {
            const auto error = m_port->error();
            if ((error != QSerialPort::NoError && error != QSerialPort::TimeoutError)
                || !m_port->waitForBytesWritten(kCloseWaitMs))
                break;
        }
        m_port.reset();
    }
    m_connected = false;
}

void Connection_Serial_Sync::Disconnect()
{
    Drain(1000);
    ClosePort();
}
