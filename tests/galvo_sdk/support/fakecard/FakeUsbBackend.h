#pragma once

// USB devices for the kit's tests, installed as the transfer library's back end: a list of
// devices with their ids, speed and path; opens, bulk transfers and clear-halts are recorded,
// results scripted. A device with a card answers on 0x06/0x88 (commands) and 0x02/0x84 (data).
#include "transfer/UsbBackend.h"

#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace kittest {

struct FakeUsbRecord {
    std::mutex lock;
    std::vector<int> opens;                       // indexes asked for
    std::vector<std::pair<uint8_t, std::vector<uint8_t>>> outs;  // endpoint and bytes
    std::vector<uint8_t> clearedHalts;
    std::map<uint8_t, std::deque<std::vector<uint8_t>>> pendingIn;  // replies waiting per IN endpoint
};

struct FakeUsbPlugged {
    transfer::UsbDeviceInfo info;
    int openStatus = 0;  // a libusb code: 0 opens
    // Turns one OUT transfer (endpoint and bytes) into the reply for the matching IN endpoint
    // (empty: none).
    std::function<std::vector<uint8_t>(uint8_t, const std::vector<uint8_t>&)> card;
};

class FakeUsbBackend {
public:
    FakeUsbBackend();  // installs itself as the library's back end
    ~FakeUsbBackend(); // restores libusb

    void addDevice(FakeUsbPlugged plugged);
    std::shared_ptr<FakeUsbRecord> record() const { return record_; }

private:
    std::shared_ptr<std::vector<FakeUsbPlugged>> devices_ = std::make_shared<std::vector<FakeUsbPlugged>>();
    std::shared_ptr<FakeUsbRecord> record_ = std::make_shared<FakeUsbRecord>();
};

} // namespace kittest
