// UdpTransfer's card discovery and network set-up: search, bind and address requests on
// short-lived datagram sockets of their own, independent of any open link.
#include "transfer/UdpTransfer.h"

#include "DiscoveryReplies.h"

#include "transfer/TransferPackage.h"
#include "TransferModule.h"
#include "utils/log/Logger.h"
#include "utils/network/IPv4Helper.h"
#include "utils/network/NetworkInterface.h"
#include "utils/network/NetworkSettings.h"

#include <array>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <mutex>

using utils::Logger;
using utils::LogLevel;
using transfer::kModule;

namespace {

std::atomic<uint32_t> g_searchTimeoutMs = 200;
std::mutex g_windowLock;
UdpTransfer::ReplyWindow g_replyWindow;  // empty: the search time-out

constexpr uint16_t kCardPort = 2000;
constexpr int kMaxReplies = 24;
constexpr int kReplyBuffer = transfer::kDiscoveryReplyBuffer;

enum class Request : uint8_t { Search = 0x13, Bind = 0xFA, Address = 0x10 };
enum class Reach : bool { One = false, All = true };

struct Reply {
    std::array<uint8_t, kReplyBuffer> bytes{};
    int length = 0;
};

std::array<uint8_t, 4> addressBytes(const std::string& text)
{
    uint32_t host = 0;
    if (!utils::IPv4Helper::strIP2HostInt(text.c_str(), host))
        host = 0;
    return {uint8_t(host >> 24), uint8_t(host >> 16), uint8_t(host >> 8), uint8_t(host)};
}

std::array<uint8_t, 6> macBytes(const std::string& text)
{
    std::array<uint8_t, 6> mac{};
    std::sscanf(text.c_str(), "%02hhx-%02hhx-%02hhx-%02hhx-%02hhx-%02hhx", &mac[0], &mac[1], &mac[2], &mac[3], &mac[4],
                &mac[5]);
    return mac;
}

template <size_t N> void append(std::vector<uint8_t>& payload, const std::array<uint8_t, N>& bytes)
{
    payload.insert(payload.end(), bytes.begin(), bytes.end());
}

// A command-channel packet of exactly this payload; flags 0x10 for a request to all cards.
transfer::TransferPackage requestPacket(const std::vector<uint8_t>& payload, Reach reach)
{
    transfer::TransferPackage packet;
    packet.init(payload.data(), static_cast<int>(payload.size()), false);
    packet.setMsgChannel(1, 0);
    if (reach == Reach::All)
        packet.setBroadCast();
    packet.setCheckSum();
    return packet;
}

std::vector<uint8_t> searchPayload()
{
    std::vector<uint8_t> payload(12, 0);
    payload[0] = 0xF0;
    payload[1] = uint8_t(Request::Search);
    return payload;
}

std::vector<uint8_t> bindPayload(const DevPar& card, bool bind)
{
    std::vector<uint8_t> payload{0xF0, uint8_t(Request::Bind), uint8_t(bind ? 1 : 0), 0};
    append(payload, macBytes(card.mac));
    append(payload, addressBytes(card.localIp));
    if (card.protocol != BOARD_PROTOCOL_7)
        append(payload, addressBytes(card.ip));
    return payload;
}

std::vector<uint8_t> addressPayload(const DevPar& card, const std::string& ip, const std::string& mask,
                                    const std::string& gateway)
{
    std::vector<uint8_t> payload{0xF0, uint8_t(Request::Address), 0, 0};
    append(payload, macBytes(card.mac));
    append(payload, addressBytes(ip));
    append(payload, addressBytes(mask));
    append(payload, addressBytes(gateway));
    return payload;
}

// A socket bound to the local endpoint, switched to broadcast for a request to all cards.
bool openBound(utils::UdpSocket& socket, const std::string& localIp, uint16_t port, Reach reach, SdkError& error)
{
    error = socket.open();
    if (error == SdkError::Success)
        error = socket.bind({std::string(localIp), port});
    if (error == SdkError::Success && reach == Reach::All)
        error = socket.setBroadcast(true);
    return error == SdkError::Success;
}

SdkError sendRequest(utils::UdpSocket& socket, const transfer::TransferPackage& packet, const std::string& ip, uint16_t port)
{
    int length = packet.getPackageLen();
    return socket.sendto(packet.getDataPtr(), length, {std::string(ip), port});
}

uint32_t replyWindowMs(int taken)
{
    std::lock_guard guard(g_windowLock);
    return g_replyWindow ? g_replyWindow(taken) : g_searchTimeoutMs.load();
}

// The next reply, after `taken` of this exchange, within its window.
bool receive(utils::UdpSocket& socket, Reply& reply, int taken)
{
    reply.bytes.fill(0);
    reply.length = kReplyBuffer;
    utils::SocketAddr from;
    return socket.recvfrom(reply.bytes.data(), reply.length, from, static_cast<int>(replyWindowMs(taken))) ==
           SdkError::Success;
}

// One search reply into the map; the name is the calling function's, for its lines.
void takeSearchReply(const Reply& reply, const char* name, bool codeValue, const std::string& localIp,
                     std::map<std::string, DevPar>& devices)
{
    Logger(LogLevel::Debug, kModule, "UdpTransfer::%s recvfrom ok", name);
    DevPar card;
    switch (transfer::readSearchReply(reply.bytes.data(), reply.length, localIp, card)) {
    case transfer::SearchReplyCheck::Card: devices.emplace(card.ip, std::move(card)); return;
    case transfer::SearchReplyCheck::LengthHigh:
        Logger(LogLevel::Error, kModule, "UdpTransfer::%s szRetMsg fail", name);
        return;
    case transfer::SearchReplyCheck::NotFramed: return;
    case transfer::SearchReplyCheck::OtherCode:
        if (codeValue)
            Logger(LogLevel::Error, kModule, "UdpTransfer::%s 13F0 fail:%x", name, transfer::replyCode(reply.bytes.data()));
        else
            Logger(LogLevel::Error, kModule, "UdpTransfer::%s 13F0 fail", name);
        return;
    case transfer::SearchReplyCheck::Short:
        Logger(LogLevel::Error, kModule, "UdpTransfer::%s short reply, length=%d", name, reply.length);
        return;
    }
}

// One pass of the search: the request from localIp to destIp, then up to 24 replies.
int searchFrom(const std::string& localIp, const std::string& destIp, std::map<std::string, DevPar>& devices,
               uint16_t port, bool codeValue)
{
    Logger(LogLevel::Debug, kModule, "UdpTransfer::getDeviceList getNetworkInterfaces ip=%s", localIp.c_str());
    utils::UdpSocket socket;
    SdkError error = SdkError::Success;
    if (!openBound(socket, localIp, port, Reach::All, error)) {
        Logger(LogLevel::Error, kModule, "UdpTransfer::getDeviceList bind fail, ip=%s err=%x syserrs=%s", localIp.c_str(),
               unsigned(error), socket.getLastErr().c_str());
        return 0;
    }
    error = sendRequest(socket, requestPacket(searchPayload(), Reach::All), destIp, kCardPort);
    if (error != SdkError::Success) {
        Logger(LogLevel::Error, kModule, "UdpTransfer::getDeviceList sendto fail, ip=%s err=%x syserr=%d", localIp.c_str(),
               unsigned(error), socket.lastErrorCode());
        return 0;
    }
    Reply reply;
    for (int i = 0; i < kMaxReplies && receive(socket, reply, i); ++i)
        takeSearchReply(reply, "getDeviceList", codeValue, localIp, devices);
    return 1;
}

std::vector<utils::Interface> interfaces()
{
    std::vector<utils::Interface> list;
    utils::getNetworkInterfaces(list, true);
    return list;
}

const char* bindWord(bool bind) { return bind ? "bind" : "unbind"; }

// The checks before a bind request; true with result set when nothing is to be sent.
bool bindSettled(const DevPar& card, bool bind, const char* name, bool& result)
{
    if (card.isBindByMe() && bind) {
        Logger(LogLevel::Error, kModule, "UdpTransfer::%s repeat bind", name);
        return result = true;
    }
    if (!card.isBindByMe() && !bind) {
        Logger(LogLevel::Error, kModule, "UdpTransfer::%s unbind fail not BindByMe", name);
        result = false;
        return true;
    }
    return false;
}

bool accepted(const Reply& reply, const char* name)
{
    Logger(LogLevel::Debug, kModule, "UdpTransfer::%s recvfrom ok", name);
    const transfer::BindReplyCheck check = transfer::readBindReply(reply.bytes.data(), reply.length);
    if (check == transfer::BindReplyCheck::OtherCode)
        Logger(LogLevel::Error, kModule, "UdpTransfer::%s 0xFAF0 fail", name);
    return check == transfer::BindReplyCheck::Accepted;
}

// The bind request to destIp; up to `replies` answers are read for the first that accepts.
bool bindExchange(DevPar& card, const std::string& destIp, bool bind, uint16_t port, Reach reach, const char* name,
                  int replies)
{
    utils::UdpSocket socket;
    SdkError error = SdkError::Success;
    if (!openBound(socket, card.localIp, port, reach, error)) {
        Logger(LogLevel::Error, kModule, "UdpTransfer::%s socket bind fail, ip=%s code=%x", name, card.localIp.c_str(),
               unsigned(error));
        return false;
    }
    if (sendRequest(socket, requestPacket(bindPayload(card, bind), reach), destIp, card.port) != SdkError::Success) {
        Logger(LogLevel::Error, kModule, "UdpTransfer::%s sendto fail", name);
        return false;
    }
    Reply reply;
    for (int i = 0; i < replies && receive(socket, reply, i); ++i)
        if (accepted(reply, name)) {
            card.bound = bind;
            card.bindIp = card.localIp;
            return true;
        }
    return false;
}

// The address request; the result is whether it went out.
bool sendAddress(DevPar& card, const std::string& destIp, const std::vector<uint8_t>& payload, uint16_t port,
                 Reach reach, const char* name)
{
    if (!card.bound)
        return false;
    utils::UdpSocket socket;
    SdkError error = SdkError::Success;
    if (!openBound(socket, card.localIp, port, reach, error)) {
        Logger(LogLevel::Error, kModule, "UdpTransfer::%s socket bind fail, ip=%s err=%x", name, card.localIp.c_str(),
               unsigned(error));
        return false;
    }
    error = sendRequest(socket, requestPacket(payload, reach), destIp, card.port);
    if (error != SdkError::Success)
        Logger(LogLevel::Error, kModule, "UdpTransfer::%s sendto fail, ip=%s err=%x", name, card.localIp.c_str(),
               unsigned(error));
    return error == SdkError::Success;
}

} // namespace

