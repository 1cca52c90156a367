#pragma once

#include <cstdint>
#include <memory>

namespace transfer {

// One framed packet between host and card in a growable, zero-filled buffer:
//   FE FF | length (16 bits, big-endian) | control | flags | payload | 00 | checksum
// control: sequence in bits 0-3, resend count in bits 4-6, bit 7 set on the command channel.
// flags: 0x10 on a request to all cards; on a reply bits 1-3 carry the card's network error.
// The checksum is the 8-bit sum of the first two and the last two payload bytes only.
class TransferPackage {
public:
    union UnionChar {
        uint8_t value;
    };

    TransferPackage();
    TransferPackage(const TransferPackage& other);
    TransferPackage& operator=(const TransferPackage& other);
    virtual ~TransferPackage() = default;

    virtual bool isHeaderOK() const;
    virtual bool isPackageOK() const;
    virtual bool isChecksumOK() const;
    virtual bool isPackageLenOK() const;
    // Copies within the capacity; neither grows the buffer nor changes the packet length.
    virtual bool setData(const void* source, uint32_t size, uint32_t position);
    // The packet becomes these size bytes, growing the buffer to fit.
    virtual bool setData(const void* source, uint16_t size);
    virtual bool getData(void* destination, uint32_t size, uint32_t position) const;
    virtual bool getData(void* destination, uint32_t size) const;
    // Frames length bytes of source as the payload; enlarge pads it to an even length of at
    // least 12. Bytes 4 and 5 stay 0 for the sender to fill.
    virtual bool init(const void* source, int length, bool enlarge);
    virtual void incCapacity(uint32_t needed);
    virtual void setCapacity(uint32_t capacity);
    virtual uint8_t* getDataPtr() { return buffer_.get(); }
    virtual const uint8_t* getDataPtr() const { return buffer_.get(); }

    uint32_t getCapacity() const { return capacity_; }
    uint16_t getPackageLen() const { return packageLen_; }
    bool checkData(const void* data, uint32_t size, uint32_t position) const;

    bool setHeader(uint16_t header);
    bool setPackageLen(uint32_t length);
    // Only the recorded length, as a receiver sets it after a read.
    bool setPackageLenCore(uint32_t length);
    uint8_t calcCheckSum() const;
    bool setCheckSum();

    UnionChar getSeqReCh() const;
    void setSeqReCh(uint8_t channel, uint8_t sequence, uint8_t resend);
    void setSeqReCh(UnionChar control);
    uint8_t getMsgChannel() const;
    void setMsgChannel(uint8_t channel, uint8_t resend);
    void incrementRetryNum();
    void setBroadCast();
    UnionChar getNetERRKeep() const;
    uint8_t getPara0() const;
    uint8_t getPara1() const;

    // A data-channel acknowledge (enlarge: FA 01 or FA 02; otherwise FB FB or FA FA).
    bool isMsgReceived(bool enlarge) const;
    // The card asks for the packet again (enlarge: FA 03; otherwise FC FC).
    bool isMsgAskResend(bool enlarge) const;

    static constexpr uint32_t kInitialCapacity = 1536;
    static constexpr uint32_t kCapacityStep = 512;

protected:
    virtual void init();

private:
    uint8_t byteAt(uint32_t offset) const;
    void setByteAt(uint32_t offset, uint8_t value);
    bool payloadStartsWith(const uint8_t* code) const;

    uint16_t packageLen_ = 0;
    uint32_t capacity_ = kInitialCapacity;
    std::unique_ptr<uint8_t[]> buffer_;
};

} // namespace transfer
