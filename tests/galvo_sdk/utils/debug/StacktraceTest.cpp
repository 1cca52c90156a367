#include "utils/debug/Stacktrace.h"

#include <gtest/gtest.h>

TEST(KitStacktrace, SaysItIsNotSupported)
{
    EXPECT_EQ(utils::debug::getStacktrace(), "Not support");
}
