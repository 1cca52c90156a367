#include "fakecard/FakeCard.h"
#include "support/StartedKit.h"
#include "support/TempFolder.h"
#include "support/WaitFor.h"
#include "utils/log/LogTxtFile.h"
#include "utils/log/Logger.h"
#include "utils/time/TimeDate.h"
#include "transfer/Transfer.h"
#include "transfer/UdpTransfer.h"

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <memory>
#include <sstream>
#include <vector>

namespace {

// A UDP link to a fake card of its own on loopback, opened.
struct UdpLink {
    explicit UdpLink(bool protocol7 = false, uint32_t timeoutMs = 100) : card(protocol7)
    {
        UdpControlParam param;
        param.cardIp = card.hostOrderAddress();
        param.cardPort = card.udpPort();
        param.timeout = timeoutMs;
        link.reset(Transfer::create(CommType_UDP, &param, protocol7 ? BOARD_PROTOCOL_7 : BOARD_PROTOCOL_5));
        EXPECT_TRUE(link && link->openDev());
    }
    bool command(std::vector<uint8_t> data, std::vector<uint8_t>& reply)
    {
        reply.assign(16, 0xEE);
        int replyLen = static_cast<int>(reply.size());
        const bool ok = link->writeAndReadCmd(data.data(), static_cast<int>(data.size()), reply.data(), replyLen, true);
        reply.resize(static_cast<size_t>(std::max(replyLen, 0)));
        return ok;
    }
    bool data(std::vector<uint8_t> payload)
    {
        uint8_t reply[16];
        int replyLen = sizeof reply;
        return link->writeAndReadData(payload.data(), static_cast<int>(payload.size()), reply, replyLen, false);
    }

