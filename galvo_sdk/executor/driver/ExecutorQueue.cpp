#include "executor/driver/Executor.h"

#include "driver/ExecutorModule.h"
#include "utils/thread/Thread.h"

namespace executor {

namespace {

constexpr int kCacheWaits = 3;
constexpr uint32_t kCacheMargin = 10000;
constexpr uint32_t kCachePollMs = 10;
constexpr uint32_t kMovePollMs = 20;
constexpr uint32_t kFinishPollMs = 5;
constexpr uint32_t kVirtualPauseMs = 5;
constexpr int kDataReplyCapacity = 256;


} // namespace

bool Executor::addCmd(OrvCmd* raw)
{
    std::unique_ptr<OrvCmd> cmd(raw);
    if (!cmd || !transfer || !isEnable())
        return false;
    if (offlineMode) {
        if (offlineCmdList.byteCount() > sramMaxSize)
            return false;
        offlineCmdList.append(std::move(cmd));
        return true;
    }
    // After a lost chunk nothing more is queued: it would be marked after the gap.
    if (chunkLost != SdkError::Success)
        return false;
    // A record longer than a packet could never leave the queue: every flush would take nothing.
    if (cmd->length() > packetSize) {
        utils::Logger(utils::LogLevel::Error, kDriverModule, "Executor::addCmd record 0x%04X of %u bytes exceeds the packet size %u",
                      cmd->code(), unsigned(cmd->length()), unsigned(packetSize));
        return false;
    }
    if (cmd->length() + cmdList.byteCount() > bufferSize && !exeCurCmd(false))
        return false;
    const uint32_t length = cmd->length();
    const uint32_t total = cmdList.append(std::move(cmd));
    if (length + total == bufferSize)
        return exeCurCmd(false);
    return true;
}

bool Executor::exeCurCmd(bool wait)
{
    if (offlineMode || stopRun || !transfer || !isEnable())
        return true;
    if (chunkLost != SdkError::Success)
        return false;
    if (!isBindByMe()) {
        logDriverError("Executor::exeCurCmd not bind");
        return false;
    }
    for (;;) {
        uint32_t length = 0;
        const std::vector<uint8_t> chunk = cmdList.takeChunk(packetSize, length);
        if (chunk.empty())
            break;
        if (const SdkError lost = drainChunk(chunk, length); lost != SdkError::Success) {
            loseChunk(lost);
            return false;
        }
    }
    if (wait)
        waitForFinish();
    return true;
}

// A chunk the card never got leaves a gap: whatever was queued after it is dropped, and nothing
// more is queued or sent until the next run starts or the card is stopped.
void Executor::loseChunk(SdkError why)
{
    cmdList.clear();
    chunkLost = why;
}

// Timeout when the card never reported room, WriteFailed when the send itself failed.
SdkError Executor::drainChunk(const std::vector<uint8_t>& chunk, uint32_t length)
{
    int waits = 0;
    while (!waitForEnoughCache(2 * length)) {
        if (++waits == kCacheWaits) {
            logDriverError("Executor::exeCurCmd waitForEnoughCache fail");
            return SdkError::Timeout;
        }
    }
    if (stopRun)
        return SdkError::Success;  // stopped meanwhile: the chunk is dropped unsent
    std::vector<uint8_t> data(chunk);
    uint8_t reply[kDataReplyCapacity] = {};
    int replyLen = kDataReplyCapacity;
    if (!transfer->writeAndReadData(data.data(), static_cast<int>(length), reply, replyLen, false)) {
        logDriverError("Executor::exeCurCmd ReadAndWriteData fail");
        return SdkError::WriteFailed;
    }
    return SdkError::Success;
}

bool Executor::waitForEnoughCache(uint32_t need)
{
    if (isVirtual() || stopRun)
        return true;
    while (isEnable()) {
        DevBaseState state;
        if (!getDevState(state, true)) {
            logDriverError("Executor::waitForEnoughCache getDevState fail");
            return false;
        }
        if (state.freeCacheKB * 1024u >= need + kCacheMargin || stopRun)
            return true;
        utils::Thread::sleep(kCachePollMs);
        if (stopRun)
            return true;
    }
    return true;
}

bool Executor::waitForMoveFinish(unsigned char axis)
{
    if (isVirtual()) {
        utils::Thread::sleep(kVirtualPauseMs);
        return true;
    }
    if (offlineMode || reMarking)
        return true;
    // The card keeps state bytes for axes 0 to 3 only; a higher axis has nothing to wait for.
    if (axis > 3)
        return isEnable();
    while (!stopRun && isEnable()) {
        DevExtState state;
        if (getDevExtState(state, true) && !(state.axisState[axis] & 1u))
            break;
        utils::Thread::sleep(kMovePollMs);
    }
    return isEnable();
}

bool Executor::waitForFinish()
{
    if (isVirtual()) {
        utils::Thread::sleep(kVirtualPauseMs);
        return true;
    }
    if (offlineMode || reMarking)
        return true;
    while (!stopRun && isEnable()) {
        DevBaseState state;
        if (getDevState(state, true)) {
            if (state.bFinished)
                break;
            if (state.nBoardStat == 0 || state.nBoardStat == 1) {
                utils::Logger(utils::LogLevel::Info, kDriverModule, "Executor::waitForFinish m_devState.nBoardStat:%u",
                              unsigned(state.nBoardStat));
                break;
            }
        }
        if (stopRun)
            break;
        if (!state.bConnected) {
            utils::Logger(utils::LogLevel::Info, kDriverModule, "Executor::waitForFinish !bConnected");
            break;
        }
        utils::Thread::sleep(kFinishPollMs);
    }
    return isEnable();
}

} // namespace executor
