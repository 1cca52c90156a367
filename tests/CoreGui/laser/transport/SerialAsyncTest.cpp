#include "laser/transport/Connection_Serial_Async.h"
#include "base/DebugLogFlag.h"
#include "MessageCapture.h"
#include "PtyPair.h"
#include "PtyPeer.h"
#include "TestWaits.h"
#include "ThreadCosts.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QStringList>
#include <QRandomGenerator>
#include <QTemporaryFile>
#include <QThread>

#include <algorithm>
#include <functional>
#include <thread>

namespace {
// Turns the debug log on and keeps its lines while it lives.
class DebugLogCapture
{
public:
    DebugLogCapture() { setDebugLogFlag(true); }
    ~DebugLogCapture() { setDebugLogFlag(false); }
    bool hasLineStartingWith(const QString& text) const { return linesStartingWith(text) > 0; }
    qsizetype linesStartingWith(const QString& text) const
    {
        const QStringList lines = m_capture.messages();
        return std::count_if(lines.begin(), lines.end(), [&](const QString& line) { return line.startsWith(text); });
    }

private:
    MessageCapture m_capture;
};

bool waitUntil(const std::function<bool()>& done, int timeoutMs)
{
    QElapsedTimer clock;
    clock.start();
    while (!done()) {
        if (clock.elapsed() > timeoutMs)
            return false;
        QThread::msleep(5);
    }
    return true;
}

// Sends everything, waiting for room as a streaming driver does.
bool sendAll(Connection& connection, const QByteArray& data, int timeoutMs)
{
    QElapsedTimer clock;
    clock.start();
    qsizetype sent = 0;
    while (sent < data.size() && clock.elapsed() < timeoutMs) {
        const int piece = static_cast<int>(std::min<qsizetype>(data.size() - sent, 4096));
        connection.WaitForRoom(piece);
        sent += connection.Send(data.constData() + sent, piece);
    }
    return sent == data.size();
}

class SerialAsync : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(pty.start());
        ASSERT_TRUE(peer.open(pty.peerPath()));
        serial.setPortSpec(pty.devicePath());
        serial.setEnableDtr(true); // no settling pause
        serial.setTextBased(true);
    }

    PtyPair pty;
    PtyPeer peer;
    Connection_Serial_Async serial;
};
} // namespace

TEST_F(SerialAsync, ExchangesLinesWithAScriptedPeer)
{
    DebugLogCapture log;
    ASSERT_TRUE(peer.writeAll("stale boot text\n"));
    ASSERT_TRUE(serial.Connect(5000));
    EXPECT_EQ(serial.lastPortName(), pty.devicePath());
    EXPECT_FALSE(serial.portBusy());

    ASSERT_EQ(serial.Send(QByteArray("$I\n")), 3);
    EXPECT_EQ(peer.readLine(), QByteArray("$I\n"));
    ASSERT_TRUE(peer.writeAll("[VER:1.1h.20190825:]\r\nok\r\n"));
    QByteArray line;
    ASSERT_TRUE(serial.ReadWithTimeout(line, 5000));
    EXPECT_EQ(line, QByteArray("[VER:1.1h.20190825:]\r\n"));
    ASSERT_TRUE(serial.ReadWithTimeout(line, 5000));
    EXPECT_EQ(line, QByteArray("ok\r\n"));

    // A partial line waits in the ring for its terminator.
    ASSERT_TRUE(peer.writeAll("<Idle|MPos:"));
    EXPECT_FALSE(serial.ReadWithTimeout(line, 300));
    EXPECT_TRUE(line.isEmpty());
    ASSERT_TRUE(peer.writeAll("0.000,0.000,0.000>\n"));
    ASSERT_TRUE(serial.ReadWithTimeout(line, 5000));
    EXPECT_EQ(line, QByteArray("<Idle|MPos:0.000,0.000,0.000>\n"));

    ASSERT_TRUE(peer.writeAll("ok\n"));
    QByteArray received;
    EXPECT_TRUE(waitUntil([&] { return serial.Receive(received) && received.endsWith('\n'); }, 5000));
    EXPECT_EQ(received, QByteArray("ok\n"));
    EXPECT_FALSE(serial.linkLost());
    serial.ClosePort();
    EXPECT_TRUE(log.hasLineStartingWith(QStringLiteral("O: $I\n"))) << "traffic is traced as text";
    EXPECT_TRUE(log.hasLineStartingWith(QStringLiteral("  I: [VER:1.1h")));
}

TEST_F(SerialAsync, InterruptReopensThePortWithoutLosingTheLink)
{
    DebugLogCapture log;
    ASSERT_TRUE(serial.Connect(5000));
    serial.Interrupt();
    ASSERT_TRUE(waitUntil([&] { return log.linesStartingWith(QStringLiteral("Port open succeeded")) == 2; }, 5000));
    ASSERT_TRUE(waitUntil([&] { return serial.IsConnected(); }, 5000));
    EXPECT_TRUE(log.hasLineStartingWith(QStringLiteral("Entering serial port disconnect")));
    EXPECT_FALSE(serial.linkLost()) << "a requested reset is no loss";
    ASSERT_EQ(serial.Send(QByteArray("$X\n")), 3);
    EXPECT_EQ(peer.readLine(), QByteArray("$X\n"));
}

