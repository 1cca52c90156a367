#pragma once

#include <cstdint>
#include <vector>

namespace executor {

// One board command as the card reads it: the code and its parameters, every value big-endian
// whatever the host. The fixed form is always 12 bytes (code and five words); the variable form
// is the code, its total length, the channel byte and a payload. Setters never grow the record:
// a value that does not fit is dropped.
class OrvCmd {
public:
    OrvCmd(uint16_t code, bool fixedForm);
    virtual ~OrvCmd() = default;

    uint16_t code() const { return code_; }
    uint16_t length() const { return static_cast<uint16_t>(data_.size()); }
    const uint8_t* data() const { return data_.data(); }
    uint8_t* data() { return data_.data(); }
    bool isFixedForm() const { return fixedForm_; }
    uint8_t channel() const { return channel_; }
    // Takes effect at the next setDataLength with the header written.
    void setChannel(uint8_t channel) { channel_ = channel; }

    // A fresh zero payload of n bytes (everything written before is lost).
    void setDataLength(uint16_t n, bool writeHeader = true);

    // Word k sits at record bytes 2k and 2k+1.
    void setWord1(uint16_t value) { setWordAt(2, value); }
    void setWord2(uint16_t value) { setWordAt(4, value); }
    void setWord3(uint16_t value) { setWordAt(6, value); }
    void setWord4(uint16_t value) { setWordAt(8, value); }
    void setWord5(uint16_t value) { setWordAt(10, value); }
    // Offsets from here on count payload bytes (record byte offset + 4).
    void setByte(uint16_t offset, uint8_t value);
    void setBit(uint16_t offset, uint8_t bit, bool on);
    void setWord(uint16_t offset, uint16_t value) { setWordAt(offset + 4u, value); }
    void setInt24(uint16_t offset, uint32_t value);
    void setDWord(uint16_t offset, uint32_t value);
    // The few values the card reads low byte first (port masks, offline command values).
    void setDWordLowFirst(uint16_t offset, uint32_t value);
    // count host-order bytes stored big-endian (reversed on a little-endian host) unless keepOrder.
    void setValue(uint16_t offset, const void* source, uint16_t count, bool keepOrder);

    // Readers of a card reply: position p is reply byte p + 2.
    static uint8_t getByte(const uint8_t* reply, int p) { return reply[p + 2]; }
    static uint16_t getWord(const uint8_t* reply, int p);
    static uint32_t getDWord(const uint8_t* reply, int p);
    static bool getBit(const uint8_t* reply, int p, uint8_t bit) { return (reply[p + 2] >> bit) & 1u; }

private:
    void setWordAt(unsigned recordOffset, uint16_t value);
    void writeCode();
    void putBigEndian(unsigned recordOffset, uint32_t value, unsigned bytes);

    uint16_t code_;
    uint8_t channel_ = 0;
    std::vector<uint8_t> data_;
    bool hostBigEndian_;
    bool fixedForm_;
};

} // namespace executor
