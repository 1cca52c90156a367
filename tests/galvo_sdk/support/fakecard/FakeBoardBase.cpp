#include "fakecard/FakeBoardBase.h"

#include "fakecard/FakeCardMemory.h"

#include <algorithm>

namespace kittest {

FakeBoardBase::FakeBoardBase() : eeprom_(fakememory::freshEeprom()), flash_(fakememory::kFlashSize, 0) {}

void FakeBoardBase::setStatus(uint16_t code, uint8_t status)
{
    std::lock_guard guard(lock_);
    status_[code] = status;
}

void FakeBoardBase::setStatusSequence(uint16_t code, std::vector<uint8_t> statuses)
{
    std::lock_guard guard(lock_);
    statusSequence_[code] = std::move(statuses);
}

void FakeBoardBase::setNextReadChunk(uint8_t count, size_t replyLength)
{
    std::lock_guard guard(lock_);
    nextChunk_ = std::make_pair(count, replyLength);
}

std::vector<uint8_t> FakeBoardBase::eeprom() const
{
    std::lock_guard guard(lock_);
    return eeprom_;
}

void FakeBoardBase::setEeprom(uint16_t address, const std::vector<uint8_t>& bytes)
{
    std::lock_guard guard(lock_);
    const size_t from = std::min<size_t>(address, eeprom_.size());
    std::copy_n(bytes.begin(), std::min(bytes.size(), eeprom_.size() - from), eeprom_.begin() + long(from));
}

void FakeBoardBase::setFlashBusyPolls(int polls)
{
    std::lock_guard guard(lock_);
    flashBusyPolls_ = polls;
}

std::vector<uint8_t> FakeBoardBase::flash(uint32_t address, size_t count) const
{
    std::lock_guard guard(lock_);
    const size_t from = std::min<size_t>(address, flash_.size());
    const size_t n = std::min(count, flash_.size() - from);
    return {flash_.begin() + long(from), flash_.begin() + long(from + n)};
}

void FakeBoardBase::setOffline(bool on)
{
    std::lock_guard guard(lock_);
    offline_ = on;
}

void FakeBoardBase::setMarkCount(uint16_t count)
{
    std::lock_guard guard(lock_);
    markCount_ = count;
}

std::vector<uint16_t> FakeBoardBase::commands() const
{
    std::lock_guard guard(lock_);
    return commands_;
}

std::vector<std::vector<uint8_t>> FakeBoardBase::commandBytes() const
{
    std::lock_guard guard(lock_);
    return commandBytes_;
}

std::vector<std::chrono::steady_clock::time_point> FakeBoardBase::commandTimes() const
{
    std::lock_guard guard(lock_);
    return commandTimes_;
}

std::vector<FakeBoardBase::Record> FakeBoardBase::records() const
{
    std::lock_guard guard(lock_);
    return records_;
}

std::vector<size_t> FakeBoardBase::packetLengths() const
{
    std::lock_guard guard(lock_);
    return packets_;
}

int FakeBoardBase::statePolls() const
{
    std::lock_guard guard(lock_);
    return statePolls_;
}

void FakeBoardBase::clearLogs()
{
    std::lock_guard guard(lock_);
    clearLogsLocked();
}

void FakeBoardBase::clearLogsLocked()
{
    commands_.clear();
    commandBytes_.clear();
    commandTimes_.clear();
    records_.clear();
    packets_.clear();
    statePolls_ = 0;
}

uint8_t FakeBoardBase::statusOf(uint16_t code)
{
    auto& sequence = statusSequence_[code];
    if (!sequence.empty()) {
        const uint8_t status = sequence.front();
        sequence.erase(sequence.begin());
        return status;
    }
    const auto found = status_.find(code);
    return found == status_.end() ? 0 : found->second;
}

void FakeBoardBase::logCommand(uint16_t code, const std::vector<uint8_t>& payload)
{
    commands_.push_back(code);
    commandBytes_.push_back(payload);
    commandTimes_.push_back(std::chrono::steady_clock::now());
}

} // namespace kittest
