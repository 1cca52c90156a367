#include "geometry/AxisDecimals.h"

#include <gtest/gtest.h>

#include <array>

TEST(AxisDecimals, RoundsHalfAwayFromZeroPerAxis)
{
    const std::array<qint32, 3> decimals{3, 0, 2};
    struct Case {
        float value;
        quint8 axis;
        float expected;
    } cases[] = {
        {12.34567f, 0, 12.346f}, {2.5f, 1, 3.0f},  {-2.5f, 1, -3.0f}, {1.004f, 2, 1.0f},
        {1.006f, 2, 1.01f},      {-1.006f, 2, -1.01f}, {7.777f, 3, 7.777f}, // no decimals for axis 3
    };
    for (const Case& c : cases)
        EXPECT_FLOAT_EQ(roundToAxisDecimals(decimals, c.value, c.axis), c.expected) << c.value << " axis " << int(c.axis);
}