void UdpTransfer::setSearchCardTimeout(uint32_t ms) { g_searchTimeoutMs = ms; }

uint32_t UdpTransfer::searchCardTimeout() { return g_searchTimeoutMs; }

void UdpTransfer::setReplyWindow(ReplyWindow window)
{
    std::lock_guard guard(g_windowLock);
    g_replyWindow = std::move(window);
}

int UdpTransfer::getDeviceList(std::map<std::string, DevPar>& devices, uint16_t port)
{
    const auto list = interfaces();
    if (list.empty()) {
        Logger(LogLevel::Error, kModule, "UdpTransfer::getDeviceList getNetworkInterfaces fail");
        return -1;
    }
    const std::string destination = utils::NetworkSettings::limitedBroadcast();
    for (const auto& adapter : list)
        searchFrom(adapter.ip, destination, devices, port, true);
    return static_cast<int>(devices.size());
}

int UdpTransfer::getDeviceList(std::string localIp, std::string destIp, std::map<std::string, DevPar>& devices,
                               uint16_t port)
{
    if (!searchFrom(localIp, destIp, devices, port, false))
        return 0;
    return static_cast<int>(devices.size());
}

int UdpTransfer::getDeviceListByIP(const std::vector<std::string>& addresses, std::map<std::string, DevPar>& devices,
                                   uint16_t port)
{
    const auto list = interfaces();
    if (list.empty()) {
        Logger(LogLevel::Error, kModule, "UdpTransfer::getDeviceListByIP getNetworkInterfaces fail");
        return -1;
    }
    const auto request = requestPacket(searchPayload(), Reach::One);
    for (const auto& adapter : list) {
        Logger(LogLevel::Debug, kModule, "UdpTransfer::getDeviceListByIP getNetworkInterfaces ip=%s", adapter.ip.c_str());
        utils::UdpSocket socket;
        SdkError error = SdkError::Success;
        if (!openBound(socket, adapter.ip, port, Reach::One, error)) {
            Logger(LogLevel::Error, kModule, "UdpTransfer::getDeviceListByIP bind fail, ip=%s err=%x syserrs=%s",
                   adapter.ip.c_str(), unsigned(error), socket.getLastErr().c_str());
            continue;
        }
        for (const auto& address : addresses) {
            error = sendRequest(socket, request, address, kCardPort);
            if (error != SdkError::Success) {
                Logger(LogLevel::Error, kModule, "UdpTransfer::getDeviceListByIP sendto fail, ip=%s err=%x syserr=%d",
                       address.c_str(), unsigned(error), socket.lastErrorCode());
                continue;
            }
            Reply reply;
            if (receive(socket, reply, 0))
                takeSearchReply(reply, "getDeviceListByIP", false, adapter.ip, devices);
        }
    }
    return static_cast<int>(devices.size());
}

