#include "fakecard/FakeCard.h"

#include <arpa/inet.h>
#include <cerrno>
#include <chrono>
#include <netinet/in.h>
#include <poll.h>
#include <stdexcept>
#include <sys/socket.h>
#include <unistd.h>

namespace kittest {
namespace {

sockaddr_in loopback(const std::string& ip, uint16_t port)
{
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(port);
    inet_pton(AF_INET, ip.c_str(), &addr.sin_addr);
    return addr;
}

int boundSocket(int type, const std::string& ip, uint16_t port)
{
    const int fd = ::socket(AF_INET, type | SOCK_CLOEXEC, 0);
    const sockaddr_in addr = loopback(ip, port);
    if (fd >= 0 && ::bind(fd, reinterpret_cast<const sockaddr*>(&addr), sizeof addr) == 0)
        return fd;
    if (fd >= 0)
        ::close(fd);
    return -1;
}

uint16_t localPort(int fd)
{
    sockaddr_in addr{};
    socklen_t length = sizeof addr;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &length);
    return ntohs(addr.sin_port);
}

} // namespace

std::vector<uint8_t> CardFrame::encode(const std::vector<uint8_t>& payload, uint8_t control, uint8_t flags, bool enlarge)
{
    std::vector<uint8_t> area = payload;
    if (enlarge) {
        if (area.size() % 2)
            area.push_back(0);
        if (area.size() < 12)
            area.resize(12, 0);
    }
    const size_t total = area.size() + 8;
    std::vector<uint8_t> frame{0xFE, 0xFF, uint8_t(total >> 8), uint8_t(total), control, flags};
    frame.insert(frame.end(), area.begin(), area.end());
    frame.push_back(0);
    frame.push_back(uint8_t(frame[6] + frame[7] + frame[total - 4] + frame[total - 3]));
    return frame;
}

bool CardFrame::decode(const std::vector<uint8_t>& bytes, std::vector<uint8_t>& payload, uint8_t& control)
{
    if (bytes.size() < 9 || bytes[0] != 0xFE || bytes[1] != 0xFF || size_t(bytes[2] << 8 | bytes[3]) != bytes.size())
        return false;
    const size_t total = bytes.size();
    if (uint8_t(bytes[6] + bytes[7] + bytes[total - 4] + bytes[total - 3]) != bytes[total - 1])
        return false;
    payload.assign(bytes.begin() + 6, bytes.end() - 2);
    control = bytes[4];
    return true;
}

FakeCard::FakeCard(bool enlarge) : enlarge_(enlarge)
{
    for (int host = 1; host <= 254 && udp_ < 0; ++host) {
        address_ = "127.0.1." + std::to_string(host);
        udp_ = boundSocket(SOCK_DGRAM, address_, 2000);
    }
    if (udp_ < 0)
        throw std::runtime_error("FakeCard: no free loopback address for port 2000");
    // The stranger sits on the next address; any free port does.
    const int last = std::stoi(address_.substr(8));
    stranger_ = boundSocket(SOCK_DGRAM, "127.0.1." + std::to_string(last == 254 ? 253 : last + 1), 0);
    listener_ = boundSocket(SOCK_STREAM, address_, 0);
    if (listener_ < 0 || stranger_ < 0 || ::listen(listener_, 4) != 0)
        throw std::runtime_error("FakeCard: cannot open its sockets");
    tcpPort_ = localPort(listener_);
    discovery_ = std::make_unique<FakeDiscovery>(address_);
    thread_ = std::thread([this] { run(); });
}

FakeCard::~FakeCard()
{
    stop_ = true;
    thread_.join();
    for (int fd : {udp_, stranger_, listener_, connection_})
        if (fd >= 0)
            ::close(fd);
}

uint32_t FakeCard::hostOrderAddress() const
{
    in_addr addr{};
    inet_pton(AF_INET, address_.c_str(), &addr);
    return ntohl(addr.s_addr);
}

void FakeCard::setReplyData(std::vector<uint8_t> data)
{
    std::lock_guard guard(lock_);
    replyData_ = std::move(data);
}

std::vector<std::vector<uint8_t>> FakeCard::received() const
{
    std::lock_guard guard(lock_);
    return received_;
}

std::vector<std::chrono::steady_clock::time_point> FakeCard::receivedTimes() const
{
    std::lock_guard guard(lock_);
    return receivedAt_;
}

size_t FakeCard::receivedCount() const
{
    std::lock_guard guard(lock_);
    return received_.size();
}

