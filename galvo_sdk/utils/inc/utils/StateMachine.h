#pragma once

#include "utils/StateBase.h"
#include "utils/thread/SharedMutex.h"

#include <functional>
#include <list>
#include <memory>

namespace utils {

// A small event-driven state machine: events go to the current state, whose route decides the
// next one, and every switch is told to the callback (new state, old state) on the thread that
// triggered it. The list of states only keeps them alive.
class StateMachine {
public:
    using StateCallback = std::function<void(std::shared_ptr<StateBase>, std::shared_ptr<StateBase>)>;

    StateMachine() = default;
    // The callback, the list and both states (shared, not copied); the copy has its own locks.
    StateMachine(const StateMachine& other);
    StateMachine& operator=(const StateMachine& other);

    // A null function sets one that does nothing.
    void setStateCallback(StateCallback callback);
    // Once per state object.
    void addState(const std::shared_ptr<StateBase>& state);
    // Without a switch: the callback is not called.
    void setInitialState(const std::shared_ptr<StateBase>& state);
    std::shared_ptr<StateBase> currentState() const;
    void triggerEvent(const std::shared_ptr<EventBase>& event);

private:
    StateCallback callback_;
    mutable SharedMutex listLock_;
    mutable SharedMutex stateLock_;
    std::list<std::shared_ptr<StateBase>> states_;
    std::shared_ptr<StateBase> previous_;
    std::shared_ptr<StateBase> current_;
};

} // namespace utils
