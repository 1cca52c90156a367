#include "laser/transport/Connection_CDM.h"
#include "FakeUsbBackends.h"
#include "MessageCapture.h"

#include <gtest/gtest.h>

namespace {
class CdmTransportTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        record->devices = {{0x0403, 0x6001, "A1", "FT232R"}, {0x0403, 0x6010, "B2", "FT2232"}};
    }

    std::shared_ptr<FakeFtdiRecord> record = std::make_shared<FakeFtdiRecord>();
    Connection_CDM transport{std::make_unique<FakeFtdiBackend>(record)};
};
} // namespace

TEST_F(CdmTransportTest, MatchesByExactIdPairOrSerialNumber)
{
    struct Case {
        const char* portSpec;
        std::optional<int> opened;
    };
    const Case cases[] = {
        {"24592:1027", 1},   // 0x6010:0x0403
        {"0:0", std::nullopt}, // no wildcard for this kind
        {"0:1027", std::nullopt},
        {"A1", 0},
        {"ZZ", std::nullopt},
    };
    for (const Case& c : cases) {
        transport.setPortSpec(QString::fromLatin1(c.portSpec));
        EXPECT_EQ(transport.HasDevice(), c.opened.has_value()) << c.portSpec;
        transport.Connect(0);
        EXPECT_EQ(record->opened, c.opened) << c.portSpec;
    }
}

TEST_F(CdmTransportTest, IdMatchWinsOverADifferentSerialNumber)
{
    transport.setPortSpec(QStringLiteral("ZZ"));
    transport.setPortSpec(QStringLiteral("24577:1027"));
    ASSERT_TRUE(transport.Connect(0));
    EXPECT_EQ(record->opened, 0);
}

TEST_F(CdmTransportTest, ReceiveReportsFailedReadsAsNothingReceived)
{
    transport.setPortSpec(QStringLiteral("A1"));
    ASSERT_TRUE(transport.Connect(0));
    EXPECT_EQ(transport.Send(QByteArray("\xda\x00", 2)), 2);
    EXPECT_EQ(record->written, QByteArray("\xda\x00", 2));

    QByteArray bytes;
    record->readResult = -4;
    MessageCapture capture;
    EXPECT_FALSE(transport.Receive(bytes));
    EXPECT_TRUE(capture.messages().join('\n').contains("FTErr read"));
    record->readResult = 0;
    EXPECT_FALSE(transport.Receive(bytes));
    record->readResult = 3;
    record->readData = "abc";
    EXPECT_TRUE(transport.Receive(bytes));
    EXPECT_EQ(bytes, "abc");

    transport.ClosePort();
    EXPECT_FALSE(transport.IsConnected());
    EXPECT_EQ(transport.Send(QByteArray("x")), 0);
}
