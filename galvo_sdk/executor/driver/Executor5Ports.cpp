#include "executor/driver/Executor5.h"

#include "driver/FixedRecord.h"
#include "utils/thread/Thread.h"

namespace executor {

namespace {

enum class PortCode5 : uint16_t {
    SetOutput = 0x0111,
    GetOutputs = 0x0112,
    QueueOutput = 0x2F82,
    QueueOutputEnd = 0x2F83,
};

constexpr uint32_t kSwitchedPorts5 = 8;  // ports above 7 are never switched by mask
constexpr uint16_t kNoAnswer5 = 0xFFFF;
constexpr uint32_t kTimeUnitsPerMs5 = 2000;

} // namespace

bool Executor5::getOutPortState(unsigned& bits, bool refresh)
{
    if (refresh) {
        OrvCmd cmd(static_cast<uint16_t>(PortCode5::GetOutputs), true);
        std::vector<uint8_t> r;
        if (!exchangeNow(cmd, &r))
            return false;
        const auto value = static_cast<uint16_t>(r[2] << 8 | r[3]);
        if (value == kNoAnswer5)
            return false;
        std::lock_guard guard(stateLock);
        devState.outPortState = value;
    }
    std::lock_guard guard(stateLock);
    bits = devState.outPortState;
    return true;
}

bool Executor5::setOutPortStateAll(uint32_t mask, uint32_t levels)
{
    bool all = true;
    for (uint32_t port = 0; port < kSwitchedPorts5; ++port)
        if ((mask >> port) & 1u)
            all = setOutPortState(port, (levels >> port) & 1u, 0) && all;
    return all;
}

void Executor5::sendOutPortStateAll(uint32_t mask, uint32_t levels)
{
    for (uint32_t port = 0; port < kSwitchedPorts5; ++port)
        if ((mask >> port) & 1u)
            sendOutPortState(port, (levels >> port) & 1u, 0);
}

bool Executor5::setOutPortState(uint32_t port, bool level, uint32_t pulseTime)
{
    if (pulseTime != 0) {
        const bool on = setOutPortState(port, level, 0);
        utils::Thread::sleep(pulseTime);
        const bool back = setOutPortState(port, !level, 0);
        return on && back;
    }
    OrvCmd cmd(static_cast<uint16_t>(PortCode5::SetOutput), true);
    fixed::byte(cmd, 2, port);
    fixed::byte(cmd, 5, level ? 1 : 0);
    return exchangeNow(cmd);
}

void Executor5::sendOutPortState(uint32_t port, bool level, uint32_t pulseTime)
{
    auto cmd = fixed::make(static_cast<uint16_t>(PortCode5::QueueOutput));
    fixed::byte(*cmd, 2, port);
    fixed::byte(*cmd, 3, pulseTime != 0 ? 1 : 0);
    fixed::bit(*cmd, 4, 0, level);
    fixed::dword(*cmd, 5, pulseTime * kTimeUnitsPerMs5);
    queue(std::move(cmd));
    if (pulseTime != 0)
        queue(fixed::make(static_cast<uint16_t>(PortCode5::QueueOutputEnd)));
}

} // namespace executor