    kittest::StartedKit kit;
    kittest::FakeCard card;
    std::unique_ptr<Transfer> link;
};

TEST(TransferCreateTest, FramingFlagsByKindAndProtocol)
{
    struct Case {
        CommType type;
        BOARD_PROTOCOL protocol;
        bool headTail, enlarge;
    };
    UdpControlParam udp;
    TcpControlParam tcp;
    UsbControlParam usb;
    for (const Case& c : {Case{CommType_TCP, BOARD_PROTOCOL_5, false, false}, Case{CommType_UDP, BOARD_PROTOCOL_5, true, false},
                          Case{CommType_USB, BOARD_PROTOCOL_7, true, true}, Case{CommType_TCP, BOARD_PROTOCOL_7, true, true}}) {
        TransferParamBase* param = c.type == CommType_UDP ? static_cast<TransferParamBase*>(&udp)
                                   : c.type == CommType_TCP ? static_cast<TransferParamBase*>(&tcp)
                                                            : &usb;
        std::unique_ptr<Transfer> link(Transfer::create(c.type, param, c.protocol));
        ASSERT_TRUE(link);
        EXPECT_EQ(link->isHeadTail(), c.headTail) << c.type;
        EXPECT_EQ(link->isEnlarge(), c.enlarge) << c.type;
        EXPECT_EQ(link->getTransferType(), c.type);
        EXPECT_FALSE(link->isOpen());
    }
    EXPECT_EQ(Transfer::create(static_cast<CommType>(3), &udp, BOARD_PROTOCOL_7), nullptr);
}

TEST(TransferCreateTest, VirtualCardListedOnce)
{
    std::map<std::string, DevPar> devices;
    EXPECT_EQ(Transfer::getDeviceList(CommType_Virtual, devices, true, 0), 1);
    EXPECT_EQ(Transfer::getDeviceList(CommType_Virtual, devices, true, 0), 1);
    ASSERT_EQ(devices.size(), 1u);
    EXPECT_EQ(devices["Single Virtual Card"].commType, CommType_Virtual);
    EXPECT_TRUE(devices["Single Virtual Card"].bound);
    EXPECT_EQ(Transfer::getDeviceList(static_cast<CommType>(7), devices, true, 0), -1);
}

TEST(UdpTransferTest, DataPacketsAreNumberedAndResendsKeepTheirNumber)
{
    UdpLink link(true);
    EXPECT_EQ(link.link->getDevPath(), link.card.address());
    const uint8_t payload[] = {0x00, 0x10, 1, 2};
    for (int i = 0; i < 16; ++i)
        ASSERT_TRUE(link.link->writeData(payload, 4, 0));
    ASSERT_TRUE(link.link->writeData(payload, 4, 1));
    ASSERT_TRUE(link.link->writeCmd(payload, 4, 1));
    ASSERT_TRUE(kittest::waitFor([&] { return link.card.receivedCount() == 18; }));
    const auto sent = link.card.received();
    for (int i = 0; i < 15; ++i)
        EXPECT_EQ(sent[size_t(i)][4], i + 1) << i;
    EXPECT_EQ(sent[15][4], 1);
    EXPECT_EQ(sent[16][4], 0x11);
    EXPECT_EQ(sent[17][4], 0x90);
}

TEST(UdpTransferTest, CommandExchangeTakesTheEcho)
{
    UdpLink link;
    link.card.setReplyData({0xAB, 0xCD});
    std::vector<uint8_t> reply;
    ASSERT_TRUE(link.command({0x01, 0x23, 0x00, 0x07}, reply));
    ASSERT_GE(reply.size(), 6u);
    EXPECT_EQ(reply[0], 0x01);
    EXPECT_EQ(reply[1], 0x23);
    EXPECT_EQ(reply[2], 0x00);
    EXPECT_EQ(reply[4], 0xAB);
    EXPECT_EQ(reply[5], 0xCD);
    EXPECT_EQ(link.link->getErrCount(), 0);
}

TEST(UdpTransferTest, ResendsAfterALostReplyAndCountsFailures)
{
    UdpLink link;
    std::vector<uint8_t> reply;
    link.card.dropNext(1);
    ASSERT_TRUE(link.command({0x00, 0x05}, reply));
    EXPECT_EQ(link.card.receivedCount(), 2u);
    EXPECT_EQ(link.kit->count("trysend=1 tryrecv=1"), 1u);
    EXPECT_EQ(link.link->getErrCount(), 0);

    link.card.dropNext(100);
    EXPECT_FALSE(link.command({0x00, 0x05}, reply));
    EXPECT_EQ(link.card.receivedCount(), 4u);
    EXPECT_EQ(link.link->getErrCount(), 1);
    EXPECT_EQ(link.kit->count("Transfer WriteAndReadCmd error 0005: send seq=0 errCount=0"), 1u);
    EXPECT_FALSE(link.command({0x00, 0x05}, reply));
    EXPECT_EQ(link.link->getErrCount(), 2);
    EXPECT_EQ(link.kit->count("errCount=1"), 1u);
}

TEST(UdpTransferTest, RereadsAfterAWrongCodeOrANetworkError)
{
    UdpLink link(true);
    std::vector<uint8_t> reply;
    // The card's wrong answer is followed by nothing; the resend is answered.
    link.card.wrongCodeNext(1);
    ASSERT_TRUE(link.command({0x00, 0x42}, reply));
    EXPECT_EQ(link.kit->count("cmd check fail 0042<=>"), 1u);
    link.card.networkErrorNext(1);
    ASSERT_TRUE(link.command({0x00, 0x42}, reply));
    EXPECT_EQ(link.kit->count("Transfer::readPort NetERR check fail, NetErr:2"), 1u);
    link.card.wrongSequenceNext(1);
    EXPECT_TRUE(link.data({0x00, 0x10, 0x00, 0x00}));
    EXPECT_EQ(link.kit->count("Transfer::WriteAndReadData 0010: seq check fail recv seq:"), 1u);
    link.card.askResendNext(1);
    EXPECT_TRUE(link.data({0x00, 0x10, 0x00, 0x00}));
    EXPECT_EQ(link.kit->count("Transfer::readPort isMsgReceived error"), 1u);
}

TEST(UdpTransferTest, TakesOnlyTheCardsOwnReply)
{
    UdpLink link(true, 500);
    link.card.strangerFirst();
    std::vector<uint8_t> reply;
    ASSERT_TRUE(link.command({0x00, 0x42}, reply));
    EXPECT_EQ(link.card.receivedCount(), 1u);
    EXPECT_EQ(link.kit->count("check fail"), 0u);  // the forged answer was never looked at
    EXPECT_EQ(reply[0], 0x00);
    link.card.emptyDatagramFirst();
    ASSERT_TRUE(link.command({0x00, 0x43}, reply));
    EXPECT_EQ(link.card.receivedCount(), 2u);
    EXPECT_TRUE(link.link->isOpen());
    EXPECT_TRUE(link.data({0x00, 0x10, 0x00, 0x00}));
}

TEST(UdpTransferTest, ClosedAndVirtualLinks)
{
    UdpLink link;
    ASSERT_TRUE(link.link->openDev());
    EXPECT_EQ(link.kit->count("UdpTransfer::OpenDev close prev path="), 1u);
    link.link->closeDev();
    const uint8_t data[] = {0, 1};
    EXPECT_FALSE(link.link->writeCmd(data, 2, 0));
    EXPECT_EQ(link.kit->count("UdpTransfer::writePortCore fail, not open"), 1u);
    std::vector<uint8_t> reply;
    EXPECT_FALSE(link.command({0, 1}, reply));
    EXPECT_EQ(link.link->getErrCount(), 0);
    link.link->setVirtual(true);
    EXPECT_TRUE(link.link->isOpen());
    EXPECT_EQ(link.link->getUsbSpeedType(), Transfer::UsbSpeedHigh);
    ASSERT_TRUE(link.command({0, 1}, reply));
    EXPECT_EQ(reply, std::vector<uint8_t>(16, 0xEE));
}

} // namespace

