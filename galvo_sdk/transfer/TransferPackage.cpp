#include "transfer/TransferPackage.h"

#include "TransferModule.h"
#include "utils/log/Logger.h"

#include <algorithm>
#include <cstring>

namespace transfer {
namespace {

constexpr uint32_t kHeaderSize = 6;
constexpr uint32_t kFrameSize = 8;
constexpr uint32_t kShortestAcknowledge = 20;

// Acknowledge patterns; only their first two bytes are compared.
constexpr uint8_t kEnlargeReceived1[12] = {0xFA, 0x01};
constexpr uint8_t kEnlargeReceived2[12] = {0xFA, 0x02};
constexpr uint8_t kEnlargeResend[12] = {0xFA, 0x03};
constexpr uint8_t kPlainReceivedFA[12] = {0xFA, 0xFA, 0xFA, 0xFA, 0xFA, 0xFA, 0xFA, 0xFA, 0xFA, 0xFA, 0xFA, 0xFA};
constexpr uint8_t kPlainReceivedFB[12] = {0xFB, 0xFB, 0xFB, 0xFB, 0xFB, 0xFB, 0xFB, 0xFB, 0xFB, 0xFB, 0xFB, 0xFB};
constexpr uint8_t kPlainResend[12] = {0xFC, 0xFC, 0xFC, 0xFC, 0xFC, 0xFC, 0xFC, 0xFC, 0xFC, 0xFC, 0xFC, 0xFC};

} // namespace

TransferPackage::TransferPackage() : buffer_(std::make_unique<uint8_t[]>(kInitialCapacity)) {}

TransferPackage::TransferPackage(const TransferPackage& other)
    : packageLen_(other.packageLen_), capacity_(other.capacity_), buffer_(std::make_unique<uint8_t[]>(other.capacity_))
{
    std::memcpy(buffer_.get(), other.buffer_.get(), capacity_);
}

TransferPackage& TransferPackage::operator=(const TransferPackage& other)
{
    if (this != &other) {
        auto copy = std::make_unique<uint8_t[]>(other.capacity_);
        std::memcpy(copy.get(), other.buffer_.get(), other.capacity_);
        buffer_ = std::move(copy);
        capacity_ = other.capacity_;
        packageLen_ = other.packageLen_;
    }
    return *this;
}

bool TransferPackage::getData(void* destination, uint32_t size, uint32_t position) const
{
    if (!destination)
        return false;
    if (position < capacity_)
        std::memcpy(destination, buffer_.get() + position, std::min(size, capacity_ - position));
    return true;
}

bool TransferPackage::getData(void* destination, uint32_t size) const { return getData(destination, size, 0); }

bool TransferPackage::setData(const void* source, uint32_t size, uint32_t position)
{
    if (!source) {
        utils::Logger(utils::LogLevel::Error, kModule, "TransferPackage setData failed datasize=%u", size);
        return false;
    }
    if (position < capacity_)
        std::memcpy(buffer_.get() + position, source, std::min(size, capacity_ - position));
    return true;
}

bool TransferPackage::setData(const void* source, uint16_t size)
{
    packageLen_ = size;
    incCapacity(size);
    return setData(source, size, 0);
}

bool TransferPackage::checkData(const void* data, uint32_t size, uint32_t position) const
{
    return data && size != 0 && uint64_t(position) + size <= capacity_ &&
           std::memcmp(buffer_.get() + position, data, size) == 0;
}

void TransferPackage::incCapacity(uint32_t needed)
{
    if (capacity_ >= needed)
        return;
    const uint32_t steps = (needed - capacity_ + kCapacityStep - 1) / kCapacityStep;
    setCapacity(capacity_ + steps * kCapacityStep);
}

void TransferPackage::setCapacity(uint32_t capacity)
{
    if (capacity_ >= capacity)
        return;
    auto grown = std::make_unique<uint8_t[]>(capacity);
    std::memcpy(grown.get(), buffer_.get(), capacity_);
    buffer_ = std::move(grown);
    capacity_ = capacity;
}

void TransferPackage::init()
{
    std::memset(buffer_.get(), 0, capacity_);
    packageLen_ = 0;
    setHeader(0xFFFE);
}

bool TransferPackage::setHeader(uint16_t header)
{
    // Host order: FE FF on a little-endian host.
    return setData(&header, uint16_t(sizeof header)) && header == 0xFFFE;
}

bool TransferPackage::init(const void* source, int length, bool enlarge)
{
    init();
    if (!source || length <= 0)
        return false;
    uint32_t payload = static_cast<uint32_t>(length);
    if (enlarge)
        payload = std::max<uint32_t>(payload + (payload & 1), 12);
    if (!setPackageLen(payload + kFrameSize))
        return false;
    const bool copied = setData(source, static_cast<uint32_t>(length), kHeaderSize);
    setCheckSum();
    return copied;
}

bool TransferPackage::setPackageLen(uint32_t length)
{
    if (length <= kFrameSize)
        return false;
    if (length > 0xFFFF) {
        utils::Logger(utils::LogLevel::Error, kModule, "setPackageLen failed usLen=%u", length);
        return false;
    }
    packageLen_ = static_cast<uint16_t>(length);
    incCapacity(length);
    const uint8_t bigEndian[2] = {static_cast<uint8_t>(length >> 8), static_cast<uint8_t>(length)};
    return setData(bigEndian, 2, 2);
}

bool TransferPackage::setPackageLenCore(uint32_t length)
{
    if (length > 0xFFFF) {
        utils::Logger(utils::LogLevel::Error, kModule, "setPackageLenCore failed usLen=%u", length);
        return false;
    }
    packageLen_ = static_cast<uint16_t>(length);
    return true;
}

uint8_t TransferPackage::byteAt(uint32_t offset) const { return offset < capacity_ ? buffer_[offset] : 0; }

void TransferPackage::setByteAt(uint32_t offset, uint8_t value) { setData(&value, 1, offset); }

uint8_t TransferPackage::calcCheckSum() const
{
    const uint32_t end = packageLen_;
    if (end < 4)
        return 0;
    return static_cast<uint8_t>(byteAt(6) + byteAt(7) + byteAt(end - 4) + byteAt(end - 3));
}

bool TransferPackage::setCheckSum()
{
    if (!isPackageLenOK() || !isHeaderOK())
        return false;
    setByteAt(packageLen_ - 1u, calcCheckSum());
    return true;
}

bool TransferPackage::isHeaderOK() const { return byteAt(0) == 0xFE && byteAt(1) == 0xFF; }

bool TransferPackage::isPackageLenOK() const
{
    return packageLen_ > kFrameSize && ((byteAt(2) << 8) | byteAt(3)) == packageLen_;
}

bool TransferPackage::isChecksumOK() const { return packageLen_ >= 1 && calcCheckSum() == byteAt(packageLen_ - 1u); }

bool TransferPackage::isPackageOK() const
{
    const char* failed = !isPackageLenOK() ? "TransferPackage isPackageLenOK fail"
                         : !isHeaderOK()   ? "TransferPackage isHeaderOK fail"
                         : !isChecksumOK() ? "TransferPackage isChecksumOK fail"
                                           : nullptr;
    if (failed)
        utils::Logger(utils::LogLevel::Error, kModule, "%s", failed);
    return !failed;
}

TransferPackage::UnionChar TransferPackage::getSeqReCh() const { return {byteAt(4)}; }

void TransferPackage::setSeqReCh(uint8_t channel, uint8_t sequence, uint8_t resend)
{
    setByteAt(4, static_cast<uint8_t>((channel & 1) << 7 | (resend & 7) << 4 | (sequence & 0x0F)));
}

void TransferPackage::setSeqReCh(UnionChar control) { setByteAt(4, control.value); }

uint8_t TransferPackage::getMsgChannel() const { return byteAt(4) >> 7; }

void TransferPackage::setMsgChannel(uint8_t channel, uint8_t resend)
{
    setByteAt(4, static_cast<uint8_t>((channel & 1) << 7 | (resend & 7) << 4 | (byteAt(4) & 0x0F)));
}

void TransferPackage::incrementRetryNum()
{
    const uint8_t control = byteAt(4);
    setByteAt(4, static_cast<uint8_t>((control & 0x8F) | ((((control >> 4) & 7) + 1) & 7) << 4));
}

void TransferPackage::setBroadCast() { setByteAt(5, byteAt(5) | 0x10); }

TransferPackage::UnionChar TransferPackage::getNetERRKeep() const { return {byteAt(5)}; }

uint8_t TransferPackage::getPara0() const { return byteAt(8); }
uint8_t TransferPackage::getPara1() const { return byteAt(9); }

bool TransferPackage::payloadStartsWith(const uint8_t* code) const
{
    return byteAt(6) == code[0] && byteAt(7) == code[1];
}

bool TransferPackage::isMsgReceived(bool enlarge) const
{
    if (packageLen_ < kShortestAcknowledge) {
        utils::Logger(utils::LogLevel::Error, kModule, "isMsgReceived check package size failed: need size=%d recv size=%d",
                      12, int(packageLen_) - 8);
        return false;
    }
    if (enlarge)
        return payloadStartsWith(kEnlargeReceived1) || payloadStartsWith(kEnlargeReceived2);
    return payloadStartsWith(kPlainReceivedFB) || payloadStartsWith(kPlainReceivedFA);
}

bool TransferPackage::isMsgAskResend(bool enlarge) const
{
    return packageLen_ >= kShortestAcknowledge && payloadStartsWith(enlarge ? kEnlargeResend : kPlainResend);
}

} // namespace transfer
