#pragma once

// A protocol-7 board driver on a fake card of its own: the card on loopback (UDP, TCP) or behind
// the fake USB back end, the link, the driver given the link, and the library-wide sleep replaced
// by a recorder that does not wait, so the driver's pauses and polls are seen and cost nothing.
#include "ExecutorTestAccess.h"
#include "UtilsTestAccess.h"
#include "executor/driver/Executor.h"
#include "executor/driver/Executor7.h"
#include "fakecard/FakeCard.h"
#include "fakecard/FakeUsbBackend.h"
#include "support/StartedKit.h"
#include "transfer/Transfer.h"

#include <cstdint>
#include <memory>
#include <mutex>
#include <numeric>
#include <vector>

namespace kittest {

// The pauses asked of the replaced sleep function.
class SleepRecorder {
public:
    SleepRecorder() { clear(); }
    SleepRecorder(const SleepRecorder&) = delete;
    SleepRecorder& operator=(const SleepRecorder&) = delete;

    static std::vector<uint32_t> pauses()
    {
        std::lock_guard guard(state().lock);
        return state().pauses;
    }
    static size_t countOf(uint32_t ms)
    {
        const auto all = pauses();
        return static_cast<size_t>(std::count(all.begin(), all.end(), ms));
    }
    static void clear()
    {
        std::lock_guard guard(state().lock);
        state().pauses.clear();
    }

private:
    struct State {
        std::mutex lock;
        std::vector<uint32_t> pauses;
    };
    static State& state()
    {
        static State shared;
        return shared;
    }
    static void record(uint32_t ms)
    {
        std::lock_guard guard(state().lock);
        state().pauses.push_back(ms);
    }

    // The library's sleep is this recorder's while it lives.
    utils::_impl::ScopedSleepFunction recording_{&SleepRecorder::record};
};

// The link to a fake card over the given kind; a USB card is plugged into a fake back end first.
// A UDP read gives up after udpTimeoutMs.
inline Transfer* linkTo(FakeCard& card, CommType type, BOARD_PROTOCOL protocol, std::unique_ptr<FakeUsbBackend>& usb,
                        bool highSpeed, uint32_t udpTimeoutMs)
{
    if (type == CommType_USB) {
        usb = std::make_unique<FakeUsbBackend>();
        usb->addDevice(card.usbDevice(0x04B4, 0x1004, highSpeed, "usb:3-4"));
        UsbControlParam param;
        param.devIndex = 0;
        return Transfer::create(CommType_USB, &param, protocol);
    }
    if (type == CommType_TCP) {
        TcpControlParam param;
        param.ip = card.hostOrderAddress();
        param.port = card.tcpPort();
        return Transfer::create(CommType_TCP, &param, protocol);
    }
    UdpControlParam param;
    param.cardIp = card.hostOrderAddress();
    param.cardPort = card.udpPort();
    param.timeout = udpTimeoutMs;
    return Transfer::create(CommType_UDP, &param, protocol);
}

// A board driver of one protocol on a fake card answering that protocol's command set.
template <typename Protocol>
struct OnFakeCard {
    using Driver = typename Protocol::Driver;
    using Board = typename Protocol::Board;

    explicit OnFakeCard(CommType type = CommType_UDP, bool highSpeed = true)
        : card(Protocol::kEnlarge), board(Protocol::boardOf(card))
    {
        link.reset(linkTo(card, type, Protocol::kProtocol, usb, highSpeed, Protocol::kUdpTimeoutMs));
        driver.reset(static_cast<Driver*>(executor::Executor::create(Protocol::kProtocol)));
        driver->setTransfer(link.get());
    }

    // A card bound to this host, as discovery records it.
    static DevPar boundHere()
    {
        DevPar dev;
        dev.bound = true;
        dev.bindIp = dev.localIp = "127.0.0.1";
        dev.mac = "00-11-22-33-44-55";
        return dev;
    }
    SdkError start(bool goOnline = true) { return driver->init(boundHere(), goOnline, false); }
    // Started and running a job, with the start-up's commands forgotten.
    void startJob()
    {
        start();
        driver->setStartMark();
        board.clearLogs();
        SleepRecorder::clear();
    }

    // The records that the operation queued, as the card received them after a flush.
    template <typename Operation>
    std::vector<typename Board::Record> sent(Operation operation)
    {
        board.clearLogs();
        operation(*driver);
        driver->exeCurCmd(false);
        return board.records();
    }

    StartedKit kit;
    SleepRecorder sleeps;
    FakeCard card;
    Board& board;
    std::unique_ptr<FakeUsbBackend> usb;
    std::unique_ptr<Transfer> link;
    std::unique_ptr<Driver> driver;
};

// Protocol 7: framed and enlarged on every link.
struct Protocol7 {
    using Driver = executor::Executor7;
    using Board = FakeBoard7;
    static constexpr BOARD_PROTOCOL kProtocol = BOARD_PROTOCOL_7;
    static constexpr bool kEnlarge = true;
    // Its card answers every request: the wait ends with the answer, however late a loaded
    // machine lets the card's thread give it; the limit only ends a hang.
    static constexpr uint32_t kUdpTimeoutMs = 60000;
    static Board& boardOf(FakeCard& card) { return card.board7(); }
};

struct DriverOnFakeCard : OnFakeCard<Protocol7> {
    using OnFakeCard::OnFakeCard;
};

// The bytes of a record from its byte 4 on.
inline std::vector<uint8_t> bytesFrom(const FakeBoard7::Record& record, size_t first, size_t last)
{
    return {record.bytes.begin() + long(first), record.bytes.begin() + long(last) + 1};
}

inline uint32_t valueAt(const FakeBoard7::Record& record, size_t first, size_t count)
{
    uint32_t value = 0;
    for (size_t i = 0; i < count; ++i)
        value = value << 8 | record.bytes.at(first + i);
    return value;
}

// The commands of one code that the card received, each as its bytes.
template <typename Board>
std::vector<std::vector<uint8_t>> exchanged(const Board& board, uint16_t code)
{
    std::vector<std::vector<uint8_t>> out;
    const auto codes = board.commands();
    const auto bytes = board.commandBytes();
    for (size_t i = 0; i < codes.size(); ++i)
        if (codes[i] == code)
            out.push_back(bytes[i]);
    return out;
}

inline std::vector<uint8_t> slice(const std::vector<uint8_t>& b, size_t first, size_t count)
{
    return {b.begin() + long(first), b.begin() + long(first + count)};
}

// A grid correction table of zero pairs.
inline executor::GalvoGridCorCoeff zeroGrid(size_t pairs)
{
    executor::GalvoGridCorCoeff coeff;
    coeff.coeffs.assign(pairs, param::PointF2d{0, 0});
    return coeff;
}

// n bytes counting up from the first.
inline std::vector<uint8_t> counting(size_t n, uint8_t from = 1)
{
    std::vector<uint8_t> b(n);
    std::iota(b.begin(), b.end(), from);
    return b;
}

inline std::vector<uint8_t> payloadOf(const FakeBoard7::Record& record)
{
    return {record.bytes.begin() + 4, record.bytes.end()};
}

} // namespace kittest
