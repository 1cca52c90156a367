#pragma once

#include "transfer/Transfer.h"
#include "utils/network/SocketAddr.h"
#include "utils/network/UdpSocket.h"

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

// A card on the network: one datagram per packet to the card's address, one datagram per reply,
// always framed. Only datagrams from the card's address count as replies.
class UdpTransfer : public Transfer {
public:
    explicit UdpTransfer(UdpControlParam* param);
    ~UdpTransfer() override;

    // Card discovery and network set-up, each on short-lived sockets of its own (port: the local
    // port to bind, 0 for any). "Broadcast" requests go to utils' limited broadcast address.
    static void setSearchCardTimeout(uint32_t ms);
    static uint32_t searchCardTimeout();
    // How long a search or bind listens for its next reply, in ms, given how many replies it has
    // taken: by default the search time-out whatever the count. Tests hand it a window that
    // follows their fake card rather than the clock; an empty function restores the default.
    using ReplyWindow = std::function<uint32_t(int taken)>;
    static void setReplyWindow(ReplyWindow window);
    // The searches answer the map's size afterwards (the map is not cleared; an address already
    // present keeps its first record); -1 when no interface is found.
    static int getDeviceList(std::map<std::string, DevPar>& devices, uint16_t port);
    // One search from localIp to destIp; 0 when the socket cannot be bound or the request not sent.
    static int getDeviceList(std::string localIp, std::string destIp, std::map<std::string, DevPar>& devices, uint16_t port);
    static int getDeviceListByIP(const std::vector<std::string>& addresses, std::map<std::string, DevPar>& devices,
                                 uint16_t port);
    static int getDeviceCount(uint16_t port);
    static bool setBind(DevPar& card, std::string destIp, bool bind, uint16_t port);
    static bool setBindByBroadcast(DevPar& card, bool bind, uint16_t port);
    // The address requests need a bound record; no reply is awaited and the record stays.
    static bool setIPAddr(DevPar& card, std::string destIp, std::string newIp, uint16_t port);
    static bool setIPAddrByBroadcast(DevPar& card, std::string newIp, uint16_t port);
    static bool setIPAddrAll(DevPar& card, std::string destIp, std::string newIp, std::string newMask,
                             std::string newGateway, uint16_t port);
    static bool setIPAddrAllByBroadcast(DevPar& card, std::string newIp, std::string newMask, std::string newGateway,
                                        uint16_t port);

    bool isOpen() const override;
    bool openDev() override;
    void closeDev() override;

protected:
    bool readPortCore(PortType port, transfer::TransferPackage* packet) override;
    bool writePortCore(PortType port, transfer::TransferPackage* packet) override;

private:
    UdpControlParam param;
    utils::UdpSocket socket;
    utils::SocketAddr cardAddr;
    utils::SocketAddr hostAddr;
};