int UdpTransfer::getDeviceCount(uint16_t port)
{
    std::map<std::string, DevPar> devices;
    return getDeviceList(devices, port);
}

bool UdpTransfer::setBind(DevPar& card, std::string destIp, bool bind, uint16_t port)
{
    bool result = false;
    if (bindSettled(card, bind, "setBind", result))
        return result;
    if (!bindExchange(card, destIp, bind, port, Reach::One, "setBind", 1))
        return false;
    Logger(LogLevel::Info, kModule, "%s devid:%s success!", bindWord(bind), card.ip.c_str());
    return true;
}

bool UdpTransfer::setBindByBroadcast(DevPar& card, bool bind, uint16_t port)
{
    bool result = false;
    if (bindSettled(card, bind, "setBindByBroadcast", result))
        return result;
    if (!bindExchange(card, utils::NetworkSettings::limitedBroadcast(), bind, port, Reach::All, "setBindByBroadcast",
                      kMaxReplies))
        return false;
    Logger(LogLevel::Info, kModule, "%s板卡:%s成功!", bindWord(bind), card.ip.c_str());
    return true;
}

bool UdpTransfer::setIPAddr(DevPar& card, std::string destIp, std::string newIp, uint16_t port)
{
    return sendAddress(card, destIp, addressPayload(card, newIp, card.mask, card.gateway), port, Reach::One, "setIPAddr");
}

bool UdpTransfer::setIPAddrByBroadcast(DevPar& card, std::string newIp, uint16_t port)
{
    return sendAddress(card, utils::NetworkSettings::limitedBroadcast(),
                       addressPayload(card, newIp, card.mask, card.gateway), port, Reach::All, "setIPAddrByBroadcast");
}

bool UdpTransfer::setIPAddrAll(DevPar& card, std::string destIp, std::string newIp, std::string newMask,
                               std::string newGateway, uint16_t port)
{
    return sendAddress(card, destIp, addressPayload(card, newIp, newMask, newGateway), port, Reach::One, "setIPAddrAll");
}

bool UdpTransfer::setIPAddrAllByBroadcast(DevPar& card, std::string newIp, std::string newMask, std::string newGateway,
                                          uint16_t port)
{
    return sendAddress(card, utils::NetworkSettings::limitedBroadcast(), addressPayload(card, newIp, newMask, newGateway),
                       port, Reach::All, "setIPAddrAllByBroadcast");
}
