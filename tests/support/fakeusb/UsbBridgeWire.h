#pragma once

// What the fake USB library (FakeLibUsb.cpp, a libusb-1.0.so.0 of its own that
// a program under test finds first on its library path) and the test's
// UsbBridge say to each other over a local socket: each call of the program
// one request, answered at once. Plain C++ and POSIX, as the library links
// nothing else.
//
// A request: its kind (one byte), the length of its body (four bytes) and the
// body. An answer: a status (four bytes, a libusb code, or for a control
// transfer the bytes it moved), the length of its body and the body. Numbers
// are in the machine's order: both ends run on one machine.
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include <sys/socket.h>
#include <unistd.h>

namespace usbwire {

// The environment variable that names the bridge's socket.
inline constexpr const char* socketVariable = "CORVANE_TEST_USB_BRIDGE";

enum class Kind : uint8_t {
    List = 1,    // body: none; answer: per device its bus, address (one byte each), vendor and product id (two each)
    Open = 2,    // body: bus, address
    Close = 3,   // body: none
    Claim = 4,   // body: interface (one byte)
    Bulk = 5,    // body: endpoint (one byte), length and time-out (four each), the data going out; answer: the
                 // bytes moved (four), then the data coming in
    Control = 6, // body: request type, request (one byte each), value, index, length (two each), the data going out;
                 // answer body: the data coming in
};

inline constexpr size_t deviceBytes = 6;

inline void put(std::vector<uint8_t>& out, const void* value, size_t size)
{
    const auto* bytes = static_cast<const uint8_t*>(value);
    out.insert(out.end(), bytes, bytes + size);
}

template <typename T>
void putValue(std::vector<uint8_t>& out, T value)
{
    put(out, &value, sizeof value);
}

template <typename T>
T takeValue(const std::vector<uint8_t>& in, size_t& at)
{
    T value{};
    if (at + sizeof value <= in.size())
        std::memcpy(&value, in.data() + at, sizeof value);
    at += sizeof value;
    return value;
}

inline bool sendAll(int socket, const void* data, size_t size)
{
    const auto* bytes = static_cast<const uint8_t*>(data);
    while (size > 0) {
        const ssize_t sent = ::send(socket, bytes, size, MSG_NOSIGNAL);
        if (sent <= 0)
            return false;
        bytes += sent;
        size -= size_t(sent);
    }
    return true;
}

inline bool receiveAll(int socket, void* data, size_t size)
{
    auto* bytes = static_cast<uint8_t*>(data);
    while (size > 0) {
        const ssize_t got = ::recv(socket, bytes, size, 0);
        if (got <= 0)
            return false;
        bytes += got;
        size -= size_t(got);
    }
    return true;
}

// One frame: a lead word (the kind or the status) and a body.
template <typename Lead>
bool sendFrame(int socket, Lead lead, const std::vector<uint8_t>& body)
{
    const auto length = uint32_t(body.size());
    return sendAll(socket, &lead, sizeof lead) && sendAll(socket, &length, sizeof length)
        && (body.empty() || sendAll(socket, body.data(), body.size()));
}

// A body longer than this is no frame of ours.
inline constexpr uint32_t maxBody = 16u << 20;

template <typename Lead>
bool receiveFrame(int socket, Lead& lead, std::vector<uint8_t>& body)
{
    uint32_t length = 0;
    if (!receiveAll(socket, &lead, sizeof lead) || !receiveAll(socket, &length, sizeof length) || length > maxBody)
        return false;
    body.resize(length);
    return length == 0 || receiveAll(socket, body.data(), length);
}

} // namespace usbwire
