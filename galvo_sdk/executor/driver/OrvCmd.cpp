#include "executor/driver/OrvCmd.h"

#include "utils/network/SocketAddr.h"

#include <cstring>

namespace executor {

OrvCmd::OrvCmd(uint16_t code, bool fixedForm)
    : code_(code), data_(fixedForm ? 12u : 4u, 0), hostBigEndian_(utils::isBigEndian()), fixedForm_(fixedForm)
{
    writeCode();
    if (!fixedForm) {
        data_[2] = 4;
        data_[3] = channel_;
    }
}

void OrvCmd::writeCode()
{
    const uint16_t wire = hostBigEndian_ ? code_ : utils::ut_htons(code_);
    std::memcpy(data_.data(), &wire, 2);
}

void OrvCmd::setDataLength(uint16_t n, bool writeHeader)
{
    data_.assign(size_t(n) + 4u, 0);
    writeCode();
    if (writeHeader) {
        data_[2] = static_cast<uint8_t>(data_.size());
        data_[3] = channel_;
    }
}

void OrvCmd::putBigEndian(unsigned recordOffset, uint32_t value, unsigned bytes)
{
    if (data_.size() < recordOffset + bytes)
        return;
    for (unsigned i = 0; i < bytes; ++i)
        data_[recordOffset + i] = static_cast<uint8_t>(value >> (8 * (bytes - 1 - i)));
}

void OrvCmd::setWordAt(unsigned recordOffset, uint16_t value) { putBigEndian(recordOffset, value, 2); }

void OrvCmd::setByte(uint16_t offset, uint8_t value) { putBigEndian(offset + 4u, value, 1); }

void OrvCmd::setBit(uint16_t offset, uint8_t bit, bool on)
{
    if (data_.size() < offset + 5u)
        return;
    const auto mask = static_cast<uint8_t>(1u << bit);
    data_[offset + 4u] = on ? (data_[offset + 4u] | mask) : (data_[offset + 4u] & ~mask);
}

void OrvCmd::setInt24(uint16_t offset, uint32_t value) { putBigEndian(offset + 4u, value & 0xFFFFFFu, 3); }

void OrvCmd::setDWord(uint16_t offset, uint32_t value) { putBigEndian(offset + 4u, value, 4); }

void OrvCmd::setDWordLowFirst(uint16_t offset, uint32_t value)
{
    if (data_.size() < offset + 8u)
        return;
    for (unsigned i = 0; i < 4; ++i)
        data_[offset + 4u + i] = static_cast<uint8_t>(value >> (8 * i));
}

void OrvCmd::setValue(uint16_t offset, const void* source, uint16_t count, bool keepOrder)
{
    if (data_.size() < size_t(offset) + count + 4u)
        return;
    const auto* bytes = static_cast<const uint8_t*>(source);
    for (uint16_t i = 0; i < count; ++i)
        data_[offset + 4u + i] = (hostBigEndian_ || keepOrder) ? bytes[i] : bytes[count - 1 - i];
}

uint16_t OrvCmd::getWord(const uint8_t* reply, int p)
{
    return static_cast<uint16_t>(reply[p + 2] << 8 | reply[p + 3]);
}

uint32_t OrvCmd::getDWord(const uint8_t* reply, int p)
{
    return uint32_t(reply[p + 2]) << 24 | uint32_t(reply[p + 3]) << 16 | uint32_t(reply[p + 4]) << 8 | reply[p + 5];
}

} // namespace executor
