#include "transfer/UsbBackend.h"

#include <libusb.h>
#include <mutex>

namespace transfer {
namespace {

struct FactoryHolder {
    std::mutex lock;
    UsbBackend::Factory factory;
};

FactoryHolder& factoryHolder()
{
    static FactoryHolder value;
    return value;
}

UsbDeviceInfo describe(libusb_device* device)
{
    UsbDeviceInfo info;
    libusb_device_descriptor descriptor{};
    if (libusb_get_device_descriptor(device, &descriptor) == 0) {
        info.vendor = descriptor.idVendor;
        info.product = descriptor.idProduct;
    }
    info.highSpeed = libusb_get_device_speed(device) == LIBUSB_SPEED_HIGH;
    info.path = "usb:" + std::to_string(libusb_get_bus_number(device));
    uint8_t ports[8] = {};
    const int depth = libusb_get_port_numbers(device, ports, sizeof ports);
    for (int i = 0; i < depth; ++i)
        info.path += (i == 0 ? "-" : ".") + std::to_string(ports[i]);
    return info;
}

class LibusbDevice : public UsbDevice {
public:
    LibusbDevice(libusb_context* context, libusb_device_handle* handle) : context_(context), handle_(handle) {}
    ~LibusbDevice() override
    {
        libusb_release_interface(handle_, 0);
        libusb_close(handle_);
        libusb_exit(context_);
    }
    UsbDeviceInfo info() const override { return describe(libusb_get_device(handle_)); }
    int bulkTransfer(uint8_t endpoint, uint8_t* data, int length, int& transferred, unsigned timeoutMs) override
    {
        transferred = 0;
        return libusb_bulk_transfer(handle_, endpoint, data, length, &transferred, timeoutMs);
    }
    int clearHalt(uint8_t endpoint) override { return libusb_clear_halt(handle_, endpoint); }

private:
    libusb_context* context_;
    libusb_device_handle* handle_;
};

class LibusbBackend : public UsbBackend {
public:
    std::vector<UsbDeviceInfo> list() override
    {
        std::vector<UsbDeviceInfo> found;
        libusb_context* context = nullptr;
        if (libusb_init(&context) != 0)
            return found;
        libusb_device** devices = nullptr;
        const ssize_t count = libusb_get_device_list(context, &devices);
        for (ssize_t i = 0; i < count; ++i)
            found.push_back(describe(devices[i]));
        if (count >= 0)
            libusb_free_device_list(devices, 1);
        libusb_exit(context);
        return found;
    }

    std::unique_ptr<UsbDevice> open(int index, int& status) override
    {
        libusb_context* context = nullptr;
        if ((status = libusb_init(&context)) != 0)
            return nullptr;
        libusb_device** devices = nullptr;
        const ssize_t count = libusb_get_device_list(context, &devices);
        libusb_device_handle* handle = nullptr;
        status = LIBUSB_ERROR_NO_DEVICE;
        if (index >= 0 && index < count)
            status = libusb_open(devices[index], &handle);
        if (count >= 0)
            libusb_free_device_list(devices, 1);
        return claimed(context, handle, status);
    }

    std::unique_ptr<UsbDevice> openFileDescriptor(int fd, int& status) override
    {
        libusb_context* context = nullptr;
        if ((status = libusb_init(&context)) != 0)
            return nullptr;
        libusb_device_handle* handle = nullptr;
        status = libusb_wrap_sys_device(context, static_cast<intptr_t>(fd), &handle);
        return claimed(context, handle, status);
    }

    std::string errorText(int status) const override { return libusb_strerror(status); }

private:
    static std::unique_ptr<UsbDevice> claimed(libusb_context* context, libusb_device_handle* handle, int& status)
    {
        if (status == 0) {
            libusb_set_auto_detach_kernel_driver(handle, 1);
            status = libusb_claim_interface(handle, 0);
            if (status == 0)
                return std::make_unique<LibusbDevice>(context, handle);
            libusb_close(handle);
        }
        libusb_exit(context);
        return nullptr;
    }
};

} // namespace

std::unique_ptr<UsbBackend> makeLibusbBackend() { return std::make_unique<LibusbBackend>(); }

std::unique_ptr<UsbBackend> UsbBackend::make()
{
    Factory factory;
    {
        std::lock_guard guard(factoryHolder().lock);
        factory = factoryHolder().factory;
    }
    return factory ? factory() : makeLibusbBackend();
}

void UsbBackend::setFactory(Factory factory)
{
    std::lock_guard guard(factoryHolder().lock);
    factoryHolder().factory = std::move(factory);
}

} // namespace transfer
