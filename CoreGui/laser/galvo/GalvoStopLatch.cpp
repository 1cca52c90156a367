#include "laser/galvo/GalvoStopLatch.h"

GalvoStopLatch::GalvoStopLatch()
{
    clock.start();
}

// A new request restarts the interval: the abort goes out at once.
void GalvoStopLatch::requestAbort()
{
    lastSentMs.store(neverSent);
    ++requested;
}

bool GalvoStopLatch::abortDue() const
{
    if (!abortOwed())
        return false;
    const qint64 last = lastSentMs.load();
    return last == neverSent || clock.elapsed() - last >= resendMs;
}

void GalvoStopLatch::abortSent()
{
    sentFor.store(requested.load());
    lastSentMs.store(clock.elapsed());
}

// Only a request that an abort answered is served: one made after the last
// abort went out is still owed, so a board idle before it is not taken for
// having obeyed it.
bool GalvoStopLatch::boardIdle()
{
    const int served = sentFor.load();
    if (served <= confirmed.load())
        return false;
    confirmed.store(served);
    return unresolved.exchange(false);
}

void GalvoStopLatch::jobStarted()
{
    lossReported.store(false);
    unresolved.store(true);
}

void GalvoStopLatch::jobEnded()
{
    unresolved.store(false);
}

bool GalvoStopLatch::takeLoss()
{
    return unresolved.load() && !lossReported.exchange(true);
}
