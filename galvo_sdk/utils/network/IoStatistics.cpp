#include "utils/network/IoStatistics.h"

namespace utils {

IoStatistics::IoStatistics() : counters_(std::make_unique<Counters>()) {}

IoStatistics::IoStatistics(const IoStatistics& other) : IoStatistics()
{
    uint64_t sent = 0, received = 0;
    other.getStatistics(sent, received);
    counters_->sent.store(sent);
    counters_->received.store(received);
}

IoStatistics::IoStatistics(IoStatistics&& other) noexcept = default;

IoStatistics& IoStatistics::operator=(const IoStatistics& other)
{
    if (this != &other) {
        uint64_t sent = 0, received = 0;
        other.getStatistics(sent, received);
        if (!counters_)
            counters_ = std::make_unique<Counters>();
        counters_->sent.store(sent);
        counters_->received.store(received);
    }
    return *this;
}

IoStatistics& IoStatistics::operator=(IoStatistics&& other) noexcept
{
    if (this != &other)
        counters_ = std::move(other.counters_);
    return *this;
}

IoStatistics::~IoStatistics() = default;

void IoStatistics::addSendBytesCount(uint64_t bytes)
{
    if (counters_)
        counters_->sent.fetch_add(bytes);
}

void IoStatistics::addRecvBytesCount(uint64_t bytes)
{
    if (counters_)
        counters_->received.fetch_add(bytes);
}

void IoStatistics::getStatistics(uint64_t& sent, uint64_t& received) const
{
    sent = counters_ ? counters_->sent.load() : 0;
    received = counters_ ? counters_->received.load() : 0;
}

void IoStatistics::resetStatistics()
{
    if (counters_) {
        counters_->sent.store(0);
        counters_->received.store(0);
    }
}

void IoStatistics::swap(IoStatistics& other) noexcept
{
    counters_.swap(other.counters_);
}

void swap(IoStatistics& a, IoStatistics& b) noexcept
{
    a.swap(b);
}

} // namespace utils
