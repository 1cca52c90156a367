#include "executor/driver/Executor5.h"

#include "driver/ExecutorModule.h"
#include "driver/FixedRecord.h"
#include "driver/FlashGeometry.h"
#include "driver/GridTable.h"

#include <cstring>

namespace executor {

namespace {

using flash::kPageBytes;
using flash::kSectorBytes;

enum class OfflineCode5 : uint16_t {
    WritePage = 0x0113,
    EraseSector = 0x0115,
    DocTable01 = 0x0260,
    DocTable67 = 0x0263,
    GridOn = 0x0410,
    GridCoeff = 0x0411,
    Block = 0x2F91,
    SramBack = 0x2F92,
};

constexpr uint32_t kOfflineRamBytes5 = 1048576;
constexpr size_t kDocEntries5 = 8;
constexpr uint32_t kLastPage5 = 0x7FFF00;
constexpr uint32_t kLastSector5 = 0x7FF000;
constexpr uint8_t kEraseOrder5 = 0x20;    // the flash's sector erase
constexpr uint8_t kProgramOrder5 = 0x02;  // the flash's page program
constexpr unsigned kPageDataAt5 = 12;
constexpr uint32_t kPageCacheNeed5 = 65536;
constexpr uint32_t kSmallRecordBytes5 = 12;
constexpr uint32_t kLargeRecordBytes5 = 16;

uint16_t offlineCode5(OfflineCode5 c) { return static_cast<uint16_t>(c); }

// Entries e and f of one document-table record; addresses go in 16-bit units.
void putDocPair5(OrvCmd& cmd, uint32_t addressE, uint32_t addressF)
{
    fixed::int24(cmd, 3, addressE / 2);
    fixed::int24(cmd, 7, addressF / 2);
}

} // namespace

bool Executor5::getOfflineRamSize(uint32_t& size)
{
    size = kOfflineRamBytes5;
    return true;
}

void Executor5::sendOfflineParam(std::vector<OfflineParam> entries)
{
    entries.resize(kDocEntries5);
    for (size_t r = 0; r < kDocEntries5 / 2; ++r) {
        const OfflineParam& e = entries[2 * r];
        const OfflineParam& f = entries[2 * r + 1];
        auto cmd = fixed::make(static_cast<uint16_t>(offlineCode5(OfflineCode5::DocTable01) + r));
        fixed::byte(*cmd, 2, e.docValue);
        fixed::byte(*cmd, 6, f.docValue);
        putDocPair5(*cmd, e.docAddress, f.docAddress);
        queue(std::move(cmd));
    }
    uint32_t size = 0;
    getOfflineCmdSize(size);
    offlineSramOffset = size;
}

void Executor5::modifyOfflineAddr(OrvCmd* cmd, std::vector<uint32_t> table)
{
    if (!cmd || table.size() != kDocEntries5 || cmd->code() < offlineCode5(OfflineCode5::DocTable01) ||
        cmd->code() > offlineCode5(OfflineCode5::DocTable67))
        return;
    const size_t r = cmd->code() - offlineCode5(OfflineCode5::DocTable01);
    putDocPair5(*cmd, table[2 * r], table[2 * r + 1]);
}

void Executor5::sendOfflineBlock(uint16_t a, uint32_t b, bool flag)
{
    auto cmd = fixed::make(offlineCode5(OfflineCode5::Block));
    fixed::word(*cmd, 2, a);
    fixed::byte(*cmd, 4, b);
    fixed::byte(*cmd, 5, flag ? 1 : 0);
    queue(std::move(cmd));
}

void Executor5::sendSramBack()
{
    auto cmd = fixed::make(offlineCode5(OfflineCode5::SramBack));
    fixed::int24(*cmd, 3, offlineSramOffset / 2);
    queue(std::move(cmd));
}

bool Executor5::setOfflineClearFile(uint32_t address)
{
    if (address % kSectorBytes != 0 || address > kLastSector5)
        return false;
    OrvCmd cmd(offlineCode5(OfflineCode5::EraseSector), true);
    fixed::byte(cmd, 2, kEraseOrder5);
    fixed::int24(cmd, 3, address);
    return exchangeNow(cmd);
}

bool Executor5::setOfflineWriteOnePage(uint16_t, uint16_t, uint32_t address, const uint8_t* data, uint16_t length)
{
    if (address % kPageBytes != 0 || length % kPageBytes != 0 || address > kLastPage5 || (length != 0 && !data))
        return false;
    OrvCmd cmd(offlineCode5(OfflineCode5::WritePage), false);
    cmd.setDataLength(static_cast<uint16_t>(length + kPageDataAt5 - 4), false);
    fixed::byte(cmd, 2, kProgramOrder5);
    fixed::int24(cmd, 3, address);
    if (length != 0)
        std::memcpy(cmd.data() + kPageDataAt5, data, length);
    waitForEnoughCache(kPageCacheNeed5);
    return exchangeNow(cmd, nullptr, false);
}

bool Executor5::getOfflineCmdSize(uint32_t& size)
{
    const uint32_t each = devInfo.sysInfo.largeCommands ? kLargeRecordBytes5 : kSmallRecordBytes5;
    size = static_cast<uint32_t>(offlineCmdList.count()) * each;
    return true;
}

SdkError Executor5::sendGridCorrect(bool on)
{
    auto cmd = fixed::make(offlineCode5(OfflineCode5::GridOn));
    fixed::bit(*cmd, 2, 0, on);
    queue(std::move(cmd));
    return SdkError::Success;
}

SdkError Executor5::sendGridCorrectCoeff(const GalvoGridCorCoeff& coeff, int type)
{
    if (coeff.coeffs.size() != size_t(grid::kSide * grid::kSide)) {
        utils::Logger(utils::LogLevel::Error, kDriverModule, "grid correct coeff size error:%d", int(coeff.coeffs.size()));
        return SdkError::InvalidArgument;
    }
    const grid::Scale scale = grid::scaleOf(type);
    for (int row = 0; row < grid::kSide; ++row) {
        for (int column = 0; column < grid::kSide; ++column) {
            if (!isEnable() || stopRun)
                return SdkError::Interrupted;
            const param::PointF2d& pair = coeff.coeffs[size_t(row * grid::kSide + column)];
            auto cmd = fixed::make(offlineCode5(OfflineCode5::GridCoeff));
            fixed::byte(*cmd, 2, static_cast<uint32_t>(column));
            fixed::byte(*cmd, 3, static_cast<uint32_t>(row));
            fixed::dword(*cmd, 4, grid::wireValue(pair.x, scale));
            fixed::dword(*cmd, 8, grid::wireValue(pair.y, scale));
            queue(std::move(cmd));
        }
        exeCurCmd(false);
    }
    return SdkError::Success;
}

} // namespace executor
