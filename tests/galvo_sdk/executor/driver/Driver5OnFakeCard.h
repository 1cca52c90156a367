#pragma once

// A protocol-5 board driver on a fake card of its own: the card answers the protocol-5 command
// set, bare over USB and TCP, framed over UDP; sleeps are recorded, not waited.
#include "executor/driver/DriverOnFakeCard.h"
#include "executor/driver/Executor5.h"

namespace kittest {

struct Driver5OnFakeCard {
    explicit Driver5OnFakeCard(CommType type = CommType_UDP, bool highSpeed = true) : card(false), board(card.board5())
    {
        link.reset(linkTo(card, type, BOARD_PROTOCOL_5, usb, highSpeed));
        driver.reset(static_cast<executor::Executor5*>(executor::Executor::create(BOARD_PROTOCOL_5)));
        driver->setTransfer(link.get());
    }

    SdkError start(bool goOnline = true) { return driver->init(DriverOnFakeCard::boundHere(), goOnline, false); }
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
    std::vector<FakeBoard5::Record> sent(Operation operation)
    {
        board.clearLogs();
        operation(*driver);
        driver->exeCurCmd(false);
        return board.records();
    }

    StartedKit kit;
    SleepRecorder sleeps;
    FakeCard card;
    FakeBoard5& board;
    std::unique_ptr<FakeUsbBackend> usb;
    std::unique_ptr<Transfer> link;
    std::unique_ptr<executor::Executor5> driver;
};

// A big-endian value of a protocol-5 record by its own byte numbers.
inline uint32_t at5(const std::vector<uint8_t>& bytes, size_t first, size_t count)
{
    uint32_t value = 0;
    for (size_t i = 0; i < count; ++i)
        value = value << 8 | bytes.at(first + i);
    return value;
}

inline std::vector<uint16_t> codesOf(const std::vector<FakeBoard5::Record>& records)
{
    std::vector<uint16_t> codes;
    for (const auto& r : records)
        codes.push_back(r.code);
    return codes;
}

} // namespace kittest
