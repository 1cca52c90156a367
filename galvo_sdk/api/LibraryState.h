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
};

LibraryState& library();

// The card of the plain forms, read at the moment of the call.
inline int32_t plainCard()
{
    return library().selected.load();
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

} // namespace orv
