#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <typeinfo>

namespace utils {

// The failure of reading a text as a value of another type.
class BadCast : public std::bad_cast {
public:
    const char* what() const noexcept override { return "bad cast"; }
};

// Gives an object a random identifier (version 4, variant 1), drawn from the system's
// cryptographic generator when first needed, as 36 characters of lower-case hexadecimal digits
// with hyphens. A copy draws its own; a move takes the other's over.
class Uuid {
public:
    Uuid();
    Uuid(const Uuid&);
    Uuid(Uuid&& other) noexcept;
    Uuid& operator=(const Uuid&);  // keeps its own identifier
    Uuid& operator=(Uuid&& other) noexcept;
    virtual ~Uuid();

    std::string uuid() const;
    void swap(Uuid& other) noexcept;

protected:
    // Takes the value of a text in the 36-character form, digits in either case; any other text
    // raises BadCast and leaves the identifier as it was.
    void assignUUID(const std::string& text);

private:
    using Bytes = std::array<uint8_t, 16>;
    const Bytes& bytes() const;
    mutable std::unique_ptr<Bytes> bytes_;
};

} // namespace utils
