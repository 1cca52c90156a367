#include "transfer/TcpTransfer.h"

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

constexpr uint32_t kLengthFieldEnd = 4;  // marker and 16-bit length

} // namespace

TcpTransfer::TcpTransfer(TcpControlParam* param) : Transfer(CommType_TCP), param(*param) {}

TcpTransfer::~TcpTransfer() { client.close(); }

bool TcpTransfer::isOpen() const { return virtualMode || client.isOpen(); }

bool TcpTransfer::openDev()
{
    std::lock_guard guard(mutex);
    std::string ip;
    utils::IPv4Helper::networkIntIP2str(utils::ut_htonl(param.ip), ip);
    cardAddr = utils::SocketAddr(std::move(ip), static_cast<uint16_t>(param.port));
    if (virtualMode) {
        Logger(LogLevel::Info, kModule, "TcpTransfer::OpenDev visual path=%s", cardAddr.ip.c_str());
        return true;
    }
    if (client.isOpen()) {
        Logger(LogLevel::Info, kModule, "TcpTransfer::OpenDev close prev path=%s", devPath.c_str());
        client.close();
    }
    Logger(LogLevel::Info, kModule, "TcpTransfer::OpenDev dev ip=%s port=%d", cardAddr.ip.c_str(), int(cardAddr.port));
    if (const auto result = client.open(); result != SdkError::Success) {
        Logger(LogLevel::Info, kModule, "TcpTransfer::OpenDev socket fail err=%x", static_cast<unsigned>(result));
        return false;
    }
    if (param.blocking)
        client.setNonBlock(false);
    if (const auto result = client.connect(cardAddr, kConnectMs); result != SdkError::Success) {
        Logger(LogLevel::Info, kModule, "TcpTransfer::OpenDev connect fail err=0x%x", static_cast<unsigned>(result));
        return false;
    }
    setDevPath(cardAddr.ip);
    return true;
}

void TcpTransfer::closeDev()
{
    std::lock_guard guard(mutex);
    Logger(LogLevel::Info, kModule, "TcpTransfer::CloseDev %s", devPath.c_str());
    if (client.isOpen())
        client.close();
}

bool TcpTransfer::writePortCore(PortType port, transfer::TransferPackage* packet)
{
    std::lock_guard guard(mutex);
    if (!client.isOpen())
        return false;
    uint32_t length = packet->getPackageLen();
    const auto result = client.send(packet->getDataPtr(), length, kWaitMs);
    if (result == SdkError::Success)
        return true;
    if (port == PortData)
        Logger(LogLevel::Error, kModule, "TcpTransfer::writeDataCore fail, err=%x m_dwSeqData=%u ip=%s",
               static_cast<unsigned>(result), m_dwSeqData, cardAddr.ip.c_str());
    else
        Logger(LogLevel::Error, kModule, "TcpTransfer::writeCmdCore fail, err=%x m_dwSeqCmd=%u ip=%s",
               static_cast<unsigned>(result), m_dwSeqCmd, cardAddr.ip.c_str());
    return false;
}

// Receives until the packet's length field is satisfied; a reply split over segments is one reply.
bool TcpTransfer::receiveFramed(transfer::TransferPackage* packet)
{
    using Clock = std::chrono::steady_clock;
    const auto deadline = Clock::now() + std::chrono::milliseconds(kWaitMs);
    uint32_t have = 0;
    uint32_t want = kLengthFieldEnd;
    while (have < want) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
        if (left <= 0)
            return false;
        uint32_t length = packet->getCapacity() - have;
        if (client.recv(packet->getDataPtr() + have, length, static_cast<uint32_t>(left)) != SdkError::Success)
            return false;
        have += length;
        if (have >= kLengthFieldEnd) {
            const uint8_t* bytes = packet->getDataPtr();
            // A marker or length that cannot be right is left to the reply checks.
            const uint32_t framed = uint32_t(bytes[2]) << 8 | bytes[3];
            if (bytes[0] != 0xFE || bytes[1] != 0xFF || framed <= 8)
                break;
            packet->incCapacity(framed);
            want = std::min(framed, packet->getCapacity());
        }
    }
    return packet->setPackageLenCore(have);
}

bool TcpTransfer::readPortCore(PortType port, transfer::TransferPackage* packet)
{
    std::lock_guard guard(mutex);
    if (!packet || !client.isOpen())
        return false;
    bool received = false;
    if (headTail) {
        received = receiveFramed(packet);
    } else {
        uint32_t length = packet->getCapacity();
        received = client.recv(packet->getDataPtr(), length, kWaitMs) == SdkError::Success &&
                   packet->setPackageLenCore(length);
    }
    if (received)
        return true;
    if (port == PortData)
        Logger(LogLevel::Error, kModule, "TcpTransfer::readPortCore data time out, seq=%u ip=%s", m_dwSeqData,
               cardAddr.ip.c_str());
    else
        Logger(LogLevel::Error, kModule, "TcpTransfer::readPortCore cmd time out, seq=%u ip=%s", m_dwSeqCmd,
               cardAddr.ip.c_str());
    return false;
}
