#include "executor/driver/Executor7.h"

#include "driver/CardUnits.h"
#include "driver/ExecutorModule.h"
#include "driver/UserDataCheck.h"
#include "utils/thread/Thread.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace executor {

namespace {

enum class MemoryCode : uint16_t {
    PreRead = 0xAAD1,
    ReadChunk = 0xAAD2,
    WriteChunk = 0xAAD3,
    AxisVoltage = 0xAACA,
};

constexpr uint16_t kChunkBytes = 32;
constexpr uint32_t kFirstReadPart = 4096;
constexpr uint32_t kSecondPartOffset = 4160;
constexpr int kWriteBusyLimit = 100;
constexpr int kPreReadTries = 3;
constexpr int kReadFailureLimit = 3;
constexpr int kReadEmptyLimit = 100;
constexpr uint32_t kChunkPauseMs = 18;
constexpr uint32_t kBusyPauseMs = 10;

// A record of the given total length with bytes 2-3 zero.
OrvCmd memoryCmd(MemoryCode code, uint16_t totalLength)
{
    OrvCmd cmd(static_cast<uint16_t>(code), false);
    cmd.setDataLength(static_cast<uint16_t>(totalLength - 4), false);
    return cmd;
}

} // namespace

bool Executor7::setEepromData(uint16_t address, const uint8_t* data, uint16_t length)
{
    if (eepromSize < uint32_t(address) + length) {
        logDriverError("EEPROM write range too big");
        return false;
    }
    uint16_t offset = 0;
    int busy = 0;
    bool result = false;
    while (offset < length) {
        const auto n = static_cast<uint16_t>(std::min<int>(kChunkBytes, length - offset));
        OrvCmd cmd = memoryCmd(MemoryCode::WriteChunk, 40);
        cmd.setWord(0, static_cast<uint16_t>(address + offset));
        cmd.setByte(2, static_cast<uint8_t>(n - 1));
        std::memcpy(cmd.data() + 8, data + offset, n);
        std::vector<uint8_t> reply;
        if (!exchangeAccepted(cmd, &reply)) {
            logDriverError("EEPROM write transfer fail");
            result = false;
            break;
        }
        if ((reply[4] & 1u) == 0) {
            offset = static_cast<uint16_t>(offset + n);
            result = true;
        } else {
            result = false;
            if (busy++ > kWriteBusyLimit) {
                logDriverError("EEPROM write fail too many count");
                break;
            }
        }
        utils::Thread::sleep(kChunkPauseMs);
    }
    utils::Logger(utils::LogLevel::Info, kDriverModule, "EEPROM write fail count:%d", busy);
    return result;
}

bool Executor7::preReadEeprom(uint16_t address, uint16_t length)
{
    for (int attempt = 0; attempt < kPreReadTries; ++attempt) {
        OrvCmd cmd = memoryCmd(MemoryCode::PreRead, 12);
        cmd.setWord(0, address);
        cmd.setWord(2, static_cast<uint16_t>(length - 1));
        std::vector<uint8_t> reply;
        if (!exchange(cmd, reply)) {
            logDriverError("EEPROM pre read transfer fail");
            return false;
        }
        if (reply[2] == 0 && (reply[4] & 1u) == 0)
            return true;
        utils::Thread::sleep(kBusyPauseMs);
    }
    logDriverError("EEPROM pre read fail");
    return false;
}

bool Executor7::readEepromChunks(uint8_t* out, uint16_t length)
{
    uint32_t sum = 0;
    int failures = 0, empties = 0;
    bool result = false;
    while (sum < length) {
        OrvCmd cmd = memoryCmd(MemoryCode::ReadChunk, 12);
        std::vector<uint8_t> reply;
        int received = 0;
        if (!exchange(cmd, reply, true, 256, &received) || reply[2] != 0) {
            if (failures++ > kReadFailureLimit) {
                logDriverError("EEPROM read transfer err too many");
                return false;
            }
            utils::Thread::sleep(kChunkPauseMs);
            continue;
        }
        const uint32_t count = reply[4];
        if (count == 0) {
            if (empties++ > kReadEmptyLimit) {
                logDriverError("EEPROM read fail too many");
                return false;
            }
            utils::Thread::sleep(kBusyPauseMs);
            continue;
        }
        if (uint32_t(received) < count + 6 || sum + count > length) {
            logDriverError("EEPROM return data size too max");
            return false;
        }
        std::memcpy(out + sum, reply.data() + 6, count);
        sum += count;
        result = true;
        utils::Thread::sleep(kChunkPauseMs);
    }
    return result;
}

bool Executor7::getEepromData(uint16_t address, uint8_t* out, uint16_t length)
{
    if (eepromSize < uint32_t(address) + length) {
        logDriverError("EEPROM read range too max");
        return false;
    }
    if (!preReadEeprom(address, length))
        return false;
    utils::Thread::sleep(kChunkPauseMs);
    return readEepromChunks(out, length);
}

bool Executor7::readUserData(uint8_t* out, uint32_t length)
{
    const auto base = static_cast<uint16_t>(userDataBase + userarea::kDataOffset);
    const bool ok = length > kFirstReadPart
                        ? getEepromData(base, out, kFirstReadPart) &&
                              getEepromData(static_cast<uint16_t>(userDataBase + kSecondPartOffset), out + kFirstReadPart,
                                            static_cast<uint16_t>(length - kFirstReadPart))
                        : getEepromData(base, out, static_cast<uint16_t>(length));
    if (!ok)
        return false;
    if (userDataCheckOf(out, length) != userDataCrc) {
        logDriverError("EEPROM read data crc fail");
        return false;
    }
    logDriverError("EEPROM read data crc OK");
    return true;
}

bool Executor7::setAxisVoltage(AxisID axis, float v1, float v2, float v3, float v4)
{
    OrvCmd cmd = memoryCmd(MemoryCode::AxisVoltage, 22);
    cmd.setByte(0, static_cast<uint8_t>(axis));
    const float values[4] = {v1, v2, v3, v4};
    for (uint16_t i = 0; i < 4; ++i)
        cmd.setDWord(static_cast<uint16_t>(2 + 4 * i), static_cast<uint32_t>(card::nearest(double(values[i]) * card::kTicksPerMicrosecond)));
    return exchangeAccepted(cmd);
}

} // namespace executor
