#include "transfer/Transfer.h"

#include "transfer/TcpTransfer.h"
#include "transfer/TransferPackage.h"
#include "transfer/UdpTransfer.h"
#include "transfer/UsbTransfer.h"
#include "TransferModule.h"
#include "utils/log/Logger.h"
#include "utils/thread/Thread.h"

#include <algorithm>
#include <cstring>
#include <mutex>

using transfer::TransferPackage;
using utils::Logger;
using utils::LogLevel;
using transfer::kModule;

namespace {

constexpr uint16_t kSlowCommand = 0x0141;  // the card needs a moment before it answers this one
constexpr uint32_t kSlowCommandPauseMs = 30;

} // namespace

utils::Mutex Transfer::m_mtxList;

// The texts of one exchange kind, in the order of its steps.
struct Transfer::ExchangeTexts {
    int sends;
    bool clearReply;
    const char* timeOut;
    const char* headFail;
    const char* cmdFail;
    const char* seqFail;
    const char* failed;
};

Transfer* Transfer::create(CommType type, TransferParamBase* param, BOARD_PROTOCOL protocol)
{
    Transfer* made = nullptr;
    if (type == CommType_UDP)
        if (auto* udp = dynamic_cast<UdpControlParam*>(param))
            made = new UdpTransfer(udp);
    if (type == CommType_USB)
        if (auto* usb = dynamic_cast<UsbControlParam*>(param))
            made = new UsbTransfer(usb);
    if (type == CommType_TCP)
        if (auto* tcp = dynamic_cast<TcpControlParam*>(param))
            made = new TcpTransfer(tcp);
    if (made)
        made->setHeadTail(type == CommType_UDP || protocol == BOARD_PROTOCOL_7, protocol == BOARD_PROTOCOL_7);
    return made;
}

int Transfer::getDeviceList(CommType type, std::map<std::string, DevPar>& devices, bool openDevices, uint16_t port)
{
    std::lock_guard guard(m_mtxList);
    switch (type) {
    case CommType_UDP: return UdpTransfer::getDeviceList(devices, port);
    case CommType_USB: return UsbTransfer::getDeviceList(devices, openDevices);
    case CommType_Virtual: {
        DevPar card;
        card.commType = CommType_Virtual;
        card.bound = true;
        card.protocol = BOARD_PROTOCOL_7;
        devices["Single Virtual Card"] = card;
        return 1;
    }
    default: return -1;
    }
}

int Transfer::getDeviceCount(CommType type, uint16_t port)
{
    std::lock_guard guard(m_mtxList);
    switch (type) {
    case CommType_UDP: return UdpTransfer::getDeviceCount(port);
    case CommType_USB: return UsbTransfer::getDeviceCount();
    default: return 0;
    }
}

void Transfer::setVirtual(bool on)
{
    virtualMode = on;
    if (on)
        usbSpeed = UsbSpeedHigh;
}

void Transfer::setHeadTail(bool headTailOn, bool enlargeOn)
{
    headTail = headTailOn;
    enlarge = enlargeOn;
}

bool Transfer::buildPacket(TransferPackage& packet, PortType port, const uint8_t* data, int len, int resend)
{
    const bool isCmd = port == PortCmd;
    if (!headTail) {
        if (!data || !packet.setData(data, static_cast<uint16_t>(len))) {
            Logger(LogLevel::Error, kModule, isCmd ? "Transfer::writeCmd package.setData error"
                                                   : "Transfer::writeData package.setData error");
            return false;
        }
        return true;
    }
    if (!packet.init(data, len, enlarge)) {
        Logger(LogLevel::Error, kModule, isCmd ? "Transfer::writeCmd package.init error"
                                               : "Transfer::writeData package.init error");
        return false;
    }
    uint32_t sequence = 0;
    if (isCmd) {
        if (resend == 0 && m_dwSeqCmd > 15)
            m_dwSeqCmd = 1;
        sequence = m_dwSeqCmd;
    } else {
        if (resend == 0 && ++m_dwSeqData >= 16)
            m_dwSeqData = 1;
        sequence = m_dwSeqData;
    }
    packet.setSeqReCh(isCmd ? 1 : 0, static_cast<uint8_t>(sequence), static_cast<uint8_t>(resend));
    return true;
}

bool Transfer::sendPacket(PortType port, const uint8_t* data, int len, int resend)
{
    TransferPackage packet;
    if (!buildPacket(packet, port, data, len, resend))
        return false;
    if (logData)
        Logger(LogLevel::Info, kModule)
            .write(port == PortCmd ? "Transfer::writeCmd:" : "Transfer::writeData:")
            .write(packet.getDataPtr(), packet.getPackageLen());
    return virtualMode || writePortCore(port, &packet);
}

bool Transfer::writeData(const uint8_t* data, int len, int resend) { return sendPacket(PortData, data, len, resend); }

bool Transfer::writeCmd(const uint8_t* data, int len, int resend) { return sendPacket(PortCmd, data, len, resend); }

