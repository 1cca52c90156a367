#include "fakecard/FakeBoard7.h"

#include "fakecard/FakeCardMemory.h"

#include <algorithm>

namespace kittest {


namespace {

using namespace fakememory;

constexpr size_t kReplySize = 64;
constexpr uint16_t kLineRecord = 0x0245;
constexpr uint8_t kAppModeFlag = 0x04;  // byte 2 of the board-mode reply

} // namespace

void FakeBoard7::setBusySequence(uint16_t code, std::vector<bool> busy)
{
    std::lock_guard guard(lock_);
    busySequence_[code] = std::move(busy);
}

// Erase a sector (order 0x20 and a 24-bit address), write page n at (n - 1) x 256, tell the size.
void FakeBoard7::answerFlash(uint16_t code, const std::vector<uint8_t>& payload, std::vector<uint8_t>& r)
{
    if (code == 0xAAA2) {
        putBigEndian(r, 4, uint32_t(kFlashSize), 4);
        return;
    }
    if (r[2] != 0)
        return;
    if (code == 0xAAA4 && payload.size() >= 8 && payload[4] == 0x20) {
        const size_t at = size_t(payload[5]) << 16 | size_t(payload[6]) << 8 | payload[7];
        if (at % kFlashSector == 0 && at + kFlashSector <= flash_.size())
            std::fill_n(flash_.begin() + long(at), kFlashSector, 0xFF);
    } else if (code == 0xAAA0 && payload.size() >= 8 + kFlashPage) {
        const size_t number = size_t(payload[6]) << 8 | payload[7];
        const size_t at = (number - 1) * kFlashPage;
        if (number >= 1 && at + payload.size() - 8 <= flash_.size())
            std::copy(payload.begin() + 8, payload.end(), flash_.begin() + long(at));
    }
    flashBusyLeft_ = flashBusyPolls_;
}

bool FakeBoard7::takeBusy(uint16_t code)
{
    auto& sequence = busySequence_[code];
    if (sequence.empty())
        return false;
    const bool busy = sequence.front();
    sequence.erase(sequence.begin());
    return busy;
}

// Write chunks store up to 32 bytes, the pre-read names a range and each read chunk answers the
// next part of it, at most 32 bytes.
void FakeBoard7::answerEeprom(uint16_t code, const std::vector<uint8_t>& payload, std::vector<uint8_t>& r)
{
    const uint32_t address = payload.size() > 5 ? uint32_t(payload[4] << 8 | payload[5]) : 0;
    if (code == 0xAAD3) {
        const size_t n = payload.size() > 6 ? size_t(payload[6]) + 1 : 0;
        r[4] = takeBusy(code) ? 1 : 0;
        if (r[4] == 0 && r[2] == 0 && payload.size() >= 8 + n && address + n <= eeprom_.size())
            std::copy_n(payload.begin() + 8, n, eeprom_.begin() + address);
    } else if (code == 0xAAD1) {
        r[4] = takeBusy(code) ? 1 : 0;
        if (r[4] == 0 && r[2] == 0 && payload.size() > 7) {
            readAt_ = address;
            readLeft_ = std::min<uint32_t>(uint32_t(payload[6] << 8 | payload[7]) + 1, uint32_t(eeprom_.size()) - address);
        }
    } else if (nextChunk_) {
        r.resize(nextChunk_->second, 0);
        r[4] = nextChunk_->first;
        nextChunk_.reset();
    } else if (r[2] == 0) {
        const auto n = static_cast<uint8_t>(std::min<uint32_t>(kEepromChunk, readLeft_));
        r[4] = n;
        std::copy_n(eeprom_.begin() + readAt_, n, r.begin() + 6);
        readAt_ += n;
        readLeft_ -= n;
    }
}

void FakeBoard7::setModes(std::vector<int> modes)
{
    std::lock_guard guard(lock_);
    modes_ = std::move(modes);
    modeReads_ = 0;
}

void FakeBoard7::setBoardCode(uint8_t hi, uint8_t lo)
{
    std::lock_guard guard(lock_);
    codeHi_ = hi;
    codeLo_ = lo;
}

void FakeBoard7::setFreeCacheKB(std::vector<uint32_t> perPoll)
{
    std::lock_guard guard(lock_);
    freeKB_ = std::move(perPoll);
    freeReads_ = 0;
}

void FakeBoard7::setRun(int pollsUntilDone, uint8_t runningState, uint8_t doneState, bool finishedBit)
{
    std::lock_guard guard(lock_);
    pollsUntilDone_ = pollsUntilDone;
    runningState_ = runningState;
    doneState_ = doneState;
    finishedBit_ = finishedBit;
}

void FakeBoard7::setPorts(uint32_t in, uint32_t out)
{
    std::lock_guard guard(lock_);
    inPorts_ = in;
    outPorts_ = out;
}

void FakeBoard7::setExtState(std::vector<uint8_t> fromByte4)
{
    std::lock_guard guard(lock_);
    ext_ = std::move(fromByte4);
}

void FakeBoard7::setHeartCounter(uint16_t counter)
{
    std::lock_guard guard(lock_);
    heart_ = counter;
}

size_t FakeBoard7::commandsBeforeFirstPacket() const
{
    std::lock_guard guard(lock_);
    return firstPacketAt_.value_or(commands_.size());
}

void FakeBoard7::clearLogs()
{
    std::lock_guard guard(lock_);
    clearLogsLocked();
    firstPacketAt_.reset();
}

// The state reply's data; each poll moves running work one step on.
std::vector<uint8_t> FakeBoard7::baseState()
{
    ++statePolls_;
    if (running_ && !held_ && !paused_ && --pollsLeft_ <= 0)
        running_ = false;
    std::vector<uint8_t> r(kReplySize, 0);
    r[4] = running_ ? runningState_ : doneState_;
    r[5] = static_cast<uint8_t>((offline_ ? 1 : 0) | (flashBusyLeft_ > 0 ? 2 : 0));
    if (flashBusyLeft_ > 0)
        --flashBusyLeft_;
    r[12] = static_cast<uint8_t>(!running_ && finishedBit_ ? 1 : 0);
    const uint32_t freeKB = freeKB_[std::min(freeReads_++, freeKB_.size() - 1)];
    putBigEndian(r, 13, freeKB, 3);
    putBigEndian(r, 16, inPorts_, 4);
    putBigEndian(r, 20, outPorts_, 4);
    putBigEndian(r, 28, markCount_, 2);
    return r;
}

std::vector<uint8_t> FakeBoard7::answerCommand(const std::vector<uint8_t>& payload)
{
    if (payload.size() < 2)
        return {};
    std::lock_guard guard(lock_);
    const auto code = static_cast<uint16_t>(payload[0] << 8 | payload[1]);
    logCommand(code, payload);
    std::vector<uint8_t> r(kReplySize, 0);
    const uint8_t status = statusOf(code);
    r[2] = status;
    switch (code) {
    case 0xAAA0:
    case 0xAAA2:
    case 0xAAA4:
        answerFlash(code, payload, r);
        break;
    case 0xAAD1:
    case 0xAAD2:
    case 0xAAD3:
        answerEeprom(code, payload, r);
        break;
    case 0xAA05:
        r = baseState();
        break;
    case 0xAA07:
        std::copy_n(ext_.begin(), std::min(ext_.size(), kReplySize - 4), r.begin() + 4);
        break;
    case 0xF0F0:
        r[4] = codeHi_;
        r[5] = codeLo_;
        for (uint8_t i = 0; i < 8; ++i)
            r[38 + i] = static_cast<uint8_t>(i + 1);  // card and FPGA versions 1.2.3.4 and 5.6.7.8
        break;
    case 0xAA01:
        r[4] = static_cast<uint8_t>(heart_);
        r[5] = static_cast<uint8_t>(heart_ >> 8);
        break;
    case 0xAA34:
        markCount_ = 0;
        break;
    case 0xAAA6:
        offline_ = payload.size() > 2 && payload[2] == 1;
        break;
    case 0xAA10:
        if (payload.size() > 3 && payload[3] == 1)
            running_ = paused_ = held_ = holdAtMarking_ = false;  // the reset ends the job and what runs
        break;
    case 0xAA2C:
        paused_ = payload.size() > 3 && (payload[2] != 0 || payload[3] != 0);
        break;
    default:
        break;
    }
    r[0] = payload[0];
    r[1] = payload[1];
    r[2] = status;
    r[3] = 0;
    if (code == 0xFFF1) {
        const int mode = modes_[std::min(modeReads_++, modes_.size() - 1)];
        r[2] = mode == 2 ? kAppModeFlag : 0;
    }
    return r;
}

void FakeBoard7::holdRun(bool held)
{
    std::lock_guard guard(lock_);
    held_ = held;
}

void FakeBoard7::holdWhenMarking()
{
    std::lock_guard guard(lock_);
    holdAtMarking_ = true;
}

bool FakeBoard7::running() const
{
    std::lock_guard guard(lock_);
    return running_;
}

bool FakeBoard7::paused() const
{
    std::lock_guard guard(lock_);
    return paused_;
}

void FakeBoard7::takeData(const std::vector<uint8_t>& payload)
{
    std::lock_guard guard(lock_);
    if (!firstPacketAt_)
        firstPacketAt_ = commands_.size();
    packets_.push_back(payload.size());
    size_t at = 0;
    while (at + 4 <= payload.size()) {
        const auto code = static_cast<uint16_t>(payload[at] << 8 | payload[at + 1]);
        if (code == 0)
            break;  // the zero padding of a short payload
        const size_t length = payload[at] >= 0xA0 ? 12 : payload[at + 2];
        if (length < 4 || at + length > payload.size())
            break;
        records_.push_back({code, std::vector<uint8_t>(payload.begin() + long(at), payload.begin() + long(at + length))});
        if (code == kLineRecord && holdAtMarking_)
            held_ = true;
        at += length;
    }
    if (held_)
        holdAtMarking_ = false;
    running_ = true;
    pollsLeft_ = pollsUntilDone_;
}

} // namespace kittest
