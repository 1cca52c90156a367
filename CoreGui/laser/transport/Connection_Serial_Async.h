#pragma once

#include "laser/transport/Connection_Serial.h"
#include "laser/transport/RingConnection.h"
#include "laser/transport/SerialThread.h"

#include <QMutex>

#include <atomic>
#include <memory>

// The serial transport for streaming text: an I/O thread does all port I/O and
// this object only moves bytes through two rings and sets the thread's flags,
// so no call blocks on the port (bounded waits apart).
class Connection_Serial_Async : public RingConnection<Connection_Serial, SerialThread>
{
    Q_OBJECT
public:
    static constexpr int kReceiveRingSize = 2048;
    static constexpr int kSendRingSize = 8192;

    Connection_Serial_Async();
    ~Connection_Serial_Async() override;

    void Open() override;
    qint64 Send(const char* bytes, int length) override;
    using Connection::Send;
    void Drain(int timeoutMs) override;
    bool ReadLine(QByteArray& line) override;
    bool ReadWithTimeout(QByteArray& line, int timeoutMs) override;
    void FlushInput() override;
    void Interrupt() override;
    void ClosePort() override;
    void Disconnect() override;
    void Reset() override { ClosePort(); }

    // Set when an open link failed hard (the device vanished, a write failed):
    // whatever was being streamed is cut off, the queued rest was dropped, and a
    // running job must end. Cleared by the next Open after a close.
    bool linkLost() const { return m_linkLost.load(); }
    QString linkError() const;
    int linkLossCount() const override { return m_linkLosses.load(); }

    // Called by the I/O thread.
    void reportLinkLost(const QString& reason);

private:
    bool threadGaveUp() const override;
    void stopThread(bool finishFirst);

    std::atomic<bool> m_linkLost{false};
    std::atomic<int> m_linkLosses{0};
    mutable QMutex m_errorMutex;
    QString m_linkError;
};
