#include "base/Cancellable.h"

Cancellable::Cancellable() : word(std::make_shared<std::atomic<quint32>>(0)) {}

void Cancellable::cancel() const
{
    if (word)
        word->store(1, std::memory_order_release);
}

bool Cancellable::isCancelled() const
{
    return !word || word->load(std::memory_order_acquire) != 0;
}
