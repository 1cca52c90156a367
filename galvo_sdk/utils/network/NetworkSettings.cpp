#include "utils/network/NetworkSettings.h"

#include <mutex>

namespace utils {
namespace {

struct Held {
    std::mutex lock;
    std::string address = "255.255.255.255";
};

Held& held()
{
    static Held value;
    return value;
}

} // namespace

std::string NetworkSettings::limitedBroadcast()
{
    std::lock_guard guard(held().lock);
    return held().address;
}

void NetworkSettings::setLimitedBroadcast(std::string address)
{
    std::lock_guard guard(held().lock);
    held().address = std::move(address);
}

} // namespace utils
