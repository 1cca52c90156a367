#include "laser/transport/Connection_LibUSB.h"
#include "laser/transport/LibUsbBackend.h"
#include "FakeUsbBackends.h"
#include "MessageCapture.h"

#include <gtest/gtest.h>

namespace {
constexpr quint16 kVendor = 0x9588;
constexpr quint16 kProduct = 0x9899;

UsbDeviceEntry device(int index, int bus, int address, quint16 vendor = kVendor, quint16 product = kProduct)
{
    return {index, bus, address, vendor, product};
}

class LibUsbTransportTest : public ::testing::Test
{
protected:
    Connection_LibUSB& transport()
    {
        if (!m_transport) {
            m_transport = std::make_unique<Connection_LibUSB>(std::make_unique<FakeUsbBackend>(record));
            m_transport->setPortSpec(QStringLiteral("%1:%2").arg(kProduct).arg(kVendor));
        }
        return *m_transport;
    }

    std::shared_ptr<FakeUsbRecord> record = std::make_shared<FakeUsbRecord>();

private:
    std::unique_ptr<Connection_LibUSB> m_transport;
};
} // namespace

TEST_F(LibUsbTransportTest, SendSplitsIntoTransfersOfAtMost4096)
{
    record->devices = {device(0, 1, 4)};
    ASSERT_TRUE(transport().Connect(0));
    EXPECT_EQ(transport().Send(QByteArray(10000, 'x')), 10000);
    EXPECT_EQ(record->writeSizes, (QList<int>{4096, 4096, 1808}));

    // A failed transfer ends the send; only the completed chunks count.
    record->writeSizes.clear();
    record->transferResults = {UsbSuccess, -1};
    EXPECT_EQ(transport().Send(QByteArray(10000, 'x')), 4096);
    EXPECT_EQ(record->writeSizes, (QList<int>{4096}));
}

TEST_F(LibUsbTransportTest, PortTextPicksTheDevice)
{
    struct Case {
        const char* portText;
        QList<UsbDeviceEntry> devices;
        std::optional<int> openedIndex;
    };
    const Case cases[] = {
        // Bus and address: the index in the text does not matter.
        {"<3|1.7>", {device(0, 2, 7), device(1, 1, 7), device(3, 1, 9)}, 1},
        {"<0|2.7>", {device(0, 2, 7), device(1, 1, 7)}, 0},
        {"<3|1.8>", {device(0, 2, 7), device(1, 1, 7)}, std::nullopt},
        // The older address-only form: taken only when one device has that address.
        {"<3|7>", {device(0, 2, 7), device(1, 1, 7)}, std::nullopt},
        {"<3|7>", {device(0, 2, 7), device(1, 1, 5)}, 0},
        {"<3|7>", {device(0, 2, 7), device(1, 1, 7, kVendor, 1)}, 0},
        // No text: the first device with an allowed id pair.
        {"", {device(0, 1, 2, 1, 1), device(1, 1, 3)}, 1},
    };
    for (const Case& c : cases) {
        record->devices = c.devices;
        transport().setPortText(QString::fromLatin1(c.portText));
        transport().Open();
        const std::optional<int> opened = record->opened ? std::optional<int>(record->opened->index) : std::nullopt;
        EXPECT_EQ(opened, c.openedIndex) << c.portText;
        transport().ClosePort();
    }
}

TEST_F(LibUsbTransportTest, SerialNumberPortTextOpensOnlyThatDevice)
{
    record->devices = {device(0, 1, 2), device(1, 1, 3), device(2, 1, 4)};
    record->serialNumbers = {{0, "AAA"}, {1, "BBB"}, {2, "BBB2"}};
    transport().setPortText(QStringLiteral("BBB"));
    ASSERT_TRUE(transport().Connect(0));
    EXPECT_EQ(record->opened->index, 1);
    EXPECT_EQ(transport().matchedVendor(), kVendor);
    EXPECT_EQ(transport().matchedProduct(), kProduct);
    transport().ClosePort();
    EXPECT_EQ(transport().matchedVendor(), 0);
}

TEST_F(LibUsbTransportTest, ListedPortsNameBusAndAddress)
{
    record->devices = {device(0, 1, 7), device(1, 2, 7, 1, 1), device(2, 3, 12)};
    QStringList ports;
    ASSERT_TRUE(listLibUsbPorts(transport(), ports));
    EXPECT_EQ(ports, (QStringList{"<0|1.7>", "<2|3.12>"}));
    // What is listed opens the device it names.
    transport().setPortText(ports.last());
    ASSERT_TRUE(transport().Connect(0));
    EXPECT_EQ(record->opened->index, 2);
}

TEST_F(LibUsbTransportTest, RefusedAccessIsLoggedWithAHint)
{
    record->devices = {device(0, 1, 7)};
    record->openStatus = UsbAccessDenied;
    MessageCapture capture;
    EXPECT_FALSE(transport().Connect(0));
    EXPECT_TRUE(capture.messages().join('\n').contains("plugdev")) << capture.messages().join('\n').toStdString();
}

TEST_F(LibUsbTransportTest, FailedClaimClosesAndReceiveReportsTimeouts)
{
    record->devices = {device(0, 1, 7)};
    record->claimStatus = -6;
    EXPECT_FALSE(transport().Connect(0));
    EXPECT_FALSE(record->opened);

    record->claimStatus = UsbSuccess;
    ASSERT_TRUE(transport().Connect(0));
    QByteArray bytes = "x";
    EXPECT_FALSE(transport().Receive(bytes)) << "nothing within the read time-out";
    record->readData = "reply";
    EXPECT_TRUE(transport().Receive(bytes));
    EXPECT_EQ(bytes, "xreply");
}

TEST(LibUsbTransport, RealLibraryLivesWhileTransportsDo)
{
    const int before = LibUsbBackend::users();
    {
        Connection_LibUSB first;
        Connection_LibUSB second;
        EXPECT_EQ(LibUsbBackend::users(), before + 2);
        first.Open(); // no allowed ids: searches without opening anything
        EXPECT_FALSE(first.IsConnected());
    }
    EXPECT_EQ(LibUsbBackend::users(), before);
    Connection_LibUSB again;
    EXPECT_EQ(again.backend().ready(), LibUsbBackend().ready());
}
