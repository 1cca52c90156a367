#include "utils/thread/Mutex.h"

namespace utils {

Mutex::Mutex() : mutex_(std::make_unique<std::recursive_mutex>()) {}
Mutex::Mutex(const Mutex&) : Mutex() {}
Mutex::Mutex(Mutex&& other) noexcept = default;
Mutex& Mutex::operator=(Mutex&& other) noexcept = default;
Mutex::~Mutex() = default;

void Mutex::lock()
{
    mutex_->lock();
}

bool Mutex::tryLock()
{
    return mutex_->try_lock();
}

void Mutex::unlock()
{
    mutex_->unlock();
}

} // namespace utils
