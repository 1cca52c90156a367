#include "executor/driver/Executor7.h"

#include "driver/ExecutorModule.h"
#include "driver/FlashGeometry.h"
#include "driver/GridTable.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>

namespace executor {

namespace {

using flash::kPageBytes;
using flash::kSectorBytes;
enum class OfflineCode : uint16_t {
    DocTable01 = 0x0260,
    DocTable67 = 0x0263,
    Block = 0x0291,
    SramBack = 0x0292,
    StopIo = 0x0293,
    WarnIo = 0x0294,
    GridOn = 0x02A4,
    GridCoeff = 0x02A5,
    WritePage = 0xAAA0,
    RamSize = 0xAAA2,
    EraseSector = 0xAAA4,
};

constexpr size_t kDocEntries = 8;
constexpr uint32_t kLastPage = 0x7FFF00;
constexpr uint32_t kLastSector = 0x7FF000;
constexpr uint8_t kEraseOrder = 0x20;
using grid::kSide;
constexpr uint32_t kPageCacheNeed = 65536;

std::unique_ptr<OrvCmd> offlineCmd(uint16_t code, uint16_t totalLength)
{
    auto cmd = std::make_unique<OrvCmd>(code, false);
    cmd->setDataLength(static_cast<uint16_t>(totalLength - 4));
    return cmd;
}

std::unique_ptr<OrvCmd> offlineCmd(OfflineCode code, uint16_t totalLength)
{
    return offlineCmd(static_cast<uint16_t>(code), totalLength);
}

} // namespace

bool Executor7::getOfflineRamSize(uint32_t& size)
{
    OrvCmd cmd(static_cast<uint16_t>(OfflineCode::RamSize), true);
    std::vector<uint8_t> reply;
    if (!exchangeAccepted(cmd, &reply))
        return false;
    size = OrvCmd::getDWord(reply.data(), 2);
    return true;
}

void Executor7::sendOfflineParam(std::vector<OfflineParam> entries)
{
    entries.resize(kDocEntries);
    for (uint16_t pair = 0; pair < kDocEntries / 2; ++pair) {
        auto cmd = offlineCmd(static_cast<uint16_t>(static_cast<uint16_t>(OfflineCode::DocTable01) + pair), 20);
        const OfflineParam& e = entries[2u * pair];
        const OfflineParam& f = entries[2u * pair + 1];
        cmd->setDWordLowFirst(0, e.docValue);
        cmd->setDWord(4, e.docAddress / 2);
        cmd->setDWordLowFirst(8, f.docValue);
        cmd->setDWord(12, f.docAddress / 2);
        queue(std::move(cmd));
    }
    getOfflineCmdSize(offlineSramOffset);
}

void Executor7::modifyOfflineAddr(OrvCmd* cmd, std::vector<uint32_t> table)
{
    if (!cmd || table.size() != kDocEntries)
        return;
    const uint16_t code = cmd->code();
    if (code < static_cast<uint16_t>(OfflineCode::DocTable01) || code > static_cast<uint16_t>(OfflineCode::DocTable67))
        return;
    const size_t first = 2u * (code - static_cast<uint16_t>(OfflineCode::DocTable01));
    cmd->setDWord(4, table[first] / 2);
    cmd->setDWord(12, table[first + 1] / 2);
}

void Executor7::sendOfflineBlock(uint16_t a, uint32_t b, bool flag)
{
    auto cmd = offlineCmd(OfflineCode::Block, 12);
    cmd->setDWordLowFirst(0, b);
    cmd->setWord(4, a);
    cmd->setBit(6, 0, flag);
    queue(std::move(cmd));
}

void Executor7::sendSramBack()
{
    auto cmd = offlineCmd(OfflineCode::SramBack, 8);
    cmd->setDWord(0, offlineSramOffset / 2);
    queue(std::move(cmd));
}

void Executor7::sendOfflineStopIo(uint32_t a, uint32_t b)
{
    auto cmd = offlineCmd(OfflineCode::StopIo, 12);
    cmd->setDWordLowFirst(0, a);
    cmd->setDWordLowFirst(4, b);
    queue(std::move(cmd));
}

void Executor7::sendOfflineWarnIo(uint32_t a, uint32_t b, uint32_t c, uint32_t d)
{
    auto cmd = offlineCmd(OfflineCode::WarnIo, 20);
    const uint32_t values[4] = {a, b, c, d};
    for (uint16_t i = 0; i < 4; ++i)
        cmd->setDWordLowFirst(static_cast<uint16_t>(4 * i), values[i]);
    queue(std::move(cmd));
}

bool Executor7::setOfflineClearFile(uint32_t address)
{
    if (address % kSectorBytes != 0 || address > kLastSector)
        return false;
    OrvCmd cmd(static_cast<uint16_t>(OfflineCode::EraseSector), true);
    cmd.setByte(0, kEraseOrder);
    cmd.setInt24(1, address);
    return exchangeAccepted(cmd);
}

// A refused page (status byte set) fails as well, so that the download stops at it.
bool Executor7::setOfflineWriteOnePage(uint16_t count, uint16_t number, uint32_t address, const uint8_t* data, uint16_t length)
{
    if (address % kPageBytes != 0 || address > kLastPage || length % kPageBytes != 0)
        return false;
    OrvCmd cmd(static_cast<uint16_t>(OfflineCode::WritePage), false);
    cmd.setDataLength(static_cast<uint16_t>(length + 4), false);
    cmd.setWord(0, count);
    cmd.setWord(2, number);
    std::memcpy(cmd.data() + 8, data, length);
    waitForEnoughCache(kPageCacheNeed);
    std::vector<uint8_t> reply;
    return exchange(cmd, reply, false) && reply[2] == 0;
}

bool Executor7::getOfflineCmdSize(uint32_t& size)
{
    size = offlineCmdList.byteCount();
    return true;
}

SdkError Executor7::sendGridCorrect(bool on)
{
    auto cmd = offlineCmd(OfflineCode::GridOn, 6);
    cmd->setBit(0, 0, on);
    queue(std::move(cmd));
    return SdkError::Success;
}

SdkError Executor7::sendGridCorrectCoeff(const GalvoGridCorCoeff& coeff, int type)
{
    if (coeff.coeffs.size() != size_t(kSide * kSide)) {
        utils::Logger(utils::LogLevel::Error, kDriverModule, "grid correct coeff size error:%d", int(coeff.coeffs.size()));
        return SdkError::InvalidArgument;
    }
    const grid::Scale scale = grid::scaleOf(type);
    for (int row = 0; row < kSide; ++row) {
        for (int column = 0; column < kSide; ++column) {
            if (!isEnable() || stopRun)
                return SdkError::Interrupted;
            const param::PointF2d& pair = coeff.coeffs[size_t(row * kSide + column)];
            auto cmd = offlineCmd(OfflineCode::GridCoeff, 14);
            cmd->setByte(0, static_cast<uint8_t>(column));
            cmd->setByte(1, static_cast<uint8_t>(row));
            cmd->setDWord(2, grid::wireValue(pair.x, scale));
            cmd->setDWord(6, grid::wireValue(pair.y, scale));
            queue(std::move(cmd));
        }
        exeCurCmd(false);
    }
    return SdkError::Success;
}

} // namespace executor
