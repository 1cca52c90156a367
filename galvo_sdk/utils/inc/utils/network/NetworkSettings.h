#pragma once

#include <string>

namespace utils {

// Where the kit's datagrams "to everyone" go: the limited broadcast address, "255.255.255.255"
// unless set. Tests point it at their own fake card, so parallel tests never hear each other.
class NetworkSettings {
public:
    static std::string limitedBroadcast();
    static void setLimitedBroadcast(std::string address);
};

} // namespace utils
