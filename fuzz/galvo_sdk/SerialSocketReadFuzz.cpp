#include "KitFuzzTarget.h"

#include "utils/network/SerialSocket.h"

#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

// A serial port's bytes as the kit reads them (SerialSocket::read, byte by byte until the buffer
// is full or no byte waits), the port a socket pair the input's bytes wait in: the first byte is
// the size of each read (1 to 256), the rest what the device sent. Every read ends without a wait
// (no gap wait, the bytes there), within its buffer, and the reads give the bytes back whole, in
// order, counted by the port.
namespace {

void feedSerialRead(const std::string& input)
{
    if (input.empty())
        return;
    const uint32_t readSize = uint32_t(uint8_t(input[0])) + 1;
    const std::string sent = input.substr(0, 65536).substr(1);
    int pair[2];
    if (::socketpair(AF_UNIX, SOCK_STREAM, 0, pair) != 0)
        return;
    for (size_t at = 0; at < sent.size();) {
        const ssize_t n = ::write(pair[1], sent.data() + at, sent.size() - at);
        if (n <= 0)
            std::abort();
        at += size_t(n);
    }
    ::close(pair[1]);
    utils::SerialSocket port;
    port.setNativeSocket(pair[0]); // the port closes it
    std::string received;
    std::vector<char> buffer(readSize + 1, '\x5a');
    while (received.size() < sent.size()) {
        uint32_t length = readSize;
        if (port.read(buffer.data(), length, 1000, 0) != SdkError::Success || length == 0 || length > readSize ||
            buffer[readSize] != '\x5a')
            std::abort();
        received.append(buffer.data(), length);
    }
    uint64_t written = 0, read = 0;
    port.getStatistics(written, read);
    if (received != sent || read != sent.size() || written != 0)
        std::abort();
}

std::vector<std::string> serialReadSeeds()
{
    return {std::string(1, '\0') + "ok\r\n", std::string(1, '\x0f') + std::string(300, '\x55'),
            std::string(1, '\xff') + std::string("\x02\x10\x00\x03\xfe", 5)};
}

} // namespace

KIT_FUZZ_TARGET(SerialSocketRead, feedSerialRead, serialReadSeeds)
