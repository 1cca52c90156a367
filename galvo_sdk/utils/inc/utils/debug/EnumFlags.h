#pragma once

#include <cstdint>
#include <type_traits>

namespace utils {

// A set of the values of an enumeration whose values are single bits, held in one byte.
template <typename Enum>
class EnumFlags {
public:
    constexpr EnumFlags() = default;
    constexpr EnumFlags(Enum value) : bits_(static_cast<uint8_t>(value)) {}
    constexpr static EnumFlags fromBits(uint8_t bits)
    {
        EnumFlags flags;
        flags.bits_ = bits;
        return flags;
    }

    constexpr bool test(Enum value) const { return (bits_ & static_cast<uint8_t>(value)) != 0; }
    constexpr bool empty() const { return bits_ == 0; }
    constexpr uint8_t bits() const { return bits_; }

    constexpr EnumFlags operator|(EnumFlags other) const { return fromBits(bits_ | other.bits_); }
    constexpr EnumFlags& operator|=(EnumFlags other)
    {
        bits_ |= other.bits_;
        return *this;
    }
    constexpr bool operator==(const EnumFlags&) const = default;

private:
    uint8_t bits_ = 0;
};

template <typename Enum>
    requires std::is_enum_v<Enum>
constexpr EnumFlags<Enum> operator|(Enum a, Enum b)
{
    return EnumFlags<Enum>(a) | EnumFlags<Enum>(b);
}

} // namespace utils
