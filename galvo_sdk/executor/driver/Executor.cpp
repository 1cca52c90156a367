#include "executor/driver/Executor.h"

#include "driver/ExecutorModule.h"
#include "executor/driver/Executor5.h"
#include "executor/driver/Executor7.h"
#include "utils/thread/Thread.h"

namespace executor {

namespace {

constexpr uint16_t kProbeCode = 0x0123;
constexpr int kReplyCapacity = 256;
constexpr int kModeReads = 3;
constexpr uint32_t kModePauseMs = 1000;


} // namespace

Executor* Executor::create(BOARD_PROTOCOL protocol)
{
    if (protocol == BOARD_PROTOCOL_5)
        return new Executor5();
    if (protocol == BOARD_PROTOCOL_7)
        return new Executor7();
    return nullptr;
}

bool Executor::getProtocol(Transfer* link, BOARD_PROTOCOL& protocol)
{
    if (!link || (!link->isOpen() && !link->openDev()))
        return false;
    link->setHeadTail(false, false);
    OrvCmd probe(kProbeCode, true);
    std::vector<uint8_t> reply(kReplyCapacity, 0);
    int replyLen = kReplyCapacity;
    if (!link->writeAndReadCmd(probe.data(), probe.length(), reply.data(), replyLen, false))
        return false;
    const bool echoed = reply[0] == 0x01 && reply[1] == 0x23;
    protocol = echoed ? BOARD_PROTOCOL_5 : BOARD_PROTOCOL_7;
    link->setHeadTail(link->isTypeUDP() || protocol == BOARD_PROTOCOL_7, protocol == BOARD_PROTOCOL_7);
    return true;
}

void Executor::setTransfer(Transfer* link)
{
    transfer = link;
    setValid(true);
    setEnable(true);
}

uint32_t Executor::packetSizeFor() const
{
    if (transfer->isTypeTCP())
        return 0xFFF6;
    if (transfer->isTypeUSB()) {
        if (protVer == 7)
            return 500;
        return transfer->getUsbSpeedType() == Transfer::UsbSpeedHigh ? 23040 : 2880;
    }
    return 1464;
}

bool Executor::readBoardMode()
{
    BoardMode mode = BoardMode::NoAnswer;
    for (int i = 0; i < kModeReads; ++i) {
        mode = getBoardMode();
        if (mode == BoardMode::Application)
            return true;
        utils::Thread::sleep(kModePauseMs);
    }
    utils::Logger(utils::LogLevel::Error, kDriverModule, "Abnormal board, still in factory mode during init, uMode=%d",
                  static_cast<int>(mode));
    return false;
}

SdkError Executor::init(const DevPar& dev, bool goOnline, bool moveToCenter)
{
    if (!transfer) {
        logDriverError("Executor::init m_transfer null");
        return SdkError::NoTransport;
    }
    if (!transfer->isOpen() && !transfer->openDev()) {
        logDriverError("Executor::init openDev fail");
        setValid(false);
        return SdkError::DeviceOpenFailed;
    }
    packetSize = bufferSize = packetSizeFor();
    static_cast<DevPar&>(devInfo) = dev;
    if (!isBind() && !setBind(true)) {
        logDriverError("Executor::init setBind fail");
        return SdkError::NotBound;
    }
    if (!isBindByMe()) {
        utils::Logger(utils::LogLevel::Error, kDriverModule, "Executor::init isBindByMe fail, bindIP:%s", devInfo.bindIp.c_str());
        return SdkError::BoundByOtherHost;
    }
    const bool application = readBoardMode();
    getDevType(devInfo.boardType, devInfo.boardSubType, devInfo.sysInfo);
    lastMopaPulse = 0;
    if (!application) {
        setValid(false);
    } else {
        utils::Thread::sleep(2);
        setReset();
        setResetCount();
        DevBaseState state;
        getDevState(state, true);
        if (goOnline && getDevOfflineState(false)) {
            utils::Logger(utils::LogLevel::Debug, kDriverModule, "setDevOnline");
            setDevOnline();
            setReset();
            utils::Thread::sleep(100);
            if (getDevOfflineState(true))
                logDriverError("Abnormal board, failed to switch online mode");
        }
        if (moveToCenter) {
            setStartMark();
            sendMoveToCenter(10000, 500);
            exeCurCmd(true);
            setReset();
        }
    }
    return isEnable() ? SdkError::Success : SdkError::Unspecified;
}

bool Executor::unInit()
{
    if (isBindByMe())
        setBind(false);
    if (transfer && transfer->isOpen())
        transfer->closeDev();
    setValid(false);
    return true;
}

void Executor::setOfflineMode(bool on)
{
    offlineMode = on;
    offlineDocAddr.resize(8, 0);
    offlineCmdList.clear();
    offlineSramOffset = 0;
}

bool Executor::exchange(OrvCmd& cmd, std::vector<uint8_t>& reply, bool checkCmd, int capacity, int* received)
{
    reply.assign(static_cast<size_t>(capacity), 0);
    if (!transfer)
        return false;
    int replyLen = capacity;
    // The reply keeps its full zeroed capacity, so decoders read zeros past a short answer.
    const bool ok = transfer->writeAndReadCmd(cmd.data(), cmd.length(), reply.data(), replyLen, checkCmd);
    if (received)
        *received = replyLen;
    return ok;
}

bool Executor::exchangeAccepted(OrvCmd& cmd, std::vector<uint8_t>* replyOut)
{
    std::vector<uint8_t> reply;
    const bool ok = exchange(cmd, reply) && reply[2] == 0;
    if (replyOut)
        *replyOut = std::move(reply);
    return ok;
}

} // namespace executor
