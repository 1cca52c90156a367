#pragma once

#include "utils/thread/Thread.h"

#include <functional>
#include <utility>

namespace utils {

template <typename Result>
class ThreadMaker;

// A worker whose body calls a stored callable; it stops and joins before the callable goes.
template <>
class ThreadMaker<void> : public Thread {
public:
    explicit ThreadMaker(std::function<void()> body) : body_(std::move(body)) {}
    ~ThreadMaker() override { stopAndJoin(); }

protected:
    void run() override
    {
        if (body_)
            body_();
    }

private:
    std::function<void()> body_;
};

} // namespace utils
