#include "support/SocatPtyPair.h"
#include "utils/network/SerialSocket.h"

#include <fcntl.h>
#include <stdlib.h>
#include <sys/socket.h>
#include <unistd.h>
#include <gtest/gtest.h>
#include <thread>

namespace {

using utils::SerialAddr;
using utils::SerialSocket;

TEST(SerialSocketTest, BytesCrossThePairBothWays)
{
    kittest::SocatPtyPair pair;
    ASSERT_TRUE(pair.ready);
    SerialSocket a, b;
    ASSERT_EQ(a.open(SerialAddr(pair.first)), SdkError::Success);
    ASSERT_EQ(b.open(SerialAddr(pair.second, utils::BaudRate9600)), SdkError::Success);
    uint32_t length = 5;
    ASSERT_EQ(a.write("hello", length), SdkError::Success);
    EXPECT_EQ(length, 5u);
    char buffer[16] = {};
    length = 5;
    ASSERT_EQ(b.read(buffer, length, 2000, 500), SdkError::Success);
    EXPECT_EQ(std::string(buffer, length), "hello");
    length = 3;
    ASSERT_EQ(b.write("abc", length), SdkError::Success);
    length = 3;
    ASSERT_EQ(a.read(buffer, length, 2000, 500), SdkError::Success);
    EXPECT_EQ(std::string(buffer, length), "abc");
}

TEST(SerialSocketTest, RefusesSettingsOutsideTheirRanges)
{
    kittest::SocatPtyPair pair;
    ASSERT_TRUE(pair.ready);
    for (const SerialAddr& settings :
         {SerialAddr(pair.first, static_cast<utils::SerialBaudRate>(1000)),
          SerialAddr(pair.first, utils::BaudRate9600, static_cast<utils::SerialDataBit>(9)),
          SerialAddr(pair.first, utils::BaudRate9600, utils::DataBits8, static_cast<utils::SerialParity>(5)),
          SerialAddr(pair.first, utils::BaudRate9600, utils::DataBits8, utils::ParityNone,
                     static_cast<utils::SerialStopBit>(0))}) {
        SerialSocket port;
        EXPECT_EQ(port.open(settings), SdkError::InvalidArgument);
        EXPECT_FALSE(port.isOpen());
    }
    SerialSocket missing;
    EXPECT_EQ(missing.open(SerialAddr("no-such-port-here")), SdkError::OpenFailed);
    EXPECT_EQ(SerialSocket::devicePath("ttyUSB0"), "/dev/ttyUSB0");
    EXPECT_EQ(SerialSocket::devicePath("/dev/ttyS1"), "/dev/ttyS1");
}

TEST(SerialSocketTest, ReadsEndAtSilence)
{
    kittest::SocatPtyPair pair;
    ASSERT_TRUE(pair.ready);
    SerialSocket a, b;
    ASSERT_EQ(a.open(SerialAddr(pair.first)), SdkError::Success);
    ASSERT_EQ(b.open(SerialAddr(pair.second)), SdkError::Success);
    char buffer[10];
    uint32_t length = 10;
    EXPECT_EQ(b.read(buffer, length, 100, 20), SdkError::Timeout);
    uint32_t four = 4;
    ASSERT_EQ(a.write("1234", four), SdkError::Success);
    length = 10;
    ASSERT_EQ(b.read(buffer, length, 2000, 200), SdkError::Success);
    EXPECT_EQ(length, 4u);
    EXPECT_EQ(std::string(buffer, 4), "1234");
}

// A read with no gap wait takes what is there and ends at once; a wait of no
// time looks at the port rather than saying nothing came.
TEST(SerialSocketTest, AReadWithoutGapWaitTakesWhatWaits)
{
    kittest::SocatPtyPair pair;
    ASSERT_TRUE(pair.ready);
    SerialSocket a, b;
    ASSERT_EQ(a.open(SerialAddr(pair.first)), SdkError::Success);
    ASSERT_EQ(b.open(SerialAddr(pair.second)), SdkError::Success);
    EXPECT_EQ(b.waitForRead(0), SdkError::Timeout);
    uint32_t four = 4;
    ASSERT_EQ(a.write("1234", four), SdkError::Success);
    ASSERT_EQ(b.waitForRead(2000), SdkError::Success);
    EXPECT_EQ(b.waitForRead(0), SdkError::Success);
    std::string got; // the pty may hand the bytes over in pieces
    while (got.size() < 4) {
        char buffer[10];
        uint32_t length = 10;
        ASSERT_EQ(b.read(buffer, length, 2000, 0), SdkError::Success);
        got.append(buffer, length);
    }
    EXPECT_EQ(got, "1234");
}

// A device that hung up stays readable, and each look finds the end: the read
// hands over what came, then says the read failed at once, never waiting for
// its time to pass (a read without a time limit would wait for ever).
TEST(SerialSocketTest, ADeviceThatHungUpEndsTheReadAtOnce)
{
    int pair[2];
    ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM, 0, pair), 0);
    ASSERT_EQ(::write(pair[1], "ab", 2), 2);
    ::close(pair[1]);
    SerialSocket port;
    port.setNativeSocket(pair[0]); // closed by the port
    char buffer[10];
    uint32_t length = 10;
    ASSERT_EQ(port.read(buffer, length, 5000, 0), SdkError::Success);
    EXPECT_EQ(std::string(buffer, length), "ab");
    length = 10;
    EXPECT_EQ(port.read(buffer, length, 5000, 50), SdkError::ReadFailed);

    // A pty whose other side closed.
    const int master = ::posix_openpt(O_RDWR | O_NOCTTY);
    ASSERT_GE(master, 0);
    ASSERT_EQ(::grantpt(master), 0);
    ASSERT_EQ(::unlockpt(master), 0);
    SerialSocket tty;
    ASSERT_EQ(tty.open(SerialAddr(::ptsname(master))), SdkError::Success);
    ::close(master);
    length = 10;
    EXPECT_EQ(tty.read(buffer, length, 5000, 50), SdkError::ReadFailed);
}