std::vector<std::vector<uint8_t>> FakeCard::receivedData(size_t from) const
{
    const std::vector<std::vector<uint8_t>> packets = received();
    std::vector<std::vector<uint8_t>> out;
    for (size_t i = from; i < packets.size(); ++i) {
        std::vector<uint8_t> payload;
        uint8_t control = 0x80;
        if (CardFrame::decode(packets[i], payload, control) && !(control & 0x80))
            out.push_back(std::move(payload));
    }
    return out;
}

bool FakeCard::takeFault(std::atomic<int>& counter)
{
    int left = counter.load();
    while (left > 0 && !counter.compare_exchange_weak(left, left - 1)) {
    }
    return left > 0;
}

void FakeCard::dataTaken()
{
    int left = dataBeforeOutage_.load();
    while (left > 0 && !dataBeforeOutage_.compare_exchange_weak(left, left - 1)) {
    }
    if (left == 1)
        outageArmed_ = true;
}

bool FakeCard::refusesData()
{
    int left = dataBeforeRefusal_.load();
    while (left > 0 && !dataBeforeRefusal_.compare_exchange_weak(left, left - 1)) {
    }
    return left == 0;
}

// A protocol-5 board: bare records over USB and TCP, framed (not enlarged) over UDP.
std::vector<uint8_t> FakeCard::answerBoard5(const std::vector<uint8_t>& request, Channel channel)
{
    std::vector<uint8_t> payload;
    uint8_t control = 0x80;
    const bool framed = CardFrame::decode(request, payload, control);
    if (!framed)
        payload = request;
    const bool isCommand = framed ? (control & 0x80) != 0
                                  : channel == Channel::Command || (channel == Channel::Unknown && FakeBoard5::isControl(payload));
    std::vector<uint8_t> reply;
    if (isCommand) {
        reply = board5_.answerCommand(payload);
        if (reply.empty())
            return {};
    } else {
        if (refusesData())
            return {};
        board5_.takeData(payload);
        reply.assign(12, 0xFB);
    }
    if (!framed)
        return reply;
    return CardFrame::encode(reply, uint8_t((control & 0x80) | (control & 0x0F)), 0, false);
}

std::vector<uint8_t> FakeCard::answer(const std::vector<uint8_t>& request, Channel channel)
{
    {
        std::lock_guard guard(lock_);
        received_.push_back(request);
        receivedAt_.push_back(std::chrono::steady_clock::now());
    }
    std::vector<uint8_t> reply = answerRequest(request, channel);
    if (!reply.empty() && takeFault(loseReplies_))
        return {};
    return reply;
}

std::vector<uint8_t> FakeCard::answerRequest(const std::vector<uint8_t>& request, Channel channel)
{
    if (takeFault(drop_))
        return {};
    if (board5On_)
        return answerBoard5(request, channel);
    std::vector<uint8_t> payload;
    uint8_t control = 0x80;
    const bool framed = raw_ || CardFrame::decode(request, payload, control);
    // A protocol-7 board answers the bare protocol probe, but not with its echo.
    if (!framed && board7On_ && request.size() >= 2 && request[0] == 0x01 && request[1] == 0x23)
        return std::vector<uint8_t>(12, 0);
    if (!framed)
        return {};
    if (raw_)
        payload = request;
    if (std::vector<uint8_t> found; discoveryOn_ && !raw_ && discovery_->answer(payload, found)) {
        if (!found.empty() && takeFault(wrongCode_))
            found[0] ^= 0x5A;
        return found.empty() ? found : CardFrame::encode(found, control, 0, false);
    }
    const bool isCommand = raw_ || (control & 0x80);
    if (!isCommand && outageArmed_.exchange(false)) {
        drop_ = outageLength_.load() - 1;
        return {};
    }
    std::vector<uint8_t> reply;
    if (isCommand && board7On_ && !raw_) {
        reply = board7_.answerCommand(payload);
        if (reply.empty())
            return {};
    } else if (isCommand) {
        reply = {payload.size() > 0 ? payload[0] : uint8_t(0), payload.size() > 1 ? payload[1] : uint8_t(0), 0, 0};
        std::lock_guard guard(lock_);
        reply.insert(reply.end(), replyData_.begin(), replyData_.end());
        if (reply.size() < 12)
            reply.resize(12, 0);
    } else if (refusesData()) {
        return {};
    } else if (takeFault(askResend_)) {
        reply = enlarge_ ? std::vector<uint8_t>{0xFA, 0x03} : std::vector<uint8_t>(12, 0xFC);
    } else {
        if (board7On_)
            board7_.takeData(payload);
        dataTaken();
        reply = enlarge_ ? std::vector<uint8_t>{0xFA, 0x01} : std::vector<uint8_t>(12, 0xFB);
    }
    if (reply.size() < 12)
        reply.resize(12, 0);
    if (takeFault(wrongCode_))
        reply[0] ^= 0x5A;
    if (raw_)
        return reply;
    uint8_t sequence = control & 0x0F;
    if (takeFault(wrongSequence_))
        sequence = uint8_t((sequence + 7) & 0x0F) | 1;
    const uint8_t flags = takeFault(netError_) ? 0x04 : 0x00;
    return CardFrame::encode(reply, uint8_t((control & 0x80) | sequence), flags, enlarge_);
}

