#include "laser/transport/Connection_Serial_Sync.h"
#include "PtyPair.h"
#include "PtyPeer.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>

namespace {
class SerialSync : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(pty.start());
        ASSERT_TRUE(peer.open(pty.peerPath()));
        serial.setPortSpec(pty.devicePath());
        serial.setEnableDtr(true);
        ASSERT_TRUE(serial.Connect(0));
    }

    PtyPair pty;
    PtyPeer peer;
    Connection_Serial_Sync serial;
};
} // namespace

TEST_F(SerialSync, ExchangesBytesAndLines)
{
    const QByteArray command("\xd7\x8b\x00\x01\n", 5);
    EXPECT_EQ(serial.Send(command), command.size());
    EXPECT_EQ(peer.readExactly(command.size()), command);

    ASSERT_TRUE(peer.writeAll("ok\r\nnext"));
    QByteArray line("<");
    ASSERT_TRUE(serial.ReadWithTimeout(line, 5000));
    EXPECT_EQ(line, QByteArray("ok\r\n"));
    ASSERT_TRUE(peer.writeAll(" line\n"));
    line = "<";
    ASSERT_TRUE(serial.ReadLine(line));
    EXPECT_EQ(line, QByteArray("<next line\n")) << "ReadLine appends";
}

TEST_F(SerialSync, LineWithoutLineFeedEndsAtTheTimeOut)
{
    ASSERT_TRUE(peer.writeAll("partial"));
    QByteArray line;
    EXPECT_TRUE(serial.ReadWithTimeout(line, 300)) << "a partial line counts for the timed read";
    EXPECT_EQ(line, QByteArray("partial"));

    ASSERT_TRUE(peer.writeAll("never ending"));
    // Once the bytes are there, ReadLine waits at most the reply time-out for
    // the LF instead of forever; before that it finds nothing.
    line.clear();
    QElapsedTimer clock;
    clock.start();
    bool complete = false;
    while (!complete && line.isEmpty() && clock.elapsed() < 5000)
        complete = serial.ReadLine(line);
    EXPECT_FALSE(complete);
    EXPECT_EQ(line, QByteArray("never ending"));
    EXPECT_TRUE(serial.IsConnected());
}

TEST_F(SerialSync, ReadErrorAfterThePeerWentAwayClosesThePort)
{
    peer.close();
    pty.stop();
    QByteArray bytes;
    for (int i = 0; i < 100 && serial.IsConnected(); ++i)
        EXPECT_FALSE(serial.Receive(bytes));
    EXPECT_FALSE(serial.IsConnected());
    EXPECT_EQ(serial.Send(QByteArray("x")), 0);

    ASSERT_TRUE(pty.start());
    ASSERT_TRUE(peer.open(pty.peerPath()));
    serial.Interrupt(); // closes and opens again
    ASSERT_TRUE(serial.IsConnected());
    EXPECT_EQ(serial.Send(QByteArray("x")), 1);
    EXPECT_EQ(peer.readExactly(1), QByteArray("x"));
}
