#pragma once

#include <memory>
#include <mutex>

namespace utils {

// A recursive lock: its owner may lock it again, and every lock needs its unlock. A copy is a
// new, free lock. Errors of the underlying mutex are raised as std::system_error.
class Mutex {
public:
    Mutex();
    Mutex(const Mutex&);
    Mutex(Mutex&& other) noexcept;
    Mutex& operator=(const Mutex&) { return *this; }
    Mutex& operator=(Mutex&& other) noexcept;
    ~Mutex();

    void lock();
    bool tryLock();
    void unlock();

private:
    std::unique_ptr<std::recursive_mutex> mutex_;
};

} // namespace utils