// A card, or anything answering in its name, that floods the link with malformed frames: each is
// refused, the log says so a few times with a count of the rest, and the daily log keeps two files
// of about its cap (small here) however long the flood goes on.
TEST(UdpTransferTest, AFloodOfMalformedFramesLeavesALogOfBoundedSize)
{
    using Filter = utils::_impl::LogRepeatFilter;
    using utils::_impl::TestAccess;
    constexpr uint64_t cap = 4096;
    constexpr uint64_t longestLine = 256;
    std::atomic<int64_t> now{0};
    const utils::_impl::ScopedLogRepeatClock clock([&now] { return now.load(); });
    kittest::TempFolder folder;
    UdpLink link;
    const auto log = std::static_pointer_cast<utils::LogTxtFile>(TestAccess::createLogService(
        utils::LogType::TxtFile, R"({"realtimeWrite":true,"directory":")" + folder.path().string() + R"("})"));
    ASSERT_TRUE(log);
    TestAccess::setMaxFileBytes(*log, cap);
    ASSERT_EQ(TestAccess::setLogService(log), SdkError::Success);
    link.card.floodMalformed(8);
    std::vector<uint8_t> reply;
    for (int i = 0; i < 200; ++i)
        link.command({0x00, 0x05}, reply);
    now += Filter::kWindowMs;
    utils::Logger(utils::LogLevel::Error, "Transfer").write("the flood is over");

    const std::string today = utils::TimeDate::getTodayLocal();
    std::string all;
    uint64_t total = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder.path())) {
        const std::string name = entry.path().filename().string();
        EXPECT_TRUE(name == today + ".txt" || name == today + ".1.txt") << name;
        total += entry.file_size();
        all += folder.read(name);
    }
    EXPECT_LE(total, 2 * (cap + longestLine));
    size_t refusals = 0;
    size_t summaries = 0;
    std::istringstream in(all);
    for (std::string line; std::getline(in, line);) {
        if (line.find("isPackageLenOK fail") == std::string::npos)
            continue;
        ++(line.find("(left out ") == std::string::npos ? refusals : summaries);
    }
    EXPECT_LE(refusals, Filter::kBurst);
    EXPECT_EQ(summaries, 1u) << "the refusals left out are counted";
}
