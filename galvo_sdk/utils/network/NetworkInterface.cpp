#include "utils/network/NetworkInterface.h"

#include "utils/log/Logger.h"
#include "utils/network/IPv4Helper.h"

#include <arpa/inet.h>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <ifaddrs.h>
#include <mutex>
#include <net/if.h>
#include <netinet/in.h>
#include <set>
#include <sys/stat.h>

namespace utils {
namespace {

struct SourceHolder {
    std::mutex lock;
    InterfaceSource source;
};

SourceHolder& holder()
{
    static SourceHolder value;
    return value;
}

std::string sysValue(const std::string& name, const char* file)
{
    std::ifstream in("/sys/class/net/" + name + "/" + file);
    std::string value;
    std::getline(in, value);
    return value;
}

Interface::Kind kindOf(const std::string& name)
{
    struct stat info {};
    if (::stat(("/sys/class/net/" + name + "/wireless").c_str(), &info) == 0)
        return Interface::WirelessAdaptor;
    // ARPHRD_ETHER; loopback is 772, tunnels and others have numbers of their own.
    return sysValue(name, "type") == "1" ? Interface::Ethernet : Interface::UnknownInterface;
}

std::string upperMac(std::string text)
{
    for (char& c : text)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text.empty() ? "00:00:00:00:00:00" : text;
}

} // namespace

std::string Interface::getTypeString() const
{
    switch (type) {
    case Ethernet: return "Ethernet";
    case WirelessAdaptor: return "Wireless Adaptor";
    case LoopbackInterface: return "Loopback Interface";
    default: return "Unknown Interface";
    }
}

bool systemInterfaces(std::vector<Interface>& all)
{
    ifaddrs* list = nullptr;
    if (::getifaddrs(&list) != 0) {
        Logger(LogLevel::Error, "Utils", "getifaddrs failed, %s", std::strerror(errno));
        return false;
    }
    std::set<std::string> seen;  // an adapter with several addresses counts once, with its first
    for (ifaddrs* entry = list; entry; entry = entry->ifa_next) {
        if (!entry->ifa_addr || entry->ifa_addr->sa_family != AF_INET || !entry->ifa_netmask)
            continue;
        if (!seen.insert(entry->ifa_name).second)
            continue;
        Interface adapter;
        IPv4Helper::networkIntIP2str(reinterpret_cast<sockaddr_in*>(entry->ifa_addr)->sin_addr.s_addr, adapter.ip);
        IPv4Helper::networkIntIP2str(reinterpret_cast<sockaddr_in*>(entry->ifa_netmask)->sin_addr.s_addr, adapter.mask);
        adapter.description = entry->ifa_name;
        adapter.mac = upperMac(sysValue(entry->ifa_name, "address"));
        adapter.mtu = static_cast<uint32_t>(std::strtoul(sysValue(entry->ifa_name, "mtu").c_str(), nullptr, 10));
        adapter.type = (entry->ifa_flags & IFF_LOOPBACK) ? Interface::LoopbackInterface : kindOf(entry->ifa_name);
        all.push_back(std::move(adapter));
    }
    ::freeifaddrs(list);
    return true;
}

void setInterfaceSource(InterfaceSource source)
{
    std::lock_guard guard(holder().lock);
    holder().source = std::move(source);
}

uint32_t getNetworkInterfaces(std::vector<Interface>& list, bool skipUnaddressed)
{
    InterfaceSource source;
    {
        std::lock_guard guard(holder().lock);
        source = holder().source;
    }
    std::vector<Interface> all;
    if (!(source ? source(all) : systemInterfaces(all)))
        return 0;
    for (auto& adapter : all) {
        if (adapter.type != Interface::Ethernet && adapter.type != Interface::WirelessAdaptor)
            continue;
        uint32_t ip = 0, mask = 0;
        const bool parsed = IPv4Helper::strIP2HostInt(adapter.ip.c_str(), ip);
        if (skipUnaddressed && IPv4Helper::getAddressType(ip) == IPAddrType::ThisNetwork)
            continue;
        if (!parsed || !IPv4Helper::strIP2HostInt(adapter.mask.c_str(), mask))
            continue;
        IPv4Helper::hostIntIP2str(IPv4Helper::getBroadcastAddress(ip, mask), adapter.broadcast);
        list.push_back(std::move(adapter));
    }
    return static_cast<uint32_t>(list.size());
}

} // namespace utils
