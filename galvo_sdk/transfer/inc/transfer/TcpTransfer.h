#pragma once

#include "transfer/Transfer.h"
#include "utils/network/SocketAddr.h"
#include "utils/network/TcpClient.h"

// A card over one TCP connection: each packet one send. A framed reply is read until the count
// of its length field has arrived (within the reply wait); a bare reply is one receive.
class TcpTransfer : public Transfer {
public:
    explicit TcpTransfer(TcpControlParam* param);
    ~TcpTransfer() override;

    bool isOpen() const override;
    bool openDev() override;
    void closeDev() override;

    static constexpr uint32_t kConnectMs = 1000;
    static constexpr uint32_t kWaitMs = 200;

protected:
    bool readPortCore(PortType port, transfer::TransferPackage* packet) override;
    bool writePortCore(PortType port, transfer::TransferPackage* packet) override;

private:
    bool receiveFramed(transfer::TransferPackage* packet);

    TcpControlParam param;
    utils::TcpClient client;
    utils::SocketAddr cardAddr;
};
