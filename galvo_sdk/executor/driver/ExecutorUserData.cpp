#include "executor/driver/Executor.h"

#include "driver/ExecutorModule.h"
#include "driver/UserDataCheck.h"

namespace executor {

namespace {

constexpr uint16_t kLayoutBytes = 32;  // the layout record at address 0

uint32_t bigEndianWord(const uint8_t* bytes)
{
    return uint32_t(bytes[0]) << 24 | uint32_t(bytes[1]) << 16 | uint32_t(bytes[2]) << 8 | bytes[3];
}

void putBigEndianWord(uint8_t* bytes, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        bytes[i] = static_cast<uint8_t>(value >> (8 * (3 - i)));
}

} // namespace

// The layout record names the user area's base and the EEPROM's last address.
bool Executor::getUserRamInfo(uint32_t& dataAddress, uint32_t& lastAddress)
{
    uint8_t layout[kLayoutBytes] = {};
    if (!getEepromData(0, layout, kLayoutBytes))
        return false;
    userDataBase = bigEndianWord(layout);
    dataAddress = userDataBase + userarea::kDataOffset;
    lastAddress = bigEndianWord(layout + 4);
    eepromSize = lastAddress + 1;
    return true;
}

bool Executor::getUserDataSize(uint32_t& length)
{
    uint8_t header[userarea::kHeaderBytes] = {};
    if (!getEepromData(static_cast<uint16_t>(userDataBase + userarea::kHeaderOffset), header, userarea::kHeaderBytes))
        return false;
    userDataSize = length = bigEndianWord(header);
    userDataCrc = bigEndianWord(header + 4);
    return true;
}

bool Executor::setEepromDataSize(uint32_t length, uint32_t crc)
{
    uint8_t header[userarea::kHeaderBytes] = {};
    putBigEndianWord(header, length);
    putBigEndianWord(header + 4, crc);
    return setEepromData(static_cast<uint16_t>(userDataBase + userarea::kHeaderOffset), header, userarea::kHeaderBytes);
}

bool Executor::writeUserData(const uint8_t* data, uint32_t length)
{
    // The EEPROM is addressed in 16 bits: longer data could only be written cut short.
    if (length > UINT16_MAX) {
        logDriverError("EEPROM write range too big");
        return false;
    }
    if (!setEepromData(static_cast<uint16_t>(userDataBase + userarea::kDataOffset), data, static_cast<uint16_t>(length)))
        return false;
    return setEepromDataSize(length, userDataCheckOf(data, length));
}

} // namespace executor
