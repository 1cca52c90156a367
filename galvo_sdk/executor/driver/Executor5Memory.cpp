#include "executor/driver/Executor5.h"

#include "driver/ExecutorModule.h"
#include "driver/FixedRecord.h"
#include "driver/UserDataCheck.h"
#include "utils/thread/Thread.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace executor {

namespace {

enum class MemoryCode5 : uint16_t {
    PreRead = 0x0181,
    ReadChunk = 0x0182,
    WriteChunk = 0x0183,
};

constexpr uint16_t kChunkBytes5 = 32;
constexpr uint16_t kWriteRecordBytes5 = 38;
constexpr unsigned kWriteDataAt5 = 6;
constexpr unsigned kReadDataAt5 = 4;
constexpr int kWriteBusyLimit5 = 100;
constexpr int kPreReadTries5 = 3;
constexpr int kReadFailureLimit5 = 4;
constexpr int kReadEmptyLimit5 = 101;
constexpr uint32_t kChunkPauseMs5 = 18;
constexpr uint32_t kBusyPauseMs5 = 10;

bool busy5(const std::vector<uint8_t>& reply) { return (reply[2] & 1u) != 0; }

} // namespace

bool Executor5::setEepromData(uint16_t address, const uint8_t* data, uint16_t length)
{
    if (uint32_t(address) + length > eepromSize) {
        logDriverError("EEPROM write range too big");
        return false;
    }
    uint16_t offset = 0;
    int busyCount = 0;
    bool stopped = false;
    while (offset < length && !stopped) {
        const auto n = static_cast<uint16_t>(std::min<int>(kChunkBytes5, length - offset));
        OrvCmd cmd(static_cast<uint16_t>(MemoryCode5::WriteChunk), false);
        cmd.setDataLength(kWriteRecordBytes5 - 4, false);
        fixed::word(cmd, 2, uint32_t(address) + offset);
        fixed::byte(cmd, 4, n - 1u);
        std::memcpy(cmd.data() + kWriteDataAt5, data + offset, n);
        std::vector<uint8_t> reply;
        if (!exchangeNow(cmd, &reply)) {
            logDriverError("EEPROM write transfer fail");
            stopped = true;
        } else if (!busy5(reply)) {
            offset = static_cast<uint16_t>(offset + n);
            utils::Thread::sleep(kChunkPauseMs5);
        } else if (busyCount++ > kWriteBusyLimit5) {
            logDriverError("EEPROM write fail too many count");
            stopped = true;
        } else {
            utils::Thread::sleep(kChunkPauseMs5);
        }
    }
    utils::Logger(utils::LogLevel::Debug, kDriverModule, "EEPROM write try count:%d", busyCount);
    return !stopped;
}

bool Executor5::preReadEeprom(uint16_t address, uint16_t length)
{
    for (int attempt = 0; attempt < kPreReadTries5; ++attempt) {
        OrvCmd cmd(static_cast<uint16_t>(MemoryCode5::PreRead), true);
        fixed::word(cmd, 2, address);
        fixed::word(cmd, 4, length - 1u);
        std::vector<uint8_t> reply;
        if (!exchangeNow(cmd, &reply)) {
            logDriverError("EEPROM pre read transfer fail");
            return false;
        }
        if (!busy5(reply))
            return true;
        utils::Thread::sleep(kBusyPauseMs5);
    }
    logDriverError("EEPROM pre read fail");
    return false;
}

bool Executor5::readEepromChunks(uint8_t* out, uint16_t length)
{
    uint32_t sum = 0;
    int failures = 0, empties = 0;
    while (sum < length) {
        OrvCmd cmd(static_cast<uint16_t>(MemoryCode5::ReadChunk), true);
        std::vector<uint8_t> reply;
        int received = 0;
        if (!exchangeNow(cmd, &reply, true, &received)) {
            if (++failures > kReadFailureLimit5) {
                logDriverError("EEPROM read transfer err too many");
                return false;
            }
            utils::Thread::sleep(kChunkPauseMs5);
            continue;
        }
        const uint32_t count = reply[2];
        if (count == 0) {
            if (++empties > kReadEmptyLimit5) {
                logDriverError("EEPROM read fail too many");
                return false;
            }
            utils::Thread::sleep(kBusyPauseMs5);
            continue;
        }
        if (uint32_t(received) < count + kReadDataAt5) {
            logDriverError("EEPROM return data size too max");
            return false;
        }
        const uint32_t taken = std::min<uint32_t>(count, length - sum);
        std::memcpy(out + sum, reply.data() + kReadDataAt5, taken);
        sum += taken;
        utils::Thread::sleep(kChunkPauseMs5);
    }
    return true;
}

bool Executor5::getEepromData(uint16_t address, uint8_t* out, uint16_t length)
{
    if (uint32_t(address) + length > eepromSize) {
        logDriverError("EEPROM read range too max");
        return false;
    }
    if (!preReadEeprom(address, length))
        return false;
    utils::Thread::sleep(kChunkPauseMs5);
    return length != 0 && readEepromChunks(out, length);
}

// A header without a check value (0) accepts what was read.
bool Executor5::readUserData(uint8_t* out, uint32_t length)
{
    if (length > UINT16_MAX) {
        logDriverError("EEPROM read range too max");
        return false;
    }
    if (!getEepromData(static_cast<uint16_t>(userDataBase + userarea::kDataOffset), out, static_cast<uint16_t>(length)))
        return false;
    if (userDataCrc != 0 && userDataCheckOf(out, length) != userDataCrc) {
        logDriverError("EEPROM read data crc fail");
        return false;
    }
    logDriverError("EEPROM read data crc OK");
    return true;
}

} // namespace executor
