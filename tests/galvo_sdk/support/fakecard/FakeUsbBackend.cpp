#include "fakecard/FakeUsbBackend.h"

#include <libusb.h>

namespace kittest {
namespace {

// Which IN endpoint answers an OUT endpoint: commands 0x06 -> 0x88, data 0x02 -> 0x84.
uint8_t replyEndpoint(uint8_t out) { return out == 0x06 ? 0x88 : 0x84; }

class FakeDevice : public transfer::UsbDevice {
public:
    FakeDevice(FakeUsbPlugged plugged, std::shared_ptr<FakeUsbRecord> record)
        : plugged_(std::move(plugged)), record_(std::move(record))
    {
    }
    transfer::UsbDeviceInfo info() const override { return plugged_.info; }
    int bulkTransfer(uint8_t endpoint, uint8_t* data, int length, int& transferred, unsigned) override
    {
        transferred = 0;
        std::lock_guard guard(record_->lock);
        if (endpoint < 0x80) {
            std::vector<uint8_t> bytes(data, data + length);
            record_->outs.emplace_back(endpoint, bytes);
            if (plugged_.card)
                if (auto reply = plugged_.card(endpoint, bytes); !reply.empty())
                    record_->pendingIn[replyEndpoint(endpoint)].push_back(std::move(reply));
            transferred = length;
            return 0;
        }
        auto& queue = record_->pendingIn[endpoint];
        if (queue.empty())
            return LIBUSB_ERROR_TIMEOUT;  // nothing arrives within the limit
        const auto reply = std::move(queue.front());
        queue.pop_front();
        transferred = std::min<int>(length, static_cast<int>(reply.size()));
        std::copy(reply.begin(), reply.begin() + transferred, data);
        return 0;
    }
    int clearHalt(uint8_t endpoint) override
    {
        std::lock_guard guard(record_->lock);
        record_->clearedHalts.push_back(endpoint);
        return 0;
    }

private:
    FakeUsbPlugged plugged_;
    std::shared_ptr<FakeUsbRecord> record_;
};

class Backend : public transfer::UsbBackend {
public:
    Backend(std::shared_ptr<std::vector<FakeUsbPlugged>> devices, std::shared_ptr<FakeUsbRecord> record)
        : devices_(std::move(devices)), record_(std::move(record))
    {
    }
    std::vector<transfer::UsbDeviceInfo> list() override
    {
        std::vector<transfer::UsbDeviceInfo> found;
        for (const auto& plugged : *devices_)
            found.push_back(plugged.info);
        return found;
    }
    std::unique_ptr<transfer::UsbDevice> open(int index, int& status) override
    {
        {
            std::lock_guard guard(record_->lock);
            record_->opens.push_back(index);
        }
        if (index < 0 || index >= static_cast<int>(devices_->size())) {
            status = LIBUSB_ERROR_NO_DEVICE;
            return nullptr;
        }
        status = (*devices_)[static_cast<size_t>(index)].openStatus;
        if (status != 0)
            return nullptr;
        return std::make_unique<FakeDevice>((*devices_)[static_cast<size_t>(index)], record_);
    }
    std::unique_ptr<transfer::UsbDevice> openFileDescriptor(int, int& status) override
    {
        status = LIBUSB_ERROR_NOT_SUPPORTED;
        return nullptr;
    }
    std::string errorText(int status) const override { return libusb_strerror(status); }

private:
    std::shared_ptr<std::vector<FakeUsbPlugged>> devices_;
    std::shared_ptr<FakeUsbRecord> record_;
};

} // namespace

FakeUsbBackend::FakeUsbBackend()
{
    transfer::UsbBackend::setFactory([devices = devices_, record = record_] {
        return std::make_unique<Backend>(devices, record);
    });
}

FakeUsbBackend::~FakeUsbBackend() { transfer::UsbBackend::setFactory({}); }

void FakeUsbBackend::addDevice(FakeUsbPlugged plugged) { devices_->push_back(std::move(plugged)); }

} // namespace kittest
