#include "KitFuzzTarget.h"

#include "CardFrame.h"
#include "ExecutorTestAccess.h"
#include "UtilsTestAccess.h"
#include "executor/driver/Executor.h"
#include "transfer/Transfer.h"
#include "transfer/TransferPackage.h"

#include <algorithm>
#include <deque>
#include <memory>
#include <vector>

// What a card answers the driver's state, extended-state, heartbeat, mode and type queries, as a
// protocol-7 or protocol-5 board on a framed or raw link: each read of the link takes the next
// reply of the input, and every query answers (true or false) without reading past a reply.
// Input: one byte choosing board and link, then replies of a 16-bit big-endian length and bytes.
namespace {

enum class Board : uint8_t { Seven, FiveFramed, FiveRaw };

// A link whose reads deliver the replies in order, and fail once they run out; writes succeed.
class ReplayLink : public Transfer {
public:
    explicit ReplayLink(std::deque<std::vector<uint8_t>> replies) : Transfer(CommType_UDP), replies_(std::move(replies)) {}
    bool isOpen() const override { return true; }
    bool openDev() override { return true; }
    void closeDev() override {}

protected:
    bool readPortCore(PortType, transfer::TransferPackage* packet) override
    {
        if (replies_.empty() || !packet)
            return false;
        const std::vector<uint8_t> reply = std::move(replies_.front());
        replies_.pop_front();
        return packet->setData(reply.data(), uint16_t(reply.size()));
    }
    bool writePortCore(PortType, transfer::TransferPackage*) override { return true; }

private:
    std::deque<std::vector<uint8_t>> replies_;
};

std::deque<std::vector<uint8_t>> repliesOf(const std::string& input, size_t from)
{
    std::deque<std::vector<uint8_t>> replies;
    const auto* bytes = reinterpret_cast<const uint8_t*>(input.data());
    while (from + 2 <= input.size()) {
        const size_t length = size_t(bytes[from] << 8 | bytes[from + 1]);
        from += 2;
        const size_t taken = std::min(length, input.size() - from);
        replies.emplace_back(bytes + from, bytes + from + taken);
        from += taken;
    }
    return replies;
}

void noPause(uint32_t) {}

void feedStateReplies(const std::string& input)
{
    if (input.empty())
        return;
    // Quiet and quick, for this input only: no log lines (the tests' default too), and the
    // exchanges' pauses cost nothing; the sleep comes back for whatever runs next in the process.
    utils::_impl::TestAccess::setLogService(nullptr);
    const utils::_impl::ScopedSleepFunction quick(&noPause);
    const auto board = Board(uint8_t(input[0]) % 3);
    ReplayLink link(repliesOf(input, 1));
    link.setHeadTail(board != Board::FiveRaw, board == Board::Seven);
    std::unique_ptr<executor::Executor> driver(
        executor::Executor::create(board == Board::Seven ? BOARD_PROTOCOL_7 : BOARD_PROTOCOL_5));
    if (!driver)
        std::abort();
    driver->setTransfer(&link);
    executor::_impl::TestAccess::setValid(*driver, true);
    driver->setEnable(true);
    executor::DevBaseState state;
    if (!driver->getDevState(state, true) && state.bConnected)
        std::abort();  // a state that was not read is not a connected one
    executor::DevExtState ext;
    (void)driver->getDevExtState(ext, true);
    uint16_t counter = 0;
    bool alive = false;
    (void)driver->getDevHeartState(counter, alive);
    (void)driver->getBoardMode();
    executor::DevSysInfo info;
    (void)executor::_impl::TestAccess::readDevType(*driver, info);
    driver->setTransfer(nullptr);
}

void addReply(std::string& input, const std::string& reply)
{
    input.push_back(char(reply.size() >> 8));
    input.push_back(char(reply.size() & 0xFF));
    input += reply;
}

// Replies as the tests' fake boards give them: a protocol-7 state (running, 1000 KiB free), an
// extended state and a heartbeat; a protocol-5 state on both links.
std::vector<std::string> stateReplySeeds()
{
    std::vector<uint8_t> state7(64, 0);
    state7[0] = 0xAA, state7[1] = 0x05, state7[4] = 2, state7[12] = 0, state7[14] = 0x03, state7[15] = 0xE8;
    std::vector<uint8_t> ext7(64, 0);
    ext7[0] = 0xAA, ext7[1] = 0x07;
    std::vector<uint8_t> heart7(64, 0);
    heart7[0] = 0xAA, heart7[1] = 0x01, heart7[4] = 7;
    std::string seven(1, char(Board::Seven));
    for (uint8_t seq = 1; const auto& reply : {state7, ext7, heart7})
        addReply(seven, kitfuzz::cardFrame(reply, seq++, true));
    std::vector<uint8_t> state5(12, 0);
    state5[0] = 0x01, state5[1] = 0x01, state5[2] = 0x20, state5[6] = 100;
    std::string fiveFramed(1, char(Board::FiveFramed));
    addReply(fiveFramed, kitfuzz::cardFrame(state5, 1, false));
    std::string fiveRaw(1, char(Board::FiveRaw));
    addReply(fiveRaw, std::string(state5.begin(), state5.end()));
    return {seven, fiveFramed, fiveRaw};
}

} // namespace

KIT_FUZZ_TARGET(CardStateReply, feedStateReplies, stateReplySeeds)