FakeUsbPlugged FakeCard::usbDevice(uint16_t vendor, uint16_t product, bool highSpeed, std::string path)
{
    FakeUsbPlugged plugged;
    plugged.info = {vendor, product, highSpeed, std::move(path)};
    plugged.card = [this](uint8_t endpoint, const std::vector<uint8_t>& request) {
        return answer(request, endpoint == 0x06 ? Channel::Command : Channel::Data);
    };
    return plugged;
}

void FakeCard::run()
{
    while (!stop_) {
        pollfd entries[3] = {{udp_, POLLIN, 0}, {listener_, POLLIN, 0}, {connection_, POLLIN, 0}};
        if (::poll(entries, connection_ >= 0 ? 3 : 2, 10) <= 0)
            continue;
        if (entries[0].revents & POLLIN)
            serveUdp();
        if (entries[1].revents & POLLIN) {
            if (connection_ >= 0)
                ::close(connection_);
            connection_ = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
        }
        if (connection_ >= 0 && (entries[2].revents & (POLLIN | POLLHUP | POLLERR)))
            serveTcp();
    }
}

void FakeCard::serveUdp()
{
    std::vector<uint8_t> buffer(70000);
    sockaddr_in from{};
    socklen_t length = sizeof from;
    const ssize_t n = ::recvfrom(udp_, buffer.data(), buffer.size(), 0, reinterpret_cast<sockaddr*>(&from), &length);
    if (n < 0)
        return;
    buffer.resize(static_cast<size_t>(n));
    const auto reply = answer(buffer);
    if (reply.empty())
        return;
    const auto* to = reinterpret_cast<const sockaddr*>(&from);
    if (emptyFirst_.exchange(false))
        ::sendto(udp_, "", 0, 0, to, sizeof from);
    if (strangerFirst_.exchange(false)) {
        // Another host's answer in the card's name: a wrong code that a check would notice.
        std::vector<uint8_t> payload;
        uint8_t control = 0;
        CardFrame::decode(reply, payload, control);
        payload[0] ^= 0x5A;
        const auto forged = CardFrame::encode(payload, control, 0, enlarge_);
        ::sendto(stranger_, forged.data(), forged.size(), 0, to, sizeof from);
    }
    if (const int copies = floodCopies_.load(); copies > 0 && reply.size() > 4) {
        std::vector<uint8_t> malformed = reply;
        malformed[3] ^= 0x01;  // the length's low byte
        for (int i = 0; i < copies; ++i)
            ::sendto(udp_, malformed.data(), malformed.size(), 0, to, sizeof from);
    }
    ::sendto(udp_, reply.data(), reply.size(), 0, to, sizeof from);
}

void FakeCard::serveTcp()
{
    std::vector<uint8_t> buffer(70000);
    const ssize_t n = ::recv(connection_, buffer.data(), buffer.size(), 0);
    if (n <= 0) {
        ::close(connection_);
        connection_ = -1;
        return;
    }
    buffer.resize(static_cast<size_t>(n));
    const auto reply = answer(buffer);
    if (reply.empty())
        return;
    const int pause = splitPauseMs_.exchange(0);
    const size_t first = pause > 0 ? reply.size() / 2 : reply.size();
    ::send(connection_, reply.data(), first, MSG_NOSIGNAL);
    if (pause > 0) {
        std::this_thread::sleep_for(std::chrono::milliseconds(pause));
        ::send(connection_, reply.data() + first, reply.size() - first, MSG_NOSIGNAL);
    }
}

} // namespace kittest
