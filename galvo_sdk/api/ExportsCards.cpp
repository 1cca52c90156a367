// The start, card and discovery exports: each checks that the library is started, picks its card
// and forwards to the registry.
#include "LibraryState.h"
#include "OrvLog.h"
#include "orv2dllx64/Orv2dllx64.h"
#include "transfer/UdpTransfer.h"

#include <new>

using orv::forward;
using orv::OrvMark;

namespace orv {

LibraryState& library()
{
    static LibraryState state;
    return state;
}

namespace {

int32_t start(bool debugLogging, void* userData, OrvDebugCallback callback)
{
    LibraryState& state = library();
    if (state.registry)
        return int32_t(SdkError::AlreadyLoaded);
    try {
        state.registry = std::make_unique<OrvMark>();
        if (state.registry->start(debugLogging, callback, userData) != SdkError::Success) {
            state.reset();
            return 1;
        }
        if (state.registry->countCards(CommType_USB) == 1)
            state.selected = 0;
        return 0;
    } catch (const std::bad_alloc&) {
        state.reset();
        return int32_t(SdkError::OutOfMemory);
    } catch (...) {
        state.reset();
        return 1;
    }
}

} // namespace

} // namespace orv

int32_t init_dll()
{
    return orv::start(false, nullptr, nullptr);
}

int32_t init_dll_d()
{
    return orv::start(true, nullptr, nullptr);
}

int32_t init_dll_debug(int32_t debug, void* userData, OrvDebugCallback callback)
{
    return orv::start((debug & 1) != 0, userData, callback);
}

int32_t free_dll()
{
    orv::LibraryState& state = orv::library();
    if (!state.registry)
        return int32_t(SdkError::NotInitialised);
    try {
        orv::line().write("freeDll");
        state.reset();
    } catch (...) {
        state.registry.release();
        state.selected = -1;
        return 1;
    }
    return 0;
}

int32_t get_last_error()
{
    return n_get_last_error(orv::plainCard());
}

int32_t n_get_last_error(int32_t cardNo)
{
    return forward([&](OrvMark& r) {
        return r.onMarker(uint32_t(cardNo), SdkError::NotInitialised,
                          [](orv::CardMarker& m) { return SdkError(m.lastError()); });
    });
}

int32_t reset_error(int32_t code)
{
    return n_reset_error(orv::plainCard(), code);
}

int32_t n_reset_error(int32_t cardNo, int32_t code)
{
    return forward([&](OrvMark& r) {
        return r.onMarker(uint32_t(cardNo), SdkError::NotInitialised, [&](orv::CardMarker& m) {
            m.setLastError(uint32_t(code));
            return SdkError::Success;
        });
    });
}

int32_t count_cards()
{
    return forward([](OrvMark& r) { return r.countCards(CommType_USB); }, 0);
}

int32_t search_cards()
{
    return forward([](OrvMark& r) { return r.searchCards(); }, 0);
}

int32_t assign_card(int32_t index, int32_t cardNo)
{
    return forward([&](OrvMark& r) { return r.assignCard(uint32_t(index), uint32_t(cardNo)); });
}

int32_t assign_card_android(int32_t handle, int32_t cardNo)
{
    return forward([&](OrvMark& r) { return r.assignCardAndroid(handle, uint32_t(cardNo)); });
}

int32_t remove_card(int32_t cardNo)
{
    return forward([&](OrvMark& r) { return r.removeCard(uint32_t(cardNo)); });
}

int32_t get_serial_number(char* buffer, int32_t size)
{
    return n_get_serial_number(orv::plainCard(), buffer, size);
}

int32_t n_get_serial_number(int32_t cardNo, char* buffer, int32_t size)
{
    return forward([&](OrvMark& r) { return r.serialNumber(uint32_t(cardNo), buffer, int64_t(size)); });
}

int32_t acquire_card(int32_t cardNo)
{
    return forward([&](OrvMark& r) { return r.acquireCard(uint32_t(cardNo)); });
}

int32_t release_card(int32_t cardNo)
{
    return forward([&](OrvMark& r) { return r.releaseCard(uint32_t(cardNo)); });
}

int32_t select_card(int32_t cardNo)
{
    return forward([&](OrvMark& r) {
        const SdkError result = r.selectCard(uint32_t(cardNo));
        if (result == SdkError::Success)
            orv::library().selected = cardNo;
        return result;
    });
}

int32_t eth_set_search_cards_timeout(int32_t timeoutMs)
{
    return forward([&](OrvMark&) {
        // A search listens on after its last reply for this long: a wait of 0 is endless, and a
        // negative one would be taken as a huge count.
        if (timeoutMs <= 0)
            return SdkError::InvalidArgument;
        UdpTransfer::setSearchCardTimeout(uint32_t(timeoutMs));
        return SdkError::Success;
    });
}

int32_t eth_count_cards()
{
    return forward([](OrvMark& r) { return r.countCards(CommType_UDP); }, 0);
}

int32_t eth_search_cards(int32_t hostIp, int32_t targetIp)
{
    return forward([&](OrvMark& r) { return r.ethSearchCards(uint32_t(hostIp), uint32_t(targetIp)); }, 0);
}

int32_t eth_search_cards_range(int32_t first, int32_t last)
{
    return forward([&](OrvMark& r) { return r.ethSearchCardsRange(uint32_t(first), uint32_t(last)); }, 0);
}

uint32_t eth_get_ip(int32_t cardNo)
{
    return forward<uint32_t>([&](OrvMark& r) { return r.ethGetIp(uint32_t(cardNo)); }, 0);
}

uint32_t eth_get_ip_search(int32_t index)
{
    return forward<uint32_t>([&](OrvMark& r) { return r.ethGetIpSearch(uint32_t(index)); }, 0);
}

int32_t eth_set_static_ip(int32_t ip, int32_t mask, int32_t gateway)
{
    return n_eth_set_static_ip(orv::plainCard(), ip, mask, gateway);
}

int32_t n_eth_set_static_ip(int32_t cardNo, int32_t ip, int32_t mask, int32_t gateway)
{
    return forward([&](OrvMark& r) {
        return r.ethSetStaticIp(uint32_t(cardNo), uint32_t(ip), uint32_t(mask), uint32_t(gateway));
    });
}

int32_t eth_get_static_ip(int32_t* ip, int32_t* mask, int32_t* gateway)
{
    return n_eth_get_static_ip(orv::plainCard(), ip, mask, gateway);
}

int32_t n_eth_get_static_ip(int32_t cardNo, int32_t* ip, int32_t* mask, int32_t* gateway)
{
    return forward([&](OrvMark& r) { return r.ethGetStaticIp(uint32_t(cardNo), ip, mask, gateway); });
}

int32_t eth_assign_card_ip(int32_t ip, int32_t cardNo)
{
    return forward([&](OrvMark& r) { return r.ethAssignCardIp(uint32_t(ip), uint32_t(cardNo)); });
}

int32_t eth_assign_card(int32_t index, int32_t cardNo)
{
    return forward([&](OrvMark& r) { return r.ethAssignCard(uint32_t(index), uint32_t(cardNo)); });
}

int32_t eth_remove_card(int32_t cardNo)
{
    return forward([&](OrvMark& r) { return r.ethRemoveCard(uint32_t(cardNo)); });
}
