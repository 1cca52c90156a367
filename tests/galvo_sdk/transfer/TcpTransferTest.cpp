#include "fakecard/FakeCard.h"
#include "support/StartedKit.h"
#include "transfer/Transfer.h"
#include "utils/network/TcpClient.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace {

std::unique_ptr<Transfer> tcpLink(uint32_t ip, uint16_t port, BOARD_PROTOCOL protocol)
{
    TcpControlParam param;
    param.ip = ip;
    param.port = port;
    return std::unique_ptr<Transfer>(Transfer::create(CommType_TCP, &param, protocol));
}

bool exchange(Transfer& link, std::vector<uint8_t> data, std::vector<uint8_t>& reply)
{
    reply.assign(16, 0);
    int replyLen = static_cast<int>(reply.size());
    const bool ok = link.writeAndReadCmd(data.data(), static_cast<int>(data.size()), reply.data(), replyLen, true);
    reply.resize(static_cast<size_t>(std::max(replyLen, 0)));
    return ok;
}

TEST(TcpTransferTest, SplitReplyIsReassembled)
{
    kittest::StartedKit kit;
    kittest::FakeCard card(true);
    auto link = tcpLink(card.hostOrderAddress(), card.tcpPort(), BOARD_PROTOCOL_7);
    ASSERT_TRUE(link->openDev());
    EXPECT_EQ(link->getDevPath(), card.address());
    card.setReplyData({0x11, 0x22});
    card.splitTcpReply(40);
    std::vector<uint8_t> reply;
    ASSERT_TRUE(exchange(*link, {0x00, 0x33}, reply));
    EXPECT_EQ(card.receivedCount(), 1u);  // one send: no resend was needed
    EXPECT_EQ(reply[1], 0x33);
    EXPECT_EQ(reply[4], 0x11);
    EXPECT_EQ(kit->count("head check fail"), 0u);
}

TEST(TcpTransferTest, RawModeForProtocolFive)
{
    kittest::StartedKit kit;
    kittest::FakeCard card;
    card.setRaw(true);
    auto link = tcpLink(card.hostOrderAddress(), card.tcpPort(), BOARD_PROTOCOL_5);
    ASSERT_TRUE(link->openDev());
    std::vector<uint8_t> reply;
    ASSERT_TRUE(exchange(*link, {0x00, 0x21, 0x05}, reply));
    ASSERT_EQ(card.received().size(), 1u);
    EXPECT_EQ(card.received()[0], (std::vector<uint8_t>{0x00, 0x21, 0x05}));  // bare, no frame
    EXPECT_EQ(reply.size(), 12u);
    EXPECT_EQ(reply[1], 0x21);
    link->closeDev();
    EXPECT_FALSE(link->isOpen());
    EXPECT_EQ(kit->count("TcpTransfer::CloseDev " + card.address()), 1u);
}

TEST(TcpTransferTest, ConnectionNotAcceptedInTime)
{
    kittest::StartedKit kit;
    // A listener whose queue is full drops further connection requests unanswered.
    utils::TcpServer server;
    ASSERT_EQ(server.open(), SdkError::Success);
    ASSERT_EQ(server.listen(utils::SocketAddr("127.0.0.1", 0), 0), SdkError::Success);
    const uint16_t port = server.getLocalAddr().port;
    std::vector<std::unique_ptr<utils::TcpClient>> fillers;
    for (int i = 0; i < 2; ++i) {
        fillers.push_back(std::make_unique<utils::TcpClient>());
        fillers.back()->open();
        fillers.back()->connect(utils::SocketAddr("127.0.0.1", port), 200);
    }
    auto link = tcpLink(0x7F000001, port, BOARD_PROTOCOL_7);
    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(link->openDev());
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(900));
    EXPECT_EQ(kit->count("TcpTransfer::OpenDev connect fail err=0x200001"), 1u);
}

} // namespace