bool Transfer::readPort(PortType port, uint8_t* dst, int dstLen, int& outLen, uint8_t& seq, bool& ok, bool check)
{
    ok = true;
    TransferPackage packet;
    if (!readPortCore(port, &packet)) {
        Logger(LogLevel::Error, kModule, "Transfer::readPort fail");
        return false;
    }
    if (logData)
        Logger(LogLevel::Info, kModule).write("Transfer::readPort:").write(packet.getDataPtr(), packet.getPackageLen());
    const int received = packet.getPackageLen();
    if (!headTail) {
        outLen = std::min(dstLen, received);
        if (dst && outLen > 0)
            packet.getData(dst, static_cast<uint32_t>(outLen));
        seq = 0;
        return true;
    }
    if (check && !packet.isPackageOK()) {
        ok = false;
        return true;
    }
    outLen = std::max(0, std::min(dstLen, received - 8));
    if (dst && outLen > 0)
        packet.getData(dst, std::min<uint32_t>(static_cast<uint32_t>(outLen), packet.getCapacity() - 6), 6);
    seq = packet.getSeqReCh().value & 0x0F;
    const int netError = (packet.getNetERRKeep().value >> 1) & 7;
    if (netError != 0) {
        ok = false;
        Logger(LogLevel::Error, kModule, "Transfer::readPort NetERR check fail, NetErr:%d", netError);
    } else if (port == PortData && !packet.isMsgReceived(enlarge)) {
        ok = false;
        Logger(LogLevel::Error, kModule, "Transfer::readPort isMsgReceived error");
    }
    return true;
}

bool Transfer::exchange(PortType port, uint8_t* data, int len, uint8_t* reply, int& replyLen, bool checkCmd,
                        const ExchangeTexts& texts)
{
    std::lock_guard guard(mutex);
    const int size = replyLen;
    if (!isOpen())
        return false;
    const int code = data && len >= 2 ? data[0] * 256 + data[1] : 0;
    const bool isCmd = port == PortCmd;
    for (int trySend = 1; trySend <= texts.sends; ++trySend) {
        const bool sent = isCmd ? writeCmd(data, len, trySend - 1) : writeData(data, len, trySend - 1);
        if (!sent)
            break;
        if (isCmd && code == kSlowCommand)
            utils::Thread::sleep(kSlowCommandPauseMs);
        for (int tryRecv = 1; tryRecv <= 3; ++tryRecv) {
            if (virtualMode) {
                errCount = 0;
                return true;
            }
            const int seqSent = static_cast<int>(isCmd ? m_dwSeqCmd : m_dwSeqData);
            if (texts.clearReply && reply && size > 0)
                std::memset(reply, 0, static_cast<size_t>(size));
            uint8_t seq = 0;
            bool ok = true;
            if (!readPort(port, reply, size, replyLen, seq, ok, true)) {
                Logger(LogLevel::Error, kModule, texts.timeOut, code, seqSent, trySend, tryRecv);
                break;
            }
            if (!ok) {
                Logger(LogLevel::Error, kModule, texts.headFail, seqSent, trySend, tryRecv);
                continue;
            }
            const int replyCode = reply && replyLen >= 2 ? reply[0] * 256 + reply[1] : 0;
            if (checkCmd && replyLen >= 2 && len >= 2 && replyCode != code) {
                Logger(LogLevel::Error, kModule, texts.cmdFail, code, replyCode, seqSent, trySend, tryRecv);
                continue;
            }
            if (seq != 0 && seq != seqSent) {
                Logger(LogLevel::Error, kModule, texts.seqFail, code, int(seq), seqSent, trySend, tryRecv);
                continue;
            }
            errCount = 0;
            return true;
        }
    }
    Logger(LogLevel::Error, kModule, texts.failed, code, int(isCmd ? m_dwSeqCmd : m_dwSeqData), errCount);
    ++errCount;
    return false;
}

bool Transfer::writeAndReadCmd(uint8_t* data, int len, uint8_t* reply, int& replyLen, bool checkCmd)
{
    static constexpr ExchangeTexts texts{
        2, true,
        "Transfer WriteAndReadCmd recv %04X:time out, send seq=%d trysend=%d tryrecv=%d",
        "Transfer WriteAndReadCmd head check fail, send seq=%d trysend=%d tryrecv=%d",
        "Transfer WriteAndReadCmd cmd check fail %04X<=>%04X, send seq=%d trysend=%d tryrecv=%d",
        "Transfer WriteAndReadCmd %04X: seq check fail recv seq:%d<=>send seq:%d, trysend=%d tryrecv=%d",
        "Transfer WriteAndReadCmd error %04X: send seq=%d errCount=%d"};
    return exchange(PortCmd, data, len, reply, replyLen, checkCmd, texts);
}

bool Transfer::writeAndReadData(uint8_t* data, int len, uint8_t* reply, int& replyLen, bool checkCmd)
{
    static constexpr ExchangeTexts texts{
        6, false,
        "Transfer::WriteAndReadData recv:%04X:time out, send seq=%d trysend=%d tryrecv=%d",
        "Transfer writeAndReadData head check fail, send seq=%d trysend=%d tryrecv=%d",
        "Transfer WriteAndReadData cmd check fail %04X<=>%04X, send seq=%d trysend=%d tryrecv=%d",
        "Transfer::WriteAndReadData %04X: seq check fail recv seq:%d<=>send seq:%d,trysend=%d tryrecv=%d",
        "Transfer::WriteAndReadData error %04X: send seq=%d errCount=%d"};
    return exchange(PortData, data, len, reply, replyLen, checkCmd, texts);
}
