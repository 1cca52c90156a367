#pragma once

#include "transfer/Transfer.h"
#include "transfer/UsbBackend.h"

#include <memory>

// A card on USB: commands on endpoints 0x06 (out) and 0x88 (in), data on 0x02 and 0x84, one
// bulk transfer per packet within 100 ms. Only the kit's two vendor/product pairs are opened.
class UsbTransfer : public Transfer {
public:
    explicit UsbTransfer(UsbControlParam* param);
    ~UsbTransfer() override;

    bool isOpen() const override;
    bool openDev() override;
    void closeDev() override;
    virtual int16_t getDevIndex() const { return devIndex; }
    virtual void setDevIndex(int16_t index) { devIndex = index; }

    static int getDeviceList(std::map<std::string, DevPar>& devices, bool openDevices);
    static int getDeviceCount();
    static bool isAccepted(uint16_t vendor, uint16_t product);

    static constexpr unsigned kTransferMs = 100;
    static constexpr uint8_t kCmdOut = 0x06, kCmdIn = 0x88, kDataOut = 0x02, kDataIn = 0x84;

protected:
    bool readPortCore(PortType port, transfer::TransferPackage* packet) override;
    bool writePortCore(PortType port, transfer::TransferPackage* packet) override;
    void getCommError(int status);

private:
    bool openDevice();

    std::string errText;
    int16_t devIndex = -1;
    int fileDescriptor = -1;
    std::unique_ptr<transfer::UsbBackend> backend;
    std::unique_ptr<transfer::UsbDevice> device;
};
