#pragma once

#include "utils/thread/SharedMutex.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>

namespace utils {

class StateBase;

// An event of the state machine; only its number routes it, the object goes on to the action.
class EventBase {
public:
    explicit EventBase(uint32_t event) : m_event(event) {}
    virtual ~EventBase() = default;
    uint32_t event() const { return m_event; }

private:
    uint32_t m_event;
};

// One route of a state: an action that may veto the switch and the state entered, held
// weakly, so that a target nobody owns any more makes the route inert.
struct TransitionRoute {
    using Action = std::function<bool(std::shared_ptr<EventBase>, std::shared_ptr<StateBase>, std::shared_ptr<StateBase>)>;

    static bool defaultAction(std::shared_ptr<EventBase>, std::shared_ptr<StateBase>, std::shared_ptr<StateBase>)
    {
        return true;
    }

    TransitionRoute() = default;
    TransitionRoute(Action routeAction, const std::shared_ptr<StateBase>& routeTarget)
        : action(std::move(routeAction)), target(routeTarget)
    {
    }

    Action action = defaultAction;
    std::weak_ptr<StateBase> target;
};

// A state with its routes by event number; owned by a shared pointer while events reach it.
class StateBase : public std::enable_shared_from_this<StateBase> {
public:
    StateBase() = default;
    // The routes are copied; the copy has a lock of its own.
    StateBase(const StateBase& other);
    StateBase& operator=(const StateBase& other);
    virtual ~StateBase() = default;

    // A null action allows every switch; a route for the event that exists already stays.
    void addTransition(uint32_t event, const std::shared_ptr<StateBase>& target, TransitionRoute::Action action);
    // The state the event leads to, or empty: no route, a target gone, or the action's veto.
    virtual std::shared_ptr<StateBase> triggered(const std::shared_ptr<EventBase>& event);

private:
    mutable SharedMutex lock_;
    std::map<uint32_t, TransitionRoute> routes_;
};

// Actions as objects, for applications that prefer them to functions; routes take functions.
class ActionBase {
public:
    virtual ~ActionBase() = default;
    virtual bool doAction(std::shared_ptr<StateBase>, std::shared_ptr<StateBase>) { return true; }
};

} // namespace utils
