#pragma once

#include "laser/transport/Connection_Serial.h"
#include "laser/transport/SerialPortList.h"

#include <memory>

class QSerialPort;

// The serial transport for byte-oriented command protocols: the port is opened
// and used on the caller's thread with short blocking waits. All calls must
// come from the thread that opened the port.
class Connection_Serial_Sync : public Connection_Serial
{
    Q_OBJECT
public:
    Connection_Serial_Sync();
    ~Connection_Serial_Sync() override;

    void Open() override;
    bool IsConnected() override { return m_connected; }
    bool Connect(int timeoutMs) override;
    qint64 Send(const char* bytes, int length) override;
    using Connection::Send;
    void Drain(int timeoutMs) override;
    bool Receive(QByteArray& bytes) override;
    // Appends one line up to its LF; waits no longer than ReplyTimeout for it.
    bool ReadLine(QByteArray& line) override;
    bool ReadWithTimeout(QByteArray& line, int timeoutMs) override;
    void FlushInput() override;
    void Interrupt() override;
    void ClosePort() override;
    void Reset() override { ClosePort(); }
    void Disconnect() override;

private:
    // Reads single bytes into `line` until an LF, a lost link or the time-out;
    // true when the LF came.
    bool readUntilLf(QByteArray& line, int timeoutMs);
    void clearTimeoutError();

    bool m_connected = false;
    std::unique_ptr<QSerialPort> m_port;
};
