#include "support/StartedKit.h"
#include "transfer/TransferPackage.h"

#include <gtest/gtest.h>
#include <vector>

namespace {

using transfer::TransferPackage;

std::vector<uint8_t> bytesOf(const TransferPackage& packet)
{
    return {packet.getDataPtr(), packet.getDataPtr() + packet.getPackageLen()};
}

TEST(TransferPackageTest, FramesPayloadsWithAndWithoutEnlargeMode)
{
    const uint8_t data[] = {1, 2, 3, 4, 5};
    TransferPackage enlarged;
    ASSERT_TRUE(enlarged.init(data, 5, true));
    EXPECT_EQ(bytesOf(enlarged), (std::vector<uint8_t>{0xFE, 0xFF, 0x00, 0x14, 0, 0, 1, 2, 3, 4, 5, 0, 0, 0, 0, 0, 0, 0,
                                                       0, 0x03}));
    TransferPackage plain;
    ASSERT_TRUE(plain.init(data, 5, false));
    EXPECT_EQ(bytesOf(plain), (std::vector<uint8_t>{0xFE, 0xFF, 0x00, 0x0D, 0, 0, 1, 2, 3, 4, 5, 0x00, 0x0C}));
    EXPECT_TRUE(plain.isPackageOK());
    TransferPackage odd;
    ASSERT_TRUE(odd.init(data, 3, true));
    EXPECT_EQ(odd.getPackageLen(), 20);
    EXPECT_FALSE(TransferPackage().init(nullptr, 3, true));
    EXPECT_FALSE(TransferPackage().init(data, 0, true));
}

TEST(TransferPackageTest, GrowsInSteps)
{
    struct Case {
        uint32_t needed, capacity;
    };
    for (const Case& c : {Case{100, 1536}, Case{1537, 2048}, Case{2048, 2048}, Case{3000, 3072}}) {
        TransferPackage packet;
        packet.incCapacity(c.needed);
        EXPECT_EQ(packet.getCapacity(), c.capacity) << c.needed;
    }
    std::vector<uint8_t> large(4000, 7);
    TransferPackage packet;
    ASSERT_TRUE(packet.init(large.data(), static_cast<int>(large.size()), true));
    EXPECT_EQ(packet.getCapacity(), 4096u);
    EXPECT_TRUE(packet.isPackageOK());
    uint8_t out[4] = {9, 9, 9, 9};
    EXPECT_TRUE(packet.getData(out, 4, 5000));
    EXPECT_EQ(out[0], 9);
}

TEST(TransferPackageTest, ChecksInOrderWithTheirMessages)
{
    kittest::StartedKit kit;
    const uint8_t data[] = {0x12, 0x34, 0x56};
    TransferPackage packet;
    ASSERT_TRUE(packet.init(data, 3, true));
    ASSERT_TRUE(packet.isPackageOK());

    // Bytes 4, 5 and the middle of the payload lie outside the checksum.
    packet.setSeqReCh(1, 5, 2);
    packet.setBroadCast();
    packet.getDataPtr()[9] = 0xAA;
    EXPECT_TRUE(packet.isChecksumOK());
    EXPECT_EQ(packet.getSeqReCh().value, 0xA5);
    EXPECT_EQ(packet.getMsgChannel(), 1);
    packet.incrementRetryNum();
    EXPECT_EQ(packet.getSeqReCh().value, 0xB5);
    EXPECT_EQ(packet.getNetERRKeep().value, 0x10);
    packet.getDataPtr()[7] ^= 1;
    EXPECT_FALSE(packet.isPackageOK());
    EXPECT_EQ(kit->count("Transfer: TransferPackage isChecksumOK fail"), 1u);

    packet.getDataPtr()[0] = 0;
    EXPECT_FALSE(packet.isPackageOK());
    EXPECT_EQ(kit->count("TransferPackage isHeaderOK fail"), 1u);
    // A length field that disagrees is reported before the marker is looked at.
    packet.setPackageLenCore(packet.getPackageLen() - 1);
    EXPECT_FALSE(packet.isPackageOK());
    EXPECT_EQ(kit->count("TransferPackage isPackageLenOK fail"), 1u);

    EXPECT_FALSE(packet.setPackageLen(8));
    EXPECT_FALSE(packet.setPackageLen(65536));
    EXPECT_EQ(kit->count("setPackageLen failed usLen=65536"), 1u);
}

TEST(TransferPackageTest, AcknowledgeCodesOfBothModes)
{
    kittest::StartedKit kit;
    struct Case {
        std::vector<uint8_t> payload;
        bool enlarge, received, askResend;
    };
    const std::vector<Case> cases{
        {{0xFA, 0x01}, true, true, false},          {{0xFA, 0x02}, true, true, false},
        {{0xFA, 0x03}, true, false, true},          {std::vector<uint8_t>(12, 0xFB), true, false, false},
        {std::vector<uint8_t>(12, 0xFB), false, true, false}, {std::vector<uint8_t>(12, 0xFA), false, true, false},
        {std::vector<uint8_t>(12, 0xFC), false, false, true}, {{0xFA, 0x02}, false, false, false},
    };
    for (const Case& c : cases) {
        TransferPackage packet;
        ASSERT_TRUE(packet.init(c.payload.data(), static_cast<int>(c.payload.size()), true));
        EXPECT_EQ(packet.isMsgReceived(c.enlarge), c.received);
        EXPECT_EQ(packet.isMsgAskResend(c.enlarge), c.askResend);
    }
    const uint8_t shortReply[] = {0xFA, 0x01};
    TransferPackage packet;
    ASSERT_TRUE(packet.init(shortReply, 2, false));
    EXPECT_FALSE(packet.isMsgReceived(true));
    EXPECT_EQ(kit->count("isMsgReceived check package size failed: need size=12 recv size=2"), 1u);
}

} // namespace
