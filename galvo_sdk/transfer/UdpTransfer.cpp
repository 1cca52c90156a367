#include "transfer/UdpTransfer.h"

#include "transfer/TransferPackage.h"
#include "TransferModule.h"
#include "utils/log/Logger.h"
#include "utils/network/IPv4Helper.h"

#include <chrono>
#include <mutex>

using utils::Logger;
using utils::LogLevel;
using transfer::kModule;

namespace {


utils::SocketAddr endpoint(uint32_t hostOrderIp, uint32_t port)
{
    std::string text;
    utils::IPv4Helper::networkIntIP2str(utils::ut_htonl(hostOrderIp), text);
    return {std::move(text), static_cast<uint16_t>(port)};
}

} // namespace

UdpTransfer::UdpTransfer(UdpControlParam* param) : Transfer(CommType_UDP), param(*param) {}

UdpTransfer::~UdpTransfer() { socket.close(); }

bool UdpTransfer::isOpen() const { return virtualMode || socket.isOpen(); }

bool UdpTransfer::openDev()
{
    std::lock_guard guard(mutex);
    hostAddr = endpoint(param.hostIp, param.hostPort);
    cardAddr = endpoint(param.cardIp, param.cardPort);
    if (virtualMode) {
        Logger(LogLevel::Info, kModule, "UdpTransfer::OpenDev visual path=%s", cardAddr.ip.c_str());
        return true;
    }
    if (socket.isOpen()) {
        Logger(LogLevel::Info, kModule, "UdpTransfer::OpenDev close prev path=%s", devPath.c_str());
        socket.close();
    }
    Logger(LogLevel::Info, kModule, "UdpTransfer::OpenDev dev ip=%s host ip=%s", cardAddr.ip.c_str(), hostAddr.ip.c_str());
    if (const auto result = socket.open(); result != SdkError::Success) {
        Logger(LogLevel::Info, kModule, "UdpTransfer::OpenDev socket fail err=%x", static_cast<unsigned>(result));
        return false;
    }
    socket.setNonBlock(true);
    if (const auto result = socket.bind(hostAddr); result != SdkError::Success) {
        Logger(LogLevel::Error, kModule, "UdpTransfer::openDev bind port:%d fail wsa err=%x", int(hostAddr.port),
               static_cast<unsigned>(result));
        socket.close();
        return false;
    }
    setDevPath(cardAddr.ip);
    return true;
}

void UdpTransfer::closeDev()
{
    std::lock_guard guard(mutex);
    Logger(LogLevel::Info, kModule, "UdpTransfer::CloseDev %s", devPath.c_str());
    if (socket.isOpen())
        socket.close();
}

bool UdpTransfer::writePortCore(PortType port, transfer::TransferPackage* packet)
{
    std::lock_guard guard(mutex);
    if (!socket.isOpen()) {
        Logger(LogLevel::Error, kModule, "UdpTransfer::writePortCore fail, not open");
        return false;
    }
    int length = packet->getPackageLen();
    const auto result = socket.sendto(packet->getDataPtr(), length, cardAddr);
    if (result == SdkError::Success)
        return true;
    if (port == PortData)
        Logger(LogLevel::Error, kModule, "UdpTransfer::writeDataCore fail, err=%x m_dwSeqData=%u ip=%s",
               static_cast<unsigned>(result), m_dwSeqData, cardAddr.ip.c_str());
    else
        Logger(LogLevel::Error, kModule, "UdpTransfer::writeCmdCore fail, err=%x m_dwSeqCmd=%u ip=%s",
               static_cast<unsigned>(result), m_dwSeqCmd, cardAddr.ip.c_str());
    return false;
}

bool UdpTransfer::readPortCore(PortType port, transfer::TransferPackage* packet)
{
    std::lock_guard guard(mutex);
    if (!packet)
        return false;
    if (!socket.isOpen()) {
        Logger(LogLevel::Error, kModule, "UdpTransfer::readPortCore fail, not open");
        return false;
    }
    using Clock = std::chrono::steady_clock;
    const auto deadline = Clock::now() + std::chrono::milliseconds(param.timeout);
    for (;;) {
        int waitMs = 0;  // 0: without limit
        if (param.timeout != 0) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
            waitMs = static_cast<int>(std::max<long long>(left, 1));
        }
        int length = static_cast<int>(packet->getCapacity());
        utils::SocketAddr from;
        const auto result = socket.recvfrom(packet->getDataPtr(), length, from, waitMs);
        if (result == SdkError::Success && from.ip == cardAddr.ip)
            return packet->setPackageLenCore(static_cast<uint32_t>(length));
        if (result == SdkError::Success)
            Logger(LogLevel::Debug, kModule, "UdpTransfer::readPortCore dropped %d bytes from %s", length,
                   from.toString().c_str());
        // An oversized datagram is dropped without closing; the wait goes on as for a stranger.
        const bool goOn = (result == SdkError::Success || (result == SdkError::Interrupted && socket.isOpen())) &&
                          (param.timeout == 0 || Clock::now() < deadline);
        if (!goOn)
            break;
    }
    if (port == PortData)
        Logger(LogLevel::Error, kModule, "UdpTransfer::readPortCore data time out, seq=%u ip=%s", m_dwSeqData,
               cardAddr.ip.c_str());
    else
        Logger(LogLevel::Error, kModule, "UdpTransfer::readPortCore cmd time out, seq=%u ip=%s", m_dwSeqCmd,
               cardAddr.ip.c_str());
    return false;
}
