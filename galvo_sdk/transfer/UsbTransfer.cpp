#include "transfer/UsbTransfer.h"

#include "TransferModule.h"
#include "transfer/TransferPackage.h"
#include "utils/log/Logger.h"

#include <libusb.h>
#include <mutex>

using transfer::kModule;
using utils::Logger;
using utils::LogLevel;

UsbTransfer::UsbTransfer(UsbControlParam* param)
    : Transfer(CommType_USB), devIndex(param->devIndex), fileDescriptor(param->fileDescriptor)
{
}

UsbTransfer::~UsbTransfer() = default;

bool UsbTransfer::isAccepted(uint16_t vendor, uint16_t product)
{
    return (vendor == 0x04B4 && product == 0x1004) || (vendor == 0x7580 && product == 0x0101);
}

bool UsbTransfer::isOpen() const { return virtualMode || device != nullptr; }

bool UsbTransfer::openDev()
{
    std::lock_guard guard(mutex);
    if (virtualMode) {
        Logger(LogLevel::Info, kModule, "UsbTransfer::OpenDev visual index=%d", int(devIndex));
        return true;
    }
    if (devIndex == -1 && fileDescriptor < 0)
        return false;
    if (device) {
        Logger(LogLevel::Info, kModule, "UsbTransfer::OpenDev already open");
        return false;
    }
    Logger(LogLevel::Info, kModule, "UsbTransfer::OpenDev:: %d", int(devIndex));
    if (openDevice())
        return true;
    devIndex = -1;
    return false;
}

bool UsbTransfer::openDevice()
{
    backend = transfer::UsbBackend::make();
    int status = 0;
    if (fileDescriptor >= 0)
        device = backend->openFileDescriptor(fileDescriptor, status);
    else if (devIndex >= 0 && devIndex < static_cast<int>(backend->list().size()))
        device = backend->open(devIndex, status);
    else
        status = LIBUSB_ERROR_NO_DEVICE;
    if (!device) {
        Logger(LogLevel::Error, kModule, "UsbTransfer::OpenDev fail index=%d", int(devIndex));
        if (status == LIBUSB_ERROR_ACCESS)
            Logger(LogLevel::Error, kModule, "UsbTransfer::OpenDev no access to the device: install the udev rule "
                                             "70-corvane-galvo.rules for its USB id and add the user to the plugdev "
                                             "group");
        setDevPath("");
        return false;
    }
    const transfer::UsbDeviceInfo info = device->info();
    if (!isAccepted(info.vendor, info.product)) {
        Logger(LogLevel::Error, kModule, "UsbTransfer::OpenDev fail vid=%X,pid=%X", unsigned(info.vendor),
               unsigned(info.product));
        setDevPath("");
        device.reset();
        return false;
    }
    usbSpeed = info.highSpeed ? UsbSpeedHigh : UsbSpeedOther;
    setDevPath(info.path);
    return true;
}

void UsbTransfer::closeDev()
{
    std::lock_guard guard(mutex);
    if (!device) {
        Logger(LogLevel::Info, kModule, "UsbTransfer::closeDev not open");
        return;
    }
    Logger(LogLevel::Info, kModule, "UsbTransfer::closeDev:: %d", int(devIndex));
    devIndex = -1;
    fileDescriptor = -1;
    device.reset();
}

void UsbTransfer::getCommError(int status)
{
    if (backend)
        errText = backend->errorText(status).substr(0, 127);
}

bool UsbTransfer::readPortCore(PortType port, transfer::TransferPackage* packet)
{
    std::lock_guard guard(mutex);
    if (!packet || !device)
        return false;
    const uint8_t endpoint = port == PortCmd ? kCmdIn : kDataIn;
    int received = 0;
    const int status = device->bulkTransfer(endpoint, packet->getDataPtr(), static_cast<int>(packet->getCapacity()),
                                            received, kTransferMs);
    if (status != 0) {
        getCommError(status);
        Logger(LogLevel::Error, kModule, "USBERROR [UsbTransfer::readPort %d WaitForXfer]: %s", int(port), errText.c_str());
        // A halted endpoint is cleared so that the next transfer starts clean.
        if (status != LIBUSB_ERROR_TIMEOUT)
            device->clearHalt(endpoint);
        return false;
    }
    return packet->setPackageLenCore(static_cast<uint32_t>(received));
}

bool UsbTransfer::writePortCore(PortType port, transfer::TransferPackage* packet)
{
    std::lock_guard guard(mutex);
    if (!device || !packet)
        return false;
    const uint8_t endpoint = port == PortCmd ? kCmdOut : kDataOut;
    int sent = 0;
    const int status = device->bulkTransfer(endpoint, packet->getDataPtr(), packet->getPackageLen(), sent, kTransferMs);
    if (status == 0 && sent == packet->getPackageLen())
        return true;
    getCommError(status);
    Logger(LogLevel::Error, kModule, port == PortCmd ? "USBERROR [writeCmd WaitForXfer]: %s" : "USBERROR [writeData WaitForXfer]: %s",
           errText.c_str());
    if (status != LIBUSB_ERROR_TIMEOUT)
        device->clearHalt(endpoint);
    return false;
}

int UsbTransfer::getDeviceList(std::map<std::string, DevPar>& devices, bool openDevices)
{
    auto backend = transfer::UsbBackend::make();
    const auto found = backend->list();
    for (size_t index = 0; index < found.size(); ++index) {
        const auto& info = found[index];
        if (openDevices) {
            int status = 0;
            if (!backend->open(static_cast<int>(index), status))
                Logger(LogLevel::Error, kModule, "UsbTransfer::GetDevPathMap index=%d open fail", int(index));
        }
        if (!isAccepted(info.vendor, info.product)) {
            Logger(LogLevel::Error, kModule, "UsbTransfer::GetDevPathMap index=%d vid=%d pid=%d open ignore", int(index),
                   int(info.vendor), int(info.product));
            continue;
        }
        DevPar card;
        card.commType = CommType_USB;
        card.devIndex = static_cast<int16_t>(index);
        card.devPath = info.path;
        devices[info.path] = card;
    }
    return static_cast<int>(devices.size());
}

int UsbTransfer::getDeviceCount() { return static_cast<int>(transfer::UsbBackend::make()->list().size()); }
