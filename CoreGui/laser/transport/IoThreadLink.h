#pragma once

#include <QElapsedTimer>
#include <QThread>

#include <memory>

// Asks `done` every `pollMs` until it answers true or `timeoutMs` have passed;
// its last answer.
template <typename Done>
bool pollUntil(Done&& done, int timeoutMs, int pollMs)
{
    QElapsedTimer clock;
    clock.start();
    while (!done()) {
        if (clock.elapsed() >= timeoutMs)
            return false;
        QThread::msleep(pollMs);
    }
    return true;
}

// The skeleton of the threaded transports: an I/O thread that does all port
// I/O and says when it is `connected`, started once and kept until the
// transport stops it, so no call of the driver blocks on the port (bounded
// waits apart).
template <typename Thread>
class IoThreadLink
{
public:
    // Starts the thread `make` builds, unless one runs already.
    template <typename Make>
    void open(Make&& make)
    {
        if (thread)
            return;
        thread = make();
        thread->start(QThread::HighPriority);
    }

    bool connected() const { return thread && thread->connected; }

    // Waits up to `timeoutMs` for the thread to connect, or until `givenUp`
    // says it never will; whether it is connected.
    template <typename GivenUp>
    bool waitConnected(int timeoutMs, GivenUp&& givenUp) const
    {
        constexpr int kConnectPollMs = 15;
        pollUntil([&] { return connected() || givenUp(); }, timeoutMs, kConnectPollMs);
        return connected();
    }

    std::unique_ptr<Thread> thread;
};