TEST(SerialSocketTest, ListingSkipsPrinterPorts)
{
    std::vector<utils::SerialDevice> list{{"stale", "", ""}};
    SerialSocket::getAllSerialDevice(list);
    for (const auto& device : list) {
        EXPECT_EQ(device.port.rfind("/dev/", 0), 0u);
        EXPECT_EQ(device.port.find("/dev/lp"), std::string::npos);
    }
}

TEST(SerialSocketTest, CountsItsBytesAndHandsItsHandleOut)
{
    kittest::SocatPtyPair pair;
    ASSERT_TRUE(pair.ready);
    SerialSocket a, b;
    EXPECT_EQ(a.nativeSocket(), -1);
    ASSERT_EQ(a.open(SerialAddr(pair.first)), SdkError::Success);
    ASSERT_EQ(b.open(SerialAddr(pair.second)), SdkError::Success);
    uint32_t length = 6;
    ASSERT_EQ(a.write("serial", length), SdkError::Success);
    char buffer[16];
    length = sizeof buffer;
    ASSERT_EQ(b.read(buffer, length, 2000, 200), SdkError::Success);
    ASSERT_EQ(length, 6u);
    uint64_t sent = 0, received = 0;
    a.getStatistics(sent, received);
    EXPECT_EQ(sent, 6u);
    EXPECT_EQ(received, 0u);
    b.getStatistics(sent, received);
    EXPECT_EQ(sent, 0u);
    EXPECT_EQ(received, 6u);
    b.resetStatistics();
    b.getStatistics(sent, received);
    EXPECT_EQ(received, 0u);

    // The handle is the port's descriptor; replacing it leaves the old one open.
    const int port = a.nativeSocket();
    EXPECT_GE(::fcntl(port, F_GETFD), 0);
    a.setNativeSocket(-1);
    EXPECT_FALSE(a.isOpen());
    EXPECT_GE(::fcntl(port, F_GETFD), 0) << "not closed by the replacement";
    a.setNativeSocket(port);
    length = 2;
    ASSERT_EQ(a.write("ok", length), SdkError::Success);
    a.getStatistics(sent, received);
    EXPECT_EQ(sent, 8u);
}

} // namespace
