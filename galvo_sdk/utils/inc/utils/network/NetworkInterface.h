#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace utils {

// One IPv4 network adapter of the host.
struct Interface {
    enum Kind : uint8_t { UnknownInterface = 0, Ethernet = 1, WirelessAdaptor = 2, LoopbackInterface = 3 };

    void reset() { *this = Interface(); }
    std::string getTypeString() const;

    std::string ip;
    std::string mac;  // "00:1A:2B:3C:4D:5E"
    std::string mask;
    std::string description;
    std::string broadcast;
    uint32_t mtu = 0;
    uint8_t type = UnknownInterface;
};

// Appends the Ethernet and wireless adapters (skipUnaddressed leaves out those in 0.0.0.0/8)
// and returns the list's size, or 0 when the system listing fails.
uint32_t getNetworkInterfaces(std::vector<Interface>& list, bool skipUnaddressed);

// The adapters as the system lists them, before the filter; replaceable for tests. An empty
// source restores the system's. The source answers false when the listing fails.
using InterfaceSource = std::function<bool(std::vector<Interface>&)>;
void setInterfaceSource(InterfaceSource source);
bool systemInterfaces(std::vector<Interface>& all);

} // namespace utils
