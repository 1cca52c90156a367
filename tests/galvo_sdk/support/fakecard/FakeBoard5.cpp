#include "fakecard/FakeBoard5.h"

#include "fakecard/FakeCardMemory.h"

#include <algorithm>

namespace kittest {

namespace {

using namespace fakememory;

constexpr size_t kRecordBytes = 12;
constexpr size_t kPageDataAt = 12;


} // namespace

bool FakeBoard5::isControl(const std::vector<uint8_t>& payload)
{
    return payload.size() >= 2 && (payload[0] == 0x01 || payload[0] == 0x16 || payload[0] == 0xF0);
}

void FakeBoard5::setFpgaVersion(uint8_t a, uint8_t b, uint8_t c, uint8_t d)
{
    std::lock_guard guard(lock_);
    version_[0] = a, version_[1] = b, version_[2] = c, version_[3] = d;
}

void FakeBoard5::setModeWords(std::vector<uint16_t> words)
{
    std::lock_guard guard(lock_);
    modeWords_ = std::move(words);
    modeReads_ = 0;
}

void FakeBoard5::setSilent(uint16_t code, int count, int after)
{
    std::lock_guard guard(lock_);
    silent_[code] = {after, count};
}

void FakeBoard5::setRun(int pollsUntilDone, uint8_t runningState, uint8_t doneState)
{
    std::lock_guard guard(lock_);
    pollsUntilDone_ = pollsUntilDone;
    runningState_ = runningState;
    doneState_ = doneState;
}

void FakeBoard5::setFreeCache(std::vector<uint8_t> perPoll)
{
    std::lock_guard guard(lock_);
    freeCache_ = std::move(perPoll);
    freeReads_ = 0;
}

void FakeBoard5::setInPorts(uint8_t bits)
{
    std::lock_guard guard(lock_);
    inPorts_ = bits;
}

void FakeBoard5::setOutPorts(uint16_t bits)
{
    std::lock_guard guard(lock_);
    outPorts_ = bits;
}

void FakeBoard5::setAxisBits(uint8_t bits)
{
    std::lock_guard guard(lock_);
    axisBits_ = bits;
}

void FakeBoard5::setResetCountUnknown(bool on)
{
    std::lock_guard guard(lock_);
    countUnknown_ = on;
}

void FakeBoard5::setAxisReply(uint16_t code, AxisReply reply)
{
    std::lock_guard guard(lock_);
    axes_[code] = reply;
}

void FakeBoard5::setExtReply(std::vector<uint8_t> fromByte2)
{
    std::lock_guard guard(lock_);
    ext_ = std::move(fromByte2);
}

bool FakeBoard5::takeSilent(uint16_t code)
{
    auto found = silent_.find(code);
    if (found == silent_.end())
        return false;
    auto& [answered, unanswered] = found->second;
    if (answered > 0) {
        --answered;
        return false;
    }
    if (unanswered <= 0)
        return false;
    --unanswered;
    return true;
}

// Each poll moves running work one step on and counts down a busy flash.
void FakeBoard5::stateReply(std::vector<uint8_t>& r)
{
    ++statePolls_;
    if (running_ && --pollsLeft_ <= 0)
        running_ = false;
    r[2] = static_cast<uint8_t>((running_ ? runningState_ : doneState_) | (flashBusyLeft_ > 0 ? 0x40 : 0) |
                                (offline_ ? 0x80 : 0));
    if (flashBusyLeft_ > 0)
        --flashBusyLeft_;
    r[5] = inPorts_;
    r[6] = freeCache_[std::min(freeReads_++, freeCache_.size() - 1)];
    r[8] = axisBits_;
    putBigEndian(r, 9, markCount_, 2);
}

// Write chunks store up to 32 bytes; the pre-read names a range whose chunks the reads answer.
void FakeBoard5::answerMemory(uint16_t code, const std::vector<uint8_t>& payload, std::vector<uint8_t>& r)
{
    const uint32_t address = bigEndianAt(payload, 2, 2);
    if (code == 0x0183) {
        const size_t n = payload.size() > 4 ? size_t(payload[4]) + 1 : 0;
        if ((r[2] & 1u) == 0 && payload.size() >= 6 + n && address + n <= eeprom_.size())
            std::copy_n(payload.begin() + 6, n, eeprom_.begin() + long(address));
    } else if (code == 0x0181) {
        if ((r[2] & 1u) == 0) {
            readAt_ = std::min<uint32_t>(address, uint32_t(eeprom_.size()));
            readLeft_ = std::min<uint32_t>(bigEndianAt(payload, 4, 2) + 1, uint32_t(eeprom_.size()) - readAt_);
        }
    } else if (nextChunk_) {
        r.resize(std::max<size_t>(nextChunk_->second, 3), 0);
        r[2] = nextChunk_->first;
        nextChunk_.reset();
    } else {
        const auto n = static_cast<uint8_t>(std::min<uint32_t>(kEepromChunk, readLeft_));
        r.resize(std::max<size_t>(kRecordBytes, n + 4u), 0);
        r[2] = n;
        std::copy_n(eeprom_.begin() + readAt_, n, r.begin() + 4);
        readAt_ += n;
        readLeft_ -= n;
    }
}

// Erase a sector (order 0x20 and a 24-bit address) or program pages (order 0x02, data from byte 12).
void FakeBoard5::answerFlash(uint16_t code, const std::vector<uint8_t>& payload)
{
    const size_t at = bigEndianAt(payload, 3, 3);
    if (code == 0x0115 && payload.size() > 2 && payload[2] == 0x20 && at % kFlashSector == 0 && at + kFlashSector <= flash_.size())
        std::fill_n(flash_.begin() + long(at), kFlashSector, 0xFF);
    if (code == 0x0113 && payload.size() > 2 && payload[2] == 0x02 && payload.size() >= kPageDataAt + kFlashPage &&
        at + payload.size() - kPageDataAt <= flash_.size())
        std::copy(payload.begin() + long(kPageDataAt), payload.end(), flash_.begin() + long(at));
    flashBusyLeft_ = flashBusyPolls_;
}

std::vector<uint8_t> FakeBoard5::answerCommand(const std::vector<uint8_t>& payload)
{
    if (payload.size() < 2)
        return {};
    std::lock_guard guard(lock_);
    const auto code = static_cast<uint16_t>(payload[0] << 8 | payload[1]);
    logCommand(code, payload);
    if (takeSilent(code))
        return {};
    std::vector<uint8_t> r(kRecordBytes, 0);
    r[2] = statusOf(code);
    switch (code) {
    case 0x0101: stateReply(r); break;
    case 0x0103: std::copy_n(ext_.begin(), std::min(ext_.size(), kRecordBytes - 2), r.begin() + 2); break;
    case 0x0104:
    case 0x0107: break;
    case 0x0105: running_ = false; break;
    case 0x010D:
        if (countUnknown_)
            r[2] = r[3] = 0xFF;
        else
            markCount_ = 0;
        break;
    case 0x0110: std::copy_n(version_, 4, r.begin() + 2); break;
    case 0x0111:
        if (payload.size() > 5 && payload[2] < 16)
            outPorts_ = static_cast<uint16_t>(payload[5] ? outPorts_ | (1u << payload[2]) : outPorts_ & ~(1u << payload[2]));
        break;
    case 0x0112: putBigEndian(r, 2, outPorts_, 2); break;
    case 0x0113:
    case 0x0115: answerFlash(code, payload); break;
    case 0x0118: offline_ = payload.size() > 2 && payload[2] == 1; break;
    case 0x0140: putBigEndian(r, 10, modeWords_[std::min(modeReads_++, modeWords_.size() - 1)], 2); break;
    case 0x0181:
    case 0x0182:
    case 0x0183: answerMemory(code, payload, r); break;
    case 0x1667:
    case 0x1668: {
        const AxisReply a = axes_[code];
        r[2] = a.status;
        r[3] = a.flags;
        putBigEndian(r, 4, a.first, 4);
        putBigEndian(r, 8, a.second, 4);
        break;
    }
    default: break;
    }
    r[0] = payload[0];
    r[1] = payload[1];
    return r;
}

void FakeBoard5::takeData(const std::vector<uint8_t>& payload)
{
    std::lock_guard guard(lock_);
    packets_.push_back(payload.size());
    for (size_t at = 0; at + kRecordBytes <= payload.size(); at += kRecordBytes) {
        const auto code = static_cast<uint16_t>(payload[at] << 8 | payload[at + 1]);
        if (code == 0)
            break;  // the zero padding of a short payload
        records_.push_back({code, std::vector<uint8_t>(payload.begin() + long(at), payload.begin() + long(at + kRecordBytes))});
    }
    running_ = true;
    pollsLeft_ = pollsUntilDone_;
}

} // namespace kittest
