#pragma once

#include "utils/functional/NonCopyable.h"

#include <functional>
#include <utility>

namespace utils {

// Runs the enter action at once and the leave action when the scope ends, also while an
// exception unwinds it.
class ScopeGuard : public NonCopyable {
public:
    ScopeGuard(const std::function<void()>& enter, std::function<void()> leave) : leave_(std::move(leave))
    {
        if (enter)
            enter();
    }
    ~ScopeGuard()
    {
        if (leave_)
            leave_();
    }

private:
    std::function<void()> leave_;
};

} // namespace utils
