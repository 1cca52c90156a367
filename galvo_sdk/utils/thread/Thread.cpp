#include "utils/thread/Thread.h"

#include "log/UtilsLog.h"
#include "utils/functional/ScopeGuard.h"
#include "utils/time/Timer.h"

#include <boost/thread/thread.hpp>

#include <atomic>
#include <cxxabi.h>
#include <pthread.h>
#include <thread>
#include <unistd.h>

namespace utils {

struct Thread::State {
    boost::thread thread;
    std::atomic<uint32_t> id{0};
    std::atomic<bool> running{false};
    // The thread that runs the body, so that the body never reads the handle start() writes.
    std::atomic<pthread_t> self{};
    std::atomic<bool> started{false};
};

Thread::Thread() : state_(std::make_shared<State>()) {}

Thread& Thread::operator=(Thread&& other) noexcept
{
    std::swap(state_, other.state_);
    return *this;
}

Thread::~Thread()
{
    Thread::stopAndJoin();
}

SdkError Thread::start()
{
    boost::thread thread(&Thread::runOnThread, this, state_);
    if (state_->thread.joinable())
        state_->thread.detach();
    state_->thread = std::move(thread);
    return SdkError::Success;
}

void Thread::runOnThread(Thread* self, std::shared_ptr<State> state)
{
    state->self = pthread_self();
    state->started = true;
    try {
        if (!self->beforeThreadStart())
            return;
        ScopeGuard guard(
            [&] {
                state->running.exchange(true);
                state->id = threadID();
            },
            [&] {
                state->id = 0;
                state->running.exchange(false);
                self->afterThreadStop();
            });
        self->run();
    } catch (const boost::thread_interrupted&) {
        UTILS_LOG(Debug).write("thread exited normally by reached an exit point.");
    } catch (const abi::__forced_unwind&) {
        throw;  // terminate() cancelled the thread
    } catch (...) {
        UTILS_LOG(Warning).write("thread exit accidentally due to an internal exception.");
        throw;
    }
}

void Thread::stop()
{
    if (state_->thread.joinable())
        state_->thread.interrupt();
}

bool Thread::joinable() const
{
    return state_->thread.joinable();
}

bool Thread::join() const
{
    if (state_->started && pthread_equal(state_->self.load(), pthread_self()))
        return false;
    if (!state_->thread.joinable() || state_->thread.get_id() == boost::this_thread::get_id())
        return false;
    try {
        state_->thread.join();
    } catch (const boost::thread_resource_error&) {
        return false;
    }
    return true;
}

void Thread::stopAndJoin()
{
    if (!joinable())
        return;
    try {
        stop();
        join();
    } catch (...) {
    }
}

void Thread::terminate()
{
    UTILS_LOG(Warning).write("It's dangerous to terminate a thread, I hope you know what you are doing.");
    if (state_->thread.joinable())
        pthread_cancel(state_->thread.native_handle());
}

void Thread::detach()
{
    if (state_->thread.joinable())
        state_->thread.detach();
}

bool Thread::isRunning() const
{
    return state_->running.load();
}

uint32_t Thread::id() const
{
    return state_->id.load();
}

void Thread::sleep(uint32_t milliseconds)
{
    Timer::sleep(milliseconds);
}

void Thread::stoppableSleep(uint32_t milliseconds)
{
    boost::this_thread::sleep_until(boost::chrono::steady_clock::now() + boost::chrono::milliseconds(milliseconds));
}

bool Thread::shouldStop()
{
    return boost::this_thread::interruption_requested();
}

void Thread::setStopPoint()
{
    boost::this_thread::interruption_point();
}

void Thread::enableStopPoint(bool on) const
{
    // The thread library offers the flag only through scoped guards; its own guards set this
    // field of the calling thread's record, which threads it did not start lack.
    if (boost::detail::thread_data_base* self = boost::detail::get_current_thread_data())
        self->interrupt_enabled = on;
}

bool Thread::isStopPointEnabled()
{
    return boost::this_thread::interruption_enabled();
}

void Thread::rethrowException()
{
    throw;
}

uint32_t Thread::threadID()
{
    return static_cast<uint32_t>(::gettid());
}

unsigned Thread::hardwareConcurrency()
{
    return std::thread::hardware_concurrency();
}

unsigned Thread::physicalConcurrency()
{
    return boost::thread::physical_concurrency();
}

} // namespace utils
