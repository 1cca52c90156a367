#include "utils/network/ARPSocket.h"

#include "utils/network/IPv4Helper.h"
#include "utils/network/UdpSocket.h"

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <mutex>
#include <sstream>
#include <thread>

namespace utils {
namespace {

constexpr uint16_t kDiscardPort = 9;
constexpr int kResolveWaitMs = 1000;
constexpr unsigned kCompleteFlag = 0x2;

struct ProbeHolder {
    std::mutex lock;
    ARPSocket::Probe probe;
};

ProbeHolder& probeHolder()
{
    static ProbeHolder value;
    return value;
}

std::string readArpTable()
{
    std::ifstream in("/proc/net/arp");
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

SdkError kernelProbe(uint32_t destIp, uint32_t srcIp, std::string& mac)
{
    std::string dest, src;
    if (!IPv4Helper::networkIntIP2str(destIp, dest) || !IPv4Helper::networkIntIP2str(srcIp, src))
        return SdkError::InvalidArgument;
    UdpSocket socket;
    if (socket.open() != SdkError::Success || socket.bind(SocketAddr(src.c_str(), 0)) != SdkError::Success)
        return SdkError::NotSupported;
    int length = 1;
    socket.sendto("", length, SocketAddr(dest.c_str(), kDiscardPort));
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kResolveWaitMs);
    while (std::chrono::steady_clock::now() < deadline) {
        mac = ARPSocket::findInArpTable(readArpTable(), dest);
        if (!mac.empty())
            return SdkError::Success;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return SdkError::NotFound;
}

} // namespace

std::string ARPSocket::findInArpTable(const std::string& table, const std::string& ip)
{
    std::istringstream lines(table);
    std::string line;
    std::getline(lines, line);  // the heading
    while (std::getline(lines, line)) {
        std::istringstream fields(line);
        std::string address, type, flags, hardware;
        fields >> address >> type >> flags >> hardware;
        if (address == ip && (std::strtoul(flags.c_str(), nullptr, 16) & kCompleteFlag))
            return hardware;
    }
    return {};
}

void ARPSocket::setProbe(Probe probe)
{
    std::lock_guard guard(probeHolder().lock);
    probeHolder().probe = std::move(probe);
}

SdkError ARPSocket::sendArpPacket(uint32_t destIp, uint32_t srcIp, char* mac, unsigned long& length)
{
    Probe probe;
    {
        std::lock_guard guard(probeHolder().lock);
        probe = probeHolder().probe;
    }
    std::string text;
    const SdkError result = probe ? probe(destIp, srcIp, text) : kernelProbe(destIp, srcIp, text);
    if (result != SdkError::Success)
        return result;
    unsigned long count = 0;
    std::istringstream bytes(text);
    std::string part;
    while (std::getline(bytes, part, ':') && count < 16) {
        if (mac && count < length)
            mac[count] = static_cast<char>(std::strtoul(part.c_str(), nullptr, 16));
        ++count;
    }
    if (count > length)
        return SdkError::OutOfMemory;
    length = count;
    return SdkError::Success;
}

SdkError ARPSocket::sendArpPacket(std::string destIp, std::string srcIp, char* mac, unsigned long& length)
{
    uint32_t dest = 0, src = 0;
    if (!IPv4Helper::strIP2NetworkInt(destIp.c_str(), dest) || !IPv4Helper::strIP2NetworkInt(srcIp.c_str(), src))
        return SdkError::InvalidArgument;
    return sendArpPacket(dest, src, mac, length);
}

bool IPv4Helper::isIPAddressExist(uint32_t destIp, uint32_t srcIp)
{
    char mac[16];
    unsigned long length = sizeof mac;
    return ARPSocket::sendArpPacket(destIp, srcIp, mac, length) == SdkError::Success;
}

} // namespace utils
