#include "utils/StateMachine.h"

#include <algorithm>
#include <mutex>
#include <shared_mutex>
#include <utility>

namespace utils {

StateBase::StateBase(const StateBase& other) : std::enable_shared_from_this<StateBase>(other)
{
    std::shared_lock guard(other.lock_);
    routes_ = other.routes_;
}

StateBase& StateBase::operator=(const StateBase& other)
{
    if (this == &other)
        return *this;
    std::map<uint32_t, TransitionRoute> copy;
    {
        std::shared_lock guard(other.lock_);
        copy = other.routes_;
    }
    std::lock_guard guard(lock_);
    routes_ = std::move(copy);
    return *this;
}

void StateBase::addTransition(uint32_t event, const std::shared_ptr<StateBase>& target, TransitionRoute::Action action)
{
    std::lock_guard guard(lock_);
    routes_.try_emplace(event, action ? std::move(action) : TransitionRoute::Action(TransitionRoute::defaultAction),
                        target);
}

std::shared_ptr<StateBase> StateBase::triggered(const std::shared_ptr<EventBase>& event)
{
    TransitionRoute route;
    {
        std::shared_lock guard(lock_);
        const auto found = event ? routes_.find(event->event()) : routes_.end();
        if (found == routes_.end())
            return nullptr;
        route = found->second;
    }
    std::shared_ptr<StateBase> target = route.target.lock();
    if (!target || !route.action)
        return nullptr;
    return route.action(event, shared_from_this(), target) ? target : nullptr;
}

StateMachine::StateMachine(const StateMachine& other)
{
    *this = other;
}

StateMachine& StateMachine::operator=(const StateMachine& other)
{
    if (this == &other)
        return *this;
    callback_ = other.callback_;
    {
        std::shared_lock from(other.listLock_);
        std::lock_guard to(listLock_);
        states_ = other.states_;
    }
    std::shared_lock from(other.stateLock_);
    std::lock_guard to(stateLock_);
    previous_ = other.previous_;
    current_ = other.current_;
    return *this;
}

void StateMachine::setStateCallback(StateCallback callback)
{
    callback_ = callback ? std::move(callback) : [](std::shared_ptr<StateBase>, std::shared_ptr<StateBase>) {};
}

void StateMachine::addState(const std::shared_ptr<StateBase>& state)
{
    {
        std::shared_lock guard(listLock_);
        if (std::find(states_.begin(), states_.end(), state) != states_.end())
            return;
    }
    std::lock_guard guard(listLock_);
    if (std::find(states_.begin(), states_.end(), state) == states_.end())
        states_.push_back(state);
}

void StateMachine::setInitialState(const std::shared_ptr<StateBase>& state)
{
    std::lock_guard guard(stateLock_);
    current_ = state;
}

std::shared_ptr<StateBase> StateMachine::currentState() const
{
    std::shared_lock guard(stateLock_);
    return current_;
}

// The callback runs after the state lock is let go, so that it may ask for the current state.
void StateMachine::triggerEvent(const std::shared_ptr<EventBase>& event)
{
    const std::shared_ptr<StateBase> current = currentState();
    if (!current)
        return;
    std::shared_ptr<StateBase> next = current->triggered(event);
    if (!next)
        return;
    std::shared_ptr<StateBase> old;
    {
        std::lock_guard guard(stateLock_);
        old = std::exchange(current_, next);
        previous_ = old;
    }
    if (callback_)
        callback_(next, old);
}

} // namespace utils