TEST_F(SerialAsync, SendsOneMegabyteIntactAndInOrder)
{
    ASSERT_TRUE(serial.Connect(5000));
    QByteArray data(1 << 20, Qt::Uninitialized);
    QRandomGenerator random(23);
    for (char& byte : data)
        byte = static_cast<char>(random.bounded(256));

    QByteArray received;
    std::thread reader([&] { received = peer.readExactly(data.size(), 60000); });
    const bool allQueued = sendAll(serial, data, 60000);
    serial.Drain(10000);
    reader.join();
    EXPECT_TRUE(allQueued);
    ASSERT_EQ(received.size(), data.size());
    EXPECT_TRUE(received == data) << "bytes lost or reordered";
}

TEST_F(SerialAsync, DisconnectSendsWhatIsQueuedFirst)
{
    ASSERT_TRUE(serial.Connect(5000));
    const QByteArray data(8000, 'x');
    ASSERT_EQ(serial.Send(data), data.size());
    QByteArray received;
    std::thread reader([&] { received = peer.readExactly(data.size(), 10000); });
    serial.Disconnect();
    reader.join();
    EXPECT_FALSE(serial.IsConnected());
    EXPECT_EQ(received.size(), data.size());
}

TEST_F(SerialAsync, SurvivesThePeerGoingAwayAndComingBack)
{
    ASSERT_TRUE(serial.Connect(5000));
    ASSERT_EQ(serial.Send(QByteArray("G0X1\n")), 5);
    ASSERT_EQ(peer.readLine(), QByteArray("G0X1\n"));

    peer.close();
    pty.stop();
    ASSERT_TRUE(waitUntil([&] { return !serial.IsConnected(); }, 5000));
    EXPECT_TRUE(serial.linkLost());
    EXPECT_TRUE(serial.linkError().contains(QStringLiteral("unavailable"))) << serial.linkError().toStdString();
    // Nothing blocks while the port is gone.
    serial.WaitForRoom(Connection_Serial_Async::kSendRingSize);
    serial.Drain(60000);
    QByteArray line;
    EXPECT_FALSE(serial.ReadLine(line));

    ASSERT_TRUE(pty.start());
    ASSERT_TRUE(peer.open(pty.peerPath()));
    ASSERT_TRUE(waitUntil([&] { return serial.IsConnected(); }, 5000));
    EXPECT_TRUE(serial.linkLost()) << "the loss stays visible until the driver reopens";
    ASSERT_EQ(serial.Send(QByteArray("?")), 1);
    EXPECT_EQ(peer.readExactly(1), QByteArray("?"));
    ASSERT_TRUE(peer.writeAll("ok\n"));
    ASSERT_TRUE(serial.ReadWithTimeout(line, 5000));
    EXPECT_EQ(line, QByteArray("ok\n"));

    serial.ClosePort();
    serial.Open();
    EXPECT_FALSE(serial.linkLost());
}

TEST_F(SerialAsync, ClosesPromptlyWhileThePeerReadsNothing)
{
    ASSERT_TRUE(serial.Connect(5000));
    // Fill the pty, socat and the send ring; the thread is left waiting on the port.
    const QByteArray block(64 * 1024, 'y');
    for (int i = 0; i < 20; ++i) {
        serial.Send(block);
        QThread::msleep(10);
    }
    serial.ClosePort();
    EXPECT_FALSE(serial.IsConnected());
    serial.Reset();
    serial.Disconnect();
}

// At rest the I/O thread waits on its port, not on a clock: over a rest and
// a few exchanges it wakes for each request and each reply (a few times
// each) and otherwise only at its wait's bound, however long they take; a
// thread that polls every millisecond wakes a thousand times a second.
TEST_F(SerialAsync, AtRestTheThreadWaitsOnThePortAndWakesForEachRequest)
{
    const QSet<QString> before = threadcosts::threadIds();
    ASSERT_TRUE(serial.Connect(5000));
    const QSet<QString> io = threadcosts::threadIds() - before;
    ASSERT_FALSE(io.isEmpty()) << "the transport's I/O thread";
    constexpr int exchanges = 5;
    constexpr int wakeUpsPerExchange = 8; // the request, writing, the reply
    constexpr int restBoundMs = 500;      // the thread's wait at rest ends by this at the latest
    QElapsedTimer clock;
    clock.start();
    const qint64 waitsBefore = threadcosts::costOf(io).waits;
    QThread::msleep(200); // a rest: no request, no reply
    for (int i = 0; i < exchanges; ++i) {
        ASSERT_EQ(serial.Send(QByteArray("?\n")), 2);
        serial.Drain(kEventWaitMs);
        ASSERT_EQ(peer.readExactly(2, kEventWaitMs), QByteArray("?\n"));
        ASSERT_TRUE(peer.writeAll("<Idle>\r\n"));
        QByteArray line;
        ASSERT_TRUE(serial.ReadWithTimeout(line, kEventWaitMs));
        EXPECT_EQ(line, QByteArray("<Idle>\r\n"));
    }
    const qint64 waits = threadcosts::costOf(io).waits - waitsBefore;
    EXPECT_LE(waits, exchanges * wakeUpsPerExchange + clock.elapsed() / restBoundMs + 2)
        << waits << " wake-ups in " << clock.elapsed() << " ms";
}

TEST(SerialAsyncOpen, MissingPortFailsAndBusyPortIsReported)
{
    Connection_Serial_Async serial;
    serial.setPortSpec(QStringLiteral("/nonexistent/ttyUSB9"));
    EXPECT_FALSE(serial.Connect(10000));
    EXPECT_FALSE(serial.portBusy());
    serial.ClosePort();

    QTemporaryFile notATerminal;
    ASSERT_TRUE(notATerminal.open());
    serial.setPortSpec(notATerminal.fileName());
    EXPECT_FALSE(serial.Connect(10000));
    EXPECT_TRUE(serial.portBusy());
}
