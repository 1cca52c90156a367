#include "OrvMark.h"

#include "OrvLog.h"
#include "transfer/Transfer.h"
#include "transfer/UdpTransfer.h"
#include "utils/network/IPv4Helper.h"

#include <arpa/inet.h>
#include <iterator>
#include <vector>

// Finding cards over USB and the network, registering them under the caller's numbers, and the
// network cards' binding and addresses. Addresses cross the interface in network byte order.
namespace orv {

namespace {

constexpr uint32_t kMaxRangeAddresses = 256;  // one /24 subnet

std::string addressText(uint32_t networkOrder)
{
    std::string text;
    utils::IPv4Helper::networkIntIP2str(networkOrder, text);
    return text;
}

uint32_t networkOrder(const std::string& text)
{
    uint32_t value = 0;
    return utils::IPv4Helper::strIP2NetworkInt(text.c_str(), value) ? value : 0;
}

template <typename Map>
typename Map::iterator nth(Map& devices, uint32_t index)
{
    return index < devices.size() ? std::next(devices.begin(), long(index)) : devices.end();
}

} // namespace

int OrvMark::countCards(int commType) const
{
    int count = 0;
    for (const auto& [card, dev] : m_cards)
        count += dev.commType == commType ? 1 : 0;
    return count;
}

int OrvMark::searchCards()
{
    m_usbDevices.clear();
    Transfer::getDeviceList(CommType_USB, m_usbDevices, true, 0);
    return int(m_usbDevices.size());
}

SdkError OrvMark::assignCard(uint32_t index, uint32_t card)
{
    if (known(card))
        return SdkError::AlreadyAssigned;
    const auto found = nth(m_usbDevices, index);
    if (found == m_usbDevices.end())
        return SdkError::OutOfRange;
    registerCard(card, found->second, "AssignCard threadid:%d,%d");
    return SdkError::Success;
}

SdkError OrvMark::assignCardAndroid(int32_t handle, uint32_t card)
{
    if (known(card))
        return SdkError::AlreadyAssigned;
    DevPar dev;
    dev.commType = CommType_USB;
    dev.devIndex = int16_t(handle);
    dev.info = "android_device";
    registerCard(card, dev, "AssignCard threadid:%d,%d");
    return SdkError::Success;
}

SdkError OrvMark::removeCard(uint32_t card)
{
    if (!known(card))
        return SdkError::OutOfRange;
    releaseCard(card);
    dropMarker(card);
    m_cards.erase(card);
    return SdkError::Success;
}

int OrvMark::ethSearchCards(uint32_t hostIp, uint32_t targetIp)
{
    m_ethDevices.clear();
    UdpTransfer::getDeviceList(addressText(hostIp), addressText(targetIp), m_ethDevices, 0);
    return int(m_ethDevices.size());
}

// The addresses from first up to, not including, last, counted as addresses (host order), at
// most one /24 subnet of them: each is asked over the network.
int OrvMark::ethSearchCardsRange(uint32_t first, uint32_t last)
{
    const uint32_t from = ntohl(first);
    const uint32_t to = ntohl(last);
    if (from < to && to - from > kMaxRangeAddresses) {
        line(utils::LogLevel::Warning)
            .printf("ethSearchCardsRange refused: %u addresses, at most %u", unsigned(to - from), unsigned(kMaxRangeAddresses));
        return 0;
    }
    std::vector<std::string> addresses;
    for (uint32_t n = from; n < to; ++n)
        addresses.push_back(addressText(htonl(n)));
    m_ethDevices.clear();
    UdpTransfer::getDeviceListByIP(addresses, m_ethDevices, 0);
    return int(m_ethDevices.size());
}

uint32_t OrvMark::ethGetIp(uint32_t card) const
{
    const auto found = m_cards.find(card);
    return found == m_cards.end() ? 0 : networkOrder(found->second.ip);
}

uint32_t OrvMark::ethGetIpSearch(uint32_t index) const
{
    auto& devices = const_cast<std::map<std::string, DevPar>&>(m_ethDevices);
    const auto found = nth(devices, index);
    return found == devices.end() ? 0 : networkOrder(found->second.ip);
}

SdkError OrvMark::ethSetStaticIp(uint32_t card, uint32_t ip, uint32_t mask, uint32_t gateway)
{
    const auto found = m_cards.find(card);
    if (found == m_cards.end())
        return SdkError::OutOfRange;
    DevPar& dev = found->second;
    const std::string ipText = addressText(ip), maskText = addressText(mask), gatewayText = addressText(gateway);
    if (!UdpTransfer::setIPAddrAllByBroadcast(dev, ipText, maskText, gatewayText, 0))
        return SdkError::Unspecified;
    dev.ip = ipText;
    dev.mask = maskText;
    dev.gateway = gatewayText;
    return SdkError::Success;
}

SdkError OrvMark::ethGetStaticIp(uint32_t card, int32_t* ip, int32_t* mask, int32_t* gateway) const
{
    const auto found = m_cards.find(card);
    if (found == m_cards.end())
        return SdkError::OutOfRange;
    const DevPar& dev = found->second;
    if (ip)
        *ip = int32_t(networkOrder(dev.ip));
    if (mask)
        *mask = int32_t(networkOrder(dev.mask));
    if (gateway)
        *gateway = int32_t(networkOrder(dev.gateway));
    return SdkError::Success;
}

// A bind that succeeds marks the record bound, so eth_remove_card can undo it later.
SdkError OrvMark::ethAssignCardIp(uint32_t ip, uint32_t card)
{
    if (known(card))
        return SdkError::AlreadyAssigned;
    auto found = m_ethDevices.begin();
    while (found != m_ethDevices.end() && networkOrder(found->second.ip) != ip)
        ++found;
    if (found == m_ethDevices.end())
        return SdkError::OutOfRange;
    DevPar& dev = found->second;
    if (!dev.bound && UdpTransfer::setBindByBroadcast(dev, true, 0))
        dev.bound = true;
    registerCard(card, dev, "ethAssignCardIp threadid:%d,%d");
    return SdkError::Success;
}

SdkError OrvMark::ethAssignCard(uint32_t index, uint32_t card)
{
    if (known(card))
        return SdkError::AlreadyAssigned;
    const auto found = nth(m_ethDevices, index);
    if (found == m_ethDevices.end())
        return SdkError::OutOfRange;
    DevPar& dev = found->second;
    if (!dev.bound) {
        if (!UdpTransfer::setBindByBroadcast(dev, true, 0)) {
            line(utils::LogLevel::Warning).write("ethAssignCard setBindByBroadcast fail");
            return SdkError::Unspecified;
        }
        dev.bound = true;
    }
    return registerCard(card, dev, "ethAssignCard threadid:%d,%d");
}

SdkError OrvMark::ethRemoveCard(uint32_t card)
{
    const auto found = m_cards.find(card);
    if (found == m_cards.end())
        return SdkError::OutOfRange;
    if (!found->second.bound)
        return SdkError::CardBusy;
    if (!UdpTransfer::setBindByBroadcast(found->second, false, 0))
        line(utils::LogLevel::Warning).write("ethRemoveCard setBindByBroadcast fail");
    releaseCard(card);
    dropMarker(card);
    m_cards.erase(card);
    return SdkError::Success;
}

} // namespace orv
