#include "utils/functional/ScopeGuard.h"
#include "utils/functional/ValueGuard.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

TEST(KitGuards, TheLeaveActionRunsAlsoWhileAnExceptionUnwinds)
{
    std::string trace;
    try {
        utils::ScopeGuard guard([&] { trace += "enter "; }, [&] { trace += "leave"; });
        EXPECT_EQ(trace, "enter ");
        throw std::runtime_error("unwinding");
    } catch (const std::runtime_error&) {
        trace += " caught";
    }
    EXPECT_EQ(trace, "enter leave caught");
    { utils::ScopeGuard withoutLeave([&] { trace = "only enter"; }, nullptr); }
    EXPECT_EQ(trace, "only enter");
}

TEST(KitGuards, AValueGuardReleasesItsValue)
{
    int released = 0;
    {
        utils::ValueGuard<int> guard(42, [&](int value) { released = value; });
        EXPECT_EQ(guard.value(), 42);
        EXPECT_EQ(released, 0);
    }
    EXPECT_EQ(released, 42);
}
