#pragma once

#include "utils/debug/SdkError.h"
#include "utils/functional/NonCopyable.h"

#include <cstdint>
#include <memory>

namespace utils {

// The kit's worker thread: a subclass supplies run(); start() runs it on a new thread between
// beforeThreadStart() and afterThreadStop(). Stopping is cooperative: stop() posts a request to
// the thread, whose body either watches shouldStop() and returns, or reaches a stop point
// (setStopPoint, stoppableSleep, the thread library's condition waits), which ends the body
// through the stop exception; the thread then ends normally. A subclass whose body uses its own
// members stops and joins in its own destructor: the base's destructor runs after them.
class Thread : public NonCopyable {
public:
    Thread();
    Thread& operator=(Thread&& other) noexcept;  // exchanges the threads
    virtual ~Thread();

    // A thread still held from an earlier start is let go (it runs on, unobserved).
    virtual SdkError start();
    virtual bool beforeThreadStart() { return true; }
    virtual void run() = 0;
    virtual void afterThreadStop() {}
    virtual void stop();
    virtual bool joinable() const;
    // False when not joinable and when called from the thread itself.
    virtual bool join() const;
    virtual void stopAndJoin();
    // Cancels the thread. Dangerous (no cleanup of the body's state); no kit code calls it.
    virtual void terminate();

    void detach();
    bool isRunning() const;
    uint32_t id() const;  // the system's id of the thread while its body runs, else 0

    // Through the library-wide sleep function; not a stop point.
    static void sleep(uint32_t milliseconds);
    // A stop point: a pending or arriving stop request ends the wait by the stop exception.
    static void stoppableSleep(uint32_t milliseconds);
    static bool shouldStop();
    static void setStopPoint();
    static bool isStopPointEnabled();
    [[noreturn]] static void rethrowException();
    static uint32_t threadID();
    static unsigned hardwareConcurrency();
    static unsigned physicalConcurrency();

protected:
    // Switches the calling thread's stop points on or off (a body that must finish a step calls it
    // on its own thread); on threads the library did not start it does nothing.
    void enableStopPoint(bool on) const;

private:
    struct State;
    static void runOnThread(Thread* self, std::shared_ptr<State> state);

    std::shared_ptr<State> state_;
};

} // namespace utils
