#pragma once

#include "utils/functional/NonCopyable.h"

#include <memory>

namespace utils {

// Disables the calling thread's stop points for its scope (on threads the library started;
// elsewhere it does nothing), and puts the earlier setting back at its end.
class UnstoppableGuard : public NonCopyable {
public:
    UnstoppableGuard();
    ~UnstoppableGuard();

private:
    friend class StoppableGuard;
    struct State;
    std::unique_ptr<State> state_;
};

// Inside an UnstoppableGuard's scope, enables stop points again if they were enabled when that
// guard was made; disables them at its end.
class StoppableGuard : public NonCopyable {
public:
    explicit StoppableGuard(UnstoppableGuard& outer);
    ~StoppableGuard();

private:
    struct State;
    std::unique_ptr<State> state_;
};

} // namespace utils
