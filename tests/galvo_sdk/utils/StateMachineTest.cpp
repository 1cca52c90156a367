#include "utils/StateMachine.h"

#include <gtest/gtest.h>

using utils::EventBase;
using utils::StateBase;
using utils::StateMachine;

namespace {

std::shared_ptr<EventBase> event(uint32_t number)
{
    return std::make_shared<EventBase>(number);
}

// A machine at state a with a route table to b, recording every switch.
struct Machine {
    StateMachine machine;
    std::shared_ptr<StateBase> a = std::make_shared<StateBase>(), b = std::make_shared<StateBase>();
    std::vector<std::pair<StateBase*, StateBase*>> switches;  // new, old

    Machine()
    {
        machine.addState(a);
        machine.addState(b);
        machine.setStateCallback([this](std::shared_ptr<StateBase> now, std::shared_ptr<StateBase> before) {
            switches.emplace_back(now.get(), before.get());
        });
        machine.setInitialState(a);
    }
};

auto allow(bool answer)
{
    return [answer](std::shared_ptr<EventBase>, std::shared_ptr<StateBase>, std::shared_ptr<StateBase>) { return answer; };
}

} // namespace

TEST(KitStateMachine, RoutesDecideTheSwitchAndTheCallbackHearsOfIt)
{
    const struct {
        const char* what;
        std::function<void(Machine&)> routes;
        uint32_t event;
        bool switches;
    } cases[] = {
        {"allowed", [](Machine& m) { m.a->addTransition(1, m.b, allow(true)); }, 1, true},
        {"vetoed", [](Machine& m) { m.a->addTransition(1, m.b, allow(false)); }, 1, false},
        {"a null action allows", [](Machine& m) { m.a->addTransition(1, m.b, nullptr); }, 1, true},
        {"no route", [](Machine& m) { m.a->addTransition(1, m.b, nullptr); }, 2, false},
        {"the first of two routes",
         [](Machine& m) {
             m.a->addTransition(1, m.b, allow(false));
             m.a->addTransition(1, m.b, allow(true));
         },
         1, false},
        {"a route of another state", [](Machine& m) { m.b->addTransition(1, m.a, nullptr); }, 1, false},
    };
    for (const auto& c : cases) {
        Machine m;
        c.routes(m);
        m.machine.triggerEvent(event(c.event));
        EXPECT_EQ(m.machine.currentState(), c.switches ? m.b : m.a) << c.what;
        const decltype(m.switches) expected = c.switches ? decltype(m.switches){{m.b.get(), m.a.get()}} : decltype(m.switches){};
        EXPECT_EQ(m.switches, expected) << c.what;
    }
}

TEST(KitStateMachine, ARouteAddedLaterWorksAndTheActionSeesBothStates)
{
    Machine m;
    m.machine.triggerEvent(event(5));
    EXPECT_EQ(m.machine.currentState(), m.a);
    std::vector<uint32_t> seen;
    m.a->addTransition(5, m.b, [&](std::shared_ptr<EventBase> e, std::shared_ptr<StateBase> from, std::shared_ptr<StateBase> to) {
        seen.push_back(e->event());
        return from == m.a && to == m.b;
    });
    m.machine.triggerEvent(event(5));
    EXPECT_EQ(m.machine.currentState(), m.b);
    EXPECT_EQ(seen, std::vector<uint32_t>{5});
    EXPECT_EQ(m.switches.size(), 1u);
}

TEST(KitStateMachine, AReleasedTargetMakesItsRouteInert)
{
    StateMachine machine;
    auto a = std::make_shared<StateBase>();
    auto gone = std::make_shared<StateBase>();
    a->addTransition(1, gone, nullptr);
    machine.setInitialState(a);
    gone.reset();
    machine.triggerEvent(event(1));
    EXPECT_EQ(machine.currentState(), a);
    StateMachine empty;
    empty.triggerEvent(event(1));
    EXPECT_EQ(empty.currentState(), nullptr);
}

TEST(KitStateMachine, StatesAreListedOnceAndCopiesShareThem)
{
    Machine m;
    m.machine.addState(m.a);
    m.a->addTransition(1, m.b, nullptr);
    const std::weak_ptr<StateBase> weakB = m.b;
    StateMachine copy(m.machine);
    m.b.reset();
    EXPECT_FALSE(weakB.expired()) << "the lists keep the state";
    copy.triggerEvent(event(1));
    EXPECT_EQ(copy.currentState(), weakB.lock());
    EXPECT_EQ(m.machine.currentState(), m.a) << "the copy switches alone";

    auto routes = std::make_shared<StateBase>(*m.a);
    EXPECT_EQ(routes->triggered(event(1)), weakB.lock()) << "a copied state keeps its routes";
}
