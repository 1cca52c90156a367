// A libusb-1.0.so.0 for a program under test: the calls the program (and the
// FTDI library it links) makes, answered by the test's UsbBridge over the
// local socket that CORVANE_TEST_USB_BRIDGE names. Without the variable, or
// without the bridge, no device is listed and nothing opens. The calls the
// program never makes of its devices (asynchronous transfers, configurations)
// answer "not supported". Test-only: found first on LD_LIBRARY_PATH, never
// linked.
#include "UsbBridgeWire.h"

#include <libusb.h>

#include <algorithm>
#include <cstdlib>
#include <mutex>
#include <new>

#include <sys/un.h>

struct libusb_context {
};

struct libusb_device {
    int references = 1;
    uint8_t bus = 0;
    uint8_t address = 0;
    uint16_t vendor = 0;
    uint16_t product = 0;
};

struct libusb_device_handle {
    libusb_device* device = nullptr;
};

namespace {

// One connection to the bridge for the process; one call on it at a time.
struct Bridge {
    std::mutex mutex;
    int socket = -1;

    bool connect()
    {
        if (socket >= 0)
            return true;
        const char* path = std::getenv(usbwire::socketVariable);
        if (!path || std::strlen(path) >= sizeof(sockaddr_un::sun_path))
            return false;
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::strcpy(address.sun_path, path);
        const int s = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (s < 0)
            return false;
        if (::connect(s, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
            ::close(s);
            return false;
        }
        socket = s;
        return true;
    }

    // One request and its answer; LIBUSB_ERROR_IO when the bridge is not there.
    int call(usbwire::Kind kind, const std::vector<uint8_t>& body, std::vector<uint8_t>& answer)
    {
        const std::lock_guard guard(mutex);
        answer.clear();
        int32_t status = LIBUSB_ERROR_IO;
        if (!connect() || !usbwire::sendFrame(socket, uint8_t(kind), body)
            || !usbwire::receiveFrame(socket, status, answer)) {
            if (socket >= 0)
                ::close(socket);
            socket = -1;
            return LIBUSB_ERROR_IO;
        }
        return status;
    }
};

Bridge& bridge()
{
    static Bridge state;
    return state;
}

} // namespace

extern "C" {

// Contexts hold nothing: every call goes to the one bridge.
int LIBUSB_CALL libusb_init(libusb_context** context)
{
    if (!context)
        return LIBUSB_SUCCESS;
    *context = new (std::nothrow) libusb_context;
    return *context ? LIBUSB_SUCCESS : LIBUSB_ERROR_NO_MEM;
}

void LIBUSB_CALL libusb_exit(libusb_context* context)
{
    delete context;
}

ssize_t LIBUSB_CALL libusb_get_device_list(libusb_context*, libusb_device*** list)
{
    std::vector<uint8_t> answer;
    const int status = bridge().call(usbwire::Kind::List, {}, answer);
    const size_t count = status == LIBUSB_SUCCESS ? answer.size() / usbwire::deviceBytes : 0;
    auto** devices = new (std::nothrow) libusb_device*[count + 1]();
    if (!devices)
        return LIBUSB_ERROR_NO_MEM;
    size_t at = 0;
    for (size_t i = 0; i < count; ++i) {
        auto* device = new libusb_device;
        device->bus = usbwire::takeValue<uint8_t>(answer, at);
        device->address = usbwire::takeValue<uint8_t>(answer, at);
        device->vendor = usbwire::takeValue<uint16_t>(answer, at);
        device->product = usbwire::takeValue<uint16_t>(answer, at);
        devices[i] = device;
    }
    *list = devices;
    return ssize_t(count);
}

libusb_device* LIBUSB_CALL libusb_ref_device(libusb_device* device)
{
    ++device->references;
    return device;
}

void LIBUSB_CALL libusb_unref_device(libusb_device* device)
{
    if (device && --device->references == 0)
        delete device;
}

void LIBUSB_CALL libusb_free_device_list(libusb_device** list, int unrefDevices)
{
    if (!list)
        return;
    for (libusb_device** d = list; unrefDevices && *d; ++d)
        libusb_unref_device(*d);
    delete[] list;
}

uint8_t LIBUSB_CALL libusb_get_bus_number(libusb_device* device)
{
    return device->bus;
}

uint8_t LIBUSB_CALL libusb_get_device_address(libusb_device* device)
{
    return device->address;
}

int LIBUSB_CALL libusb_get_device_descriptor(libusb_device* device, struct libusb_device_descriptor* descriptor)
{
    *descriptor = {};
    descriptor->bLength = LIBUSB_DT_DEVICE_SIZE;
    descriptor->bDescriptorType = LIBUSB_DT_DEVICE;
    descriptor->idVendor = device->vendor;
    descriptor->idProduct = device->product;
    descriptor->bNumConfigurations = 1;
    return LIBUSB_SUCCESS;
}

int LIBUSB_CALL libusb_open(libusb_device* device, libusb_device_handle** handle)
{
    std::vector<uint8_t> body, answer;
    usbwire::putValue(body, device->bus);
    usbwire::putValue(body, device->address);
    const int status = bridge().call(usbwire::Kind::Open, body, answer);
    if (status != LIBUSB_SUCCESS)
        return status;
    *handle = new libusb_device_handle{libusb_ref_device(device)};
    return LIBUSB_SUCCESS;
}

void LIBUSB_CALL libusb_close(libusb_device_handle* handle)
{
    if (!handle)
        return;
    std::vector<uint8_t> answer;
    bridge().call(usbwire::Kind::Close, {}, answer);
    libusb_unref_device(handle->device);
    delete handle;
}

int LIBUSB_CALL libusb_kernel_driver_active(libusb_device_handle*, int)
{
    return 0;
}

int LIBUSB_CALL libusb_detach_kernel_driver(libusb_device_handle*, int)
{
    return LIBUSB_SUCCESS;
}

int LIBUSB_CALL libusb_set_auto_detach_kernel_driver(libusb_device_handle*, int)
{
    return LIBUSB_SUCCESS;
}

int LIBUSB_CALL libusb_claim_interface(libusb_device_handle*, int interfaceNumber)
{
    std::vector<uint8_t> body, answer;
    usbwire::putValue(body, uint8_t(interfaceNumber));
    return bridge().call(usbwire::Kind::Claim, body, answer);
}

int LIBUSB_CALL libusb_release_interface(libusb_device_handle*, int)
{
    return LIBUSB_SUCCESS;
}

int LIBUSB_CALL libusb_bulk_transfer(libusb_device_handle*, unsigned char endpoint, unsigned char* data, int length,
                                     int* transferred, unsigned int timeout)
{
    const bool in = endpoint & LIBUSB_ENDPOINT_IN;
    std::vector<uint8_t> body, answer;
    usbwire::putValue(body, uint8_t(endpoint));
    usbwire::putValue(body, uint32_t(length));
    usbwire::putValue(body, uint32_t(timeout));
    if (!in && length > 0)
        usbwire::put(body, data, size_t(length));
    const int status = bridge().call(usbwire::Kind::Bulk, body, answer);
    size_t at = 0;
    const auto moved = usbwire::takeValue<uint32_t>(answer, at);
    if (in) {
        const size_t got = std::min({size_t(moved), answer.size() - std::min(answer.size(), at), size_t(length)});
        if (got > 0)
            std::memcpy(data, answer.data() + at, got);
        if (transferred)
            *transferred = int(got);
    } else if (transferred) {
        *transferred = int(std::min(moved, uint32_t(length)));
    }
    return status;
}

int LIBUSB_CALL libusb_control_transfer(libusb_device_handle*, uint8_t requestType, uint8_t request, uint16_t value,
                                        uint16_t index, unsigned char* data, uint16_t length, unsigned int)
{
    const bool in = requestType & LIBUSB_ENDPOINT_IN;
    std::vector<uint8_t> body, answer;
    usbwire::putValue(body, requestType);
    usbwire::putValue(body, request);
    usbwire::putValue(body, value);
    usbwire::putValue(body, index);
    usbwire::putValue(body, length);
    if (!in && length > 0 && data)
        usbwire::put(body, data, length);
    const int status = bridge().call(usbwire::Kind::Control, body, answer);
    if (in && data && !answer.empty())
        std::memcpy(data, answer.data(), std::min(answer.size(), size_t(length)));
    return status;
}

int LIBUSB_CALL libusb_get_string_descriptor_ascii(libusb_device_handle*, uint8_t, unsigned char*, int)
{
    return LIBUSB_ERROR_NOT_SUPPORTED;
}

const char* LIBUSB_CALL libusb_strerror(int code)
{
    switch (code) {
    case LIBUSB_SUCCESS:
        return "Success";
    case LIBUSB_ERROR_IO:
        return "Input/Output Error";
    case LIBUSB_ERROR_NO_DEVICE:
        return "No such device";
    case LIBUSB_ERROR_TIMEOUT:
        return "Operation timed out";
    case LIBUSB_ERROR_NOT_SUPPORTED:
        return "Operation not supported";
    default:
        return "Other error";
    }
}

// --- Never used for the program's devices: unsupported ---

int LIBUSB_CALL libusb_get_configuration(libusb_device_handle*, int* configuration)
{
    if (configuration)
        *configuration = 1;
    return LIBUSB_SUCCESS;
}

int LIBUSB_CALL libusb_set_configuration(libusb_device_handle*, int)
{
    return LIBUSB_ERROR_NOT_SUPPORTED;
}

int LIBUSB_CALL libusb_get_config_descriptor(libusb_device*, uint8_t, struct libusb_config_descriptor** config)
{
    if (config)
        *config = nullptr;
    return LIBUSB_ERROR_NOT_SUPPORTED;
}

void LIBUSB_CALL libusb_free_config_descriptor(struct libusb_config_descriptor*) {}

struct libusb_transfer* LIBUSB_CALL libusb_alloc_transfer(int)
{
    return nullptr;
}

void LIBUSB_CALL libusb_free_transfer(struct libusb_transfer*) {}

int LIBUSB_CALL libusb_submit_transfer(struct libusb_transfer*)
{
    return LIBUSB_ERROR_NOT_SUPPORTED;
}

int LIBUSB_CALL libusb_cancel_transfer(struct libusb_transfer*)
{
    return LIBUSB_ERROR_NOT_SUPPORTED;
}

int LIBUSB_CALL libusb_handle_events_timeout(libusb_context*, struct timeval*)
{
    return LIBUSB_ERROR_NOT_SUPPORTED;
}

int LIBUSB_CALL libusb_handle_events_timeout_completed(libusb_context*, struct timeval*, int*)
{
    return LIBUSB_ERROR_NOT_SUPPORTED;
}

} // extern "C"
