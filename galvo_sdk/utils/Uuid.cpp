#include "utils/Uuid.h"

#include "string/HexDigit.h"

#include <boost/uuid/random_generator.hpp>
#include <boost/uuid/uuid.hpp>

#include <algorithm>

namespace utils {

namespace {

constexpr size_t kTextLength = 36;

bool hyphenAt(size_t i)
{
    return i == 8 || i == 13 || i == 18 || i == 23;
}

} // namespace

Uuid::Uuid() = default;
Uuid::Uuid(const Uuid&) {}
Uuid::Uuid(Uuid&& other) noexcept = default;

Uuid& Uuid::operator=(const Uuid&)
{
    return *this;
}

Uuid& Uuid::operator=(Uuid&& other) noexcept = default;
Uuid::~Uuid() = default;

const Uuid::Bytes& Uuid::bytes() const
{
    if (!bytes_) {
        const boost::uuids::uuid drawn = boost::uuids::random_generator()();
        auto value = std::make_unique<Bytes>();
        std::copy(drawn.begin(), drawn.end(), value->begin());
        (*value)[6] = static_cast<uint8_t>(((*value)[6] & 0x0F) | 0x40);  // version 4
        (*value)[8] = static_cast<uint8_t>(((*value)[8] & 0x3F) | 0x80);  // variant 1
        bytes_ = std::move(value);
    }
    return *bytes_;
}

std::string Uuid::uuid() const
{
    static constexpr char kDigits[] = "0123456789abcdef";
    const Bytes& value = bytes();
    std::string text;
    text.reserve(kTextLength);
    for (size_t i = 0; i < value.size(); ++i) {
        if (i == 4 || i == 6 || i == 8 || i == 10)
            text += '-';
        text += kDigits[value[i] >> 4];
        text += kDigits[value[i] & 0x0F];
    }
    return text;
}

void Uuid::swap(Uuid& other) noexcept
{
    bytes_.swap(other.bytes_);
}

void Uuid::assignUUID(const std::string& text)
{
    bytes();
    if (text.size() != kTextLength)
        throw BadCast();
    Bytes parsed{};
    size_t digit = 0;
    for (size_t i = 0; i < kTextLength; ++i) {
        if (hyphenAt(i)) {
            if (text[i] != '-')
                throw BadCast();
            continue;
        }
        const int value = _impl::hexDigitValue(text[i]);
        if (value < 0)
            throw BadCast();
        parsed[digit / 2] = static_cast<uint8_t>(parsed[digit / 2] | (digit % 2 ? value : value << 4));
        ++digit;
    }
    *bytes_ = parsed;
}

} // namespace utils
