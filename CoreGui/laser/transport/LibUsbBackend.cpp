#include "laser/transport/LibUsbBackend.h"

#include <QDebug>
#include <QMutex>

#include <libusb.h>

#include <functional>

static_assert(int(UsbAccessDenied) == int(LIBUSB_ERROR_ACCESS) && int(UsbNoDevice) == int(LIBUSB_ERROR_NO_DEVICE)
              && int(UsbTimeout) == int(LIBUSB_ERROR_TIMEOUT));

namespace {
struct SharedContext {
    QMutex mutex;
    libusb_context* context = nullptr;
    int users = 0;
    bool ready = false;
};

SharedContext& shared()
{
    static SharedContext state;
    return state;
}

libusb_context* context()
{
    return shared().context;
}

// Runs `visit` on the devices of a fresh list, at most until it returns true.
int walkDevices(const std::function<bool(libusb_device*, int)>& visit)
{
    libusb_device** list = nullptr;
    const ssize_t count = libusb_get_device_list(context(), &list);
    if (count < 0)
        return static_cast<int>(count);
    for (ssize_t i = 0; i < count; ++i) {
        if (visit(list[i], static_cast<int>(i)))
            break;
    }
    libusb_free_device_list(list, 1);
    return 0;
}

// Runs `use` on the listed device at bus and address; LIBUSB_ERROR_NO_DEVICE when gone.
int withDevice(const UsbDeviceEntry& entry, const std::function<int(libusb_device*)>& use)
{
    int result = UsbNoDevice;
    const int status = walkDevices([&](libusb_device* device, int) {
        if (libusb_get_bus_number(device) != entry.bus || libusb_get_device_address(device) != entry.address)
            return false;
        result = use(device);
        return true;
    });
    return status != 0 ? status : result;
}
} // namespace

LibUsbBackend::LibUsbBackend()
{
    SharedContext& state = shared();
    QMutexLocker lock(&state.mutex);
    if (state.users++ > 0)
        return;
    const int status = libusb_init(&state.context);
    if (status != 0) {
        qDebug().noquote() << "LibUSB_Init failed:" << status << libusb_strerror(status);
        state.context = nullptr;
        return;
    }
    state.ready = true;
}

LibUsbBackend::~LibUsbBackend()
{
    close(0);
    SharedContext& state = shared();
    QMutexLocker lock(&state.mutex);
    if (--state.users == 0 && state.ready) {
        libusb_exit(state.context);
        state.context = nullptr;
        state.ready = false;
    }
}

int LibUsbBackend::users()
{
    QMutexLocker lock(&shared().mutex);
    return shared().users;
}

bool LibUsbBackend::ready() const
{
    QMutexLocker lock(&shared().mutex);
    return shared().ready;
}

std::optional<QList<UsbDeviceEntry>> LibUsbBackend::listDevices(int& status)
{
    QList<UsbDeviceEntry> devices;
    status = walkDevices([&](libusb_device* device, int index) {
        libusb_device_descriptor descriptor{};
        if (libusb_get_device_descriptor(device, &descriptor) == 0)
            devices.append({index, libusb_get_bus_number(device), libusb_get_device_address(device),
                            descriptor.idVendor, descriptor.idProduct});
        return false;
    });
    if (status != 0)
        return std::nullopt;
    return devices;
}

QString LibUsbBackend::serialNumber(const UsbDeviceEntry& entry)
{
    return readString(entry, false).value_or(QString());
}

std::optional<QString> LibUsbBackend::productString(const UsbDeviceEntry& entry)
{
    return readString(entry, true);
}

std::optional<QString> LibUsbBackend::readString(const UsbDeviceEntry& entry, bool product)
{
    std::optional<QString> result;
    withDevice(entry, [&](libusb_device* device) -> int {
        libusb_device_descriptor descriptor{};
        if (libusb_get_device_descriptor(device, &descriptor) != 0)
            return int(LIBUSB_ERROR_IO);
        const uint8_t index = product ? descriptor.iProduct : descriptor.iSerialNumber;
        libusb_device_handle* handle = nullptr;
        if ((!product && index == 0) || libusb_open(device, &handle) != 0)
            return int(LIBUSB_ERROR_IO);
        unsigned char text[256] = {};
        const int length = index != 0 ? libusb_get_string_descriptor_ascii(handle, index, text, sizeof text) : 0;
        libusb_close(handle);
        result = length > 0 ? QString::fromLatin1(reinterpret_cast<const char*>(text), length) : QString();
        return 0;
    });
    return result;
}

int LibUsbBackend::open(const UsbDeviceEntry& entry)
{
    close(0);
    return withDevice(entry, [this](libusb_device* device) { return libusb_open(device, &m_handle); });
}

int LibUsbBackend::detachKernelDriver(int interfaceNumber)
{
    if (!m_handle)
        return LIBUSB_ERROR_NO_DEVICE;
    if (libusb_kernel_driver_active(m_handle, interfaceNumber) != 1)
        return 0;
    return libusb_detach_kernel_driver(m_handle, interfaceNumber);
}

int LibUsbBackend::claimInterface(int interfaceNumber)
{
    return m_handle ? libusb_claim_interface(m_handle, interfaceNumber) : LIBUSB_ERROR_NO_DEVICE;
}

int LibUsbBackend::bulkTransfer(unsigned char endpoint, unsigned char* data, int length, int& transferred,
                                unsigned int timeoutMs)
{
    transferred = 0;
    if (!m_handle)
        return LIBUSB_ERROR_NO_DEVICE;
    return libusb_bulk_transfer(m_handle, endpoint, data, length, &transferred, timeoutMs);
}

int LibUsbBackend::controlTransfer(quint8 requestType, quint8 request, quint16 value, quint16 index,
                                   unsigned char* data, quint16 length, unsigned int timeoutMs)
{
    if (!m_handle)
        return LIBUSB_ERROR_NO_DEVICE;
    return libusb_control_transfer(m_handle, requestType, request, value, index, data, length, timeoutMs);
}

void LibUsbBackend::close(int interfaceNumber)
{
    if (!m_handle)
        return;
    libusb_release_interface(m_handle, interfaceNumber);
    libusb_close(m_handle);
    m_handle = nullptr;
}

QString LibUsbBackend::errorText(int status) const
{
    return QString::fromUtf8(libusb_strerror(status));
}
