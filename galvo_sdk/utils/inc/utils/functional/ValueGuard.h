#pragma once

#include "utils/functional/NonCopyable.h"

#include <functional>
#include <utility>

namespace utils {

// Hands its value to the release function when the scope ends.
template <typename Value>
class ValueGuard : public NonCopyable {
public:
    ValueGuard(Value value, std::function<void(Value)> release) : value_(std::move(value)), release_(std::move(release))
    {
    }
    ~ValueGuard()
    {
        if (release_)
            release_(value_);
    }
    const Value& value() const { return value_; }

private:
    Value value_;
    std::function<void(Value)> release_;
};

} // namespace utils
