#pragma once

#include "laser/transport/Connection_Serial.h"
#include "laser/transport/IoWake.h"
#include "laser/transport/SerialPortList.h"

#include <QThread>

#include <atomic>
#include <memory>
#include <vector>

class ByteRing;
class Connection_Serial_Async;
class QSerialPort;

// The I/O thread of the asynchronous serial transport: the only code that
// touches its serial port. It searches for the port (every 250 ms until one
// opens), moves bytes between the port and the transport's two rings, pulses
// DTR on request, reopens a port whose device vanished, and on a finish request
// sends what is queued before it stops. The owner talks to it only through the
// flags below and the rings, and wakes it after each change (wake). At rest
// the thread waits on its port and on that wake-up, not on a clock; every
// wait of the thread is short or ends on a wake-up, so the owner can always
// join it.
class SerialThread : public QThread
{
public:
    SerialThread(Connection_Serial_Async* owner, ByteRing* receiveRing, ByteRing* sendRing, int writeChunk);
    ~SerialThread() override;

    std::atomic<bool> stopRequested{false};   // end the loop at the next check
    std::atomic<bool> finishRequested{false}; // send what is queued, then stop
    std::atomic<bool> drainPending{false};    // cleared once the send side is empty
    std::atomic<bool> resetRequested{false};  // pulse DTR and reopen the port
    std::atomic<bool> flushRequested{false};  // push the port's pending output out
    std::atomic<bool> connected{false};       // a port is open and prepared
    std::atomic<bool> openFailed{false};      // a search ended without a port (stays set)

    // Any thread, after queuing bytes or setting a flag: the thread looks again.
    void wake() { m_wake.notify(); }

protected:
    void run() override;

private:
    bool openPort();
    void closePort();
    int readPort();

    bool stopping() const { return stopRequested || finishRequested; }
    // One cycle's write preparation; false when the port was lost.
    bool prepareWrite(int& toSend, bool& active);
    void writeChunkToPort(int toSend, bool& active);
    void loseLink(const QString& reason);
    void sleepUnlessStopped(int ms);
    void waitForWork();

    Connection_Serial_Async* m_owner;
    ByteRing* m_receiveRing;
    ByteRing* m_sendRing;
    int m_writeChunk;
    SerialSettings m_settings; // copy taken at each search
    std::unique_ptr<QSerialPort> m_port;
    std::vector<char> m_transfer;
    IoWake m_wake;
    bool m_deviceGone = false; // a read found the device hung up
    // The link was lost: bytes queued while it went belong to the old link.
    bool m_reopenAfterLoss = false;
};
