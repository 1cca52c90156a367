#pragma once

#include "OrvMark.h"

#include <atomic>
#include <cstdint>
#include <memory>

namespace orv {

// The library's process-wide state behind its C interface: the registry while started and the
// card the plain forms act on. The host calls in from one thread at a time.
struct LibraryState {
    std::unique_ptr<OrvMark> registry;
    std::atomic<int32_t> selected = -1;

    // Back to the state of a freshly loaded library: a host that stops the library, or whose
    // start failed, and starts it again must not find a card selected from before.
    void reset()
    {
        registry.reset();
        selected = -1;
    }
};

LibraryState& library();

// The card of the plain forms, read at the moment of the call.
inline int32_t plainCard()
{
    return library().selected.load();
}

// Whether the library is started; an export that logs before its checks asks first, since a
// call before the start logs nothing.
inline bool started()
{
    return bool(library().registry);
}

// Runs an export's body on the started registry: notStarted when the library is not started,
// 1 for any exception, which never leaves an export.
template <typename Result = int32_t, typename Body>
Result forward(Body body, Result notStarted = Result(SdkError::NotInitialised))
{
    OrvMark* registry = library().registry.get();
    if (!registry)
        return notStarted;
    try {
        return static_cast<Result>(body(*registry));
    } catch (...) {
        return Result(1);
    }
}

// An export's body on the card's marker record (0x230000 without one), or on one with a driver.
template <typename Body>
int32_t onMarkerOf(int32_t cardNo, Body body)
{
    return forward([&](OrvMark& r) { return r.onMarker(uint32_t(cardNo), SdkError::NotInitialised, body); });
}

template <typename Body>
int32_t onDriverOf(int32_t cardNo, Body body)
{
    return forward([&](OrvMark& r) { return r.onDriver(uint32_t(cardNo), body); });
}

inline int32_t appendTo(int32_t cardNo, const ListEntry& entry, int32_t units, bool checkCard = true)
{
    return forward([&](OrvMark& r) { return r.append(uint32_t(cardNo), entry, units, checkCard); });
}

} // namespace orv
