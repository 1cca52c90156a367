#pragma once

// The list-command library started as the program starts it, in a temporary working folder, its
// state folder (where its log files go) in the same temporary folder, with the fake USB back end
// installed before the start, and a protocol-7 fake card on loopback that the network search
// finds bound to this host already.
#include "fakecard/FakeCard.h"
#include "fakecard/FakeUsbBackend.h"
#include "support/EnvironmentVariable.h"
#include "support/KeptLogLevel.h"
#include "support/OrvApi.h"
#include "support/ScopedReplyWindow.h"
#include "support/TempFolder.h"
#include "support/WaitFor.h"
#include "support/WorkingDirectory.h"
#include "utils/Utils.h"
#include "utils/network/IPv4Helper.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace kittest {

// An address in network byte order, as the interface passes addresses.
inline int32_t networkAddress(const std::string& text)
{
    uint32_t value = 0;
    utils::IPv4Helper::strIP2NetworkInt(text.c_str(), value);
    return int32_t(value);
}

inline constexpr int32_t kNotStarted = 0x230000;
inline constexpr int32_t kUnknownCard = 0x220000;
inline constexpr int32_t kNoList = 0x230004;
inline constexpr int32_t kBusy = 0x220007;
inline constexpr int32_t kAlreadyStarted = 0x240000;
inline constexpr int32_t kBadArgument = 0x210001;

class OrvSession : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_EQ(api.missing, "") << "the library lacks an export"; }
    void TearDown() override
    {
        api.free_dll();
        utils::unload();
    }

    // Every line the library logged so far.
    std::string logText() const
    {
        std::string all;
        std::error_code ignored;
        for (const auto& file : std::filesystem::directory_iterator(logFolder(), ignored)) {
            std::ifstream in(file.path(), std::ios::binary);
            all.append(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        }
        return all;
    }
    bool logged(const std::string& text) const
    {
        return waitFor([&] { return logText().find(text) != std::string::npos; }, std::chrono::seconds(5));
    }

    // Where the library keeps its log: the program's folder of the state folder.
    std::filesystem::path logFolder() const
    {
        return folder.path() / "state" / std::filesystem::read_symlink("/proc/self/exe").filename() / "kit-logs";
    }

    KeptLogLevel level;
    TempFolder folder;
    WorkingDirectory cwd{folder.path()};
    ScopedEnvironmentVariable stateHome{"XDG_STATE_HOME", (folder.path() / "state").c_str()};
    FakeUsbBackend usb;
    OrvApi& api = OrvApi::loaded();
};

// A network card, found and assigned through the interface; its searches and binds take the
// card's reply whenever it comes.
class OrvNetworkCard : public OrvSession {
protected:
    void SetUp() override
    {
        OrvSession::SetUp();
        DiscoveryReply reply;
        reply.state = 1;
        reply.boundHost = "127.0.0.1";
        card.discovery().set(reply);
    }
    int32_t search() { return api.eth_search_cards(networkAddress("127.0.0.1"), networkAddress(card.address())); }
    // Started (with the library's debug lines logged, or as the program starts it), the card
    // found, assigned under the number and selected.
    void startWithCard(int32_t cardNo = 0, bool debugLines = true)
    {
        ASSERT_EQ(debugLines ? api.init_dll_d() : api.init_dll(), 0);
        ASSERT_EQ(api.eth_set_search_cards_timeout(100), 0);
        ASSERT_EQ(search(), 1);
        ASSERT_EQ(api.eth_assign_card(0, cardNo), 0);
        ASSERT_EQ(api.select_card(cardNo), 0);
        board.clearLogs();
    }
    // The selected card's list status word.
    int32_t status()
    {
        int32_t word = -1;
        EXPECT_EQ(api.read_status(&word), 0);
        return word;
    }
    // Runs list 1 and waits until the worker has finished it.
    void runList1()
    {
        ASSERT_EQ(api.execute_list(1), 0);
        EXPECT_TRUE(waitFor([&] { return (status() & 0x100) == 0; }));
    }
    std::vector<FakeBoard7::Record> recordsOf(uint16_t code) const
    {
        std::vector<FakeBoard7::Record> out;
        for (const auto& record : board.records())
            if (record.code == code)
                out.push_back(record);
        return out;
    }

    FakeCard card{true};
    FakeBoard7& board = card.board7();
    ScopedReplyWindow window;
};

inline constexpr uint16_t kJumpCode = 0x0241;
inline constexpr uint16_t kLineCode = 0x0245;

inline uint32_t fieldOf(const FakeBoard7::Record& record, size_t first, size_t count)
{
    uint32_t value = 0;
    for (size_t i = 0; i < count; ++i)
        value = value << 8 | record.bytes.at(first + i);
    return value;
}

} // namespace kittest
