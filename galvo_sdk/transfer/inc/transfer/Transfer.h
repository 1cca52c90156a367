#pragma once

#include "transfer/BoardProtocol.h"
#include "transfer/CommType.h"
#include "transfer/DevPar.h"
#include "transfer/TransferParam.h"
#include "utils/thread/Mutex.h"

#include <cstdint>
#include <map>
#include <string>

namespace transfer {
class TransferPackage;
}

// The link to one controller card. The base frames payloads (head/tail mode) or sends them bare,
// numbers data packets 1 to 15, checks replies and runs the command and data exchanges with
// their resends and re-reads; the kinds (UDP, TCP, USB) move the bytes.
class Transfer {
public:
    enum PortType : int { PortCmd = 0, PortData = 1 };
    enum UsbSpped : int { UsbSpeedNone = 0, UsbSpeedHigh = 1, UsbSpeedOther = 2 };

    virtual ~Transfer() = default;
    Transfer(const Transfer&) = delete;
    Transfer& operator=(const Transfer&) = delete;

    // A closed transport of the kind; UDP always frames, TCP and USB only protocol-7 boards.
    static Transfer* create(CommType type, TransferParamBase* param, BOARD_PROTOCOL protocol);
    static int getDeviceList(CommType type, std::map<std::string, DevPar>& devices, bool openDevices, uint16_t port);
    static int getDeviceCount(CommType type, uint16_t port);

    virtual bool isOpen() const = 0;
    virtual bool openDev() = 0;
    virtual void closeDev() = 0;
    // True when bytes arrived; ok tells whether they form an acceptable reply.
    virtual bool readPort(PortType port, uint8_t* dst, int dstLen, int& outLen, uint8_t& seq, bool& ok, bool check);
    virtual bool writeData(const uint8_t* data, int len, int resend);
    virtual bool writeCmd(const uint8_t* data, int len, int resend);
    virtual void setLogData(bool on) { logData = on; }
    virtual void setVirtual(bool on);
    virtual bool isVirtual() { return virtualMode; }
    // Two sends with up to three reads each; the reply must echo the command code (checkCmd).
    virtual bool writeAndReadCmd(uint8_t* data, int len, uint8_t* reply, int& replyLen, bool checkCmd);
    // Six sends with up to three reads each; the reply must acknowledge the packet.
    virtual bool writeAndReadData(uint8_t* data, int len, uint8_t* reply, int& replyLen, bool checkCmd);
    virtual const std::string& getDevPath() const { return devPath; }
    virtual CommType getTransferType() const { return commType; }
    virtual UsbSpped getUsbSpeedType() const { return usbSpeed; }
    virtual bool isTypeUSB() const { return commType == CommType_USB; }
    virtual bool isTypeUDP() const { return commType == CommType_UDP; }
    virtual bool isTypeTCP() const { return commType == CommType_TCP; }
    virtual bool isHeadTail() const { return headTail; }
    virtual bool isEnlarge() const { return enlarge; }
    virtual void setHeadTail(bool headTailOn, bool enlargeOn);

    int getErrCount() const { return errCount; }

protected:
    explicit Transfer(CommType type) : commType(type) {}

    virtual bool readPortCore(PortType port, transfer::TransferPackage* packet) = 0;
    virtual bool writePortCore(PortType port, transfer::TransferPackage* packet) = 0;
    virtual void setDevPath(const std::string& path) { devPath = path; }
    virtual uint32_t getSeqCmd() const { return m_dwSeqCmd; }
    virtual uint32_t getSeqData() const { return m_dwSeqData; }

    CommType commType = CommType_None;
    std::string devPath;
    bool enlarge = true;
    bool headTail = false;
    UsbSpped usbSpeed = UsbSpeedNone;
    bool virtualMode = false;
    bool logData = false;
    uint32_t m_dwSeqCmd = 0;
    uint32_t m_dwSeqData = 0;
    mutable utils::Mutex mutex;
    int errCount = 0;

private:
    struct ExchangeTexts;
    bool exchange(PortType port, uint8_t* data, int len, uint8_t* reply, int& replyLen, bool checkCmd,
                  const ExchangeTexts& texts);
    bool sendPacket(PortType port, const uint8_t* data, int len, int resend);
    bool buildPacket(transfer::TransferPackage& packet, PortType port, const uint8_t* data, int len, int resend);

    static utils::Mutex m_mtxList;
};
