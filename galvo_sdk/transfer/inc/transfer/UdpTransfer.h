#pragma once

#include "transfer/Transfer.h"
#include "utils/network/SocketAddr.h"
#include "utils/network/UdpSocket.h"

// A card on the network: one datagram per packet to the card's address, one datagram per reply,
// always framed. Only datagrams from the card's address count as replies.
class UdpTransfer : public Transfer {
public:
    explicit UdpTransfer(UdpControlParam* param);
    ~UdpTransfer() override;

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
