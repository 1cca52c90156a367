#include "job/MarkSlice.h"

#include <gtest/gtest.h>

#include <QList>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

MarkSlice sliceAt(float centre, int tag)
{
    MarkSlice slice;
    slice.centre = centre;
    slice.targetSteps = tag; // tells equal centres apart after the sort
    return slice;
}

} // namespace

TEST(SliceCenterLess, ComparesCentresAsTheRunnersSortNeedsIt)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float next = std::nextafter(1.0f, 2.0f);
    struct Case {
        float a, b;
        bool less;
    } cases[] = {
        {1.0f, 2.0f, true},       {2.0f, 1.0f, false},        {1.0f, 1.0f, false},
        {1.0f, 1.0000001f, true}, {1.0000001f, 1.0f, false},  {1.0f, next, true},
        {-3.5f, -3.4f, true},     {nan, 1.0f, false},         {1.0f, nan, false},
        {nan, nan, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(sliceCenterLess(sliceAt(c.a, 0), sliceAt(c.b, 0)), c.less) << c.a << " < " << c.b;
}

TEST(SliceCenterLess, StableSortKeepsEqualCentresInTheirOrder)
{
    QList<MarkSlice> slices = {sliceAt(5.0f, 0), sliceAt(-2.0f, 1), sliceAt(5.0f, 2),
                               sliceAt(1.0000001f, 3), sliceAt(1.0f, 4), sliceAt(-2.0f, 5)};
    std::stable_sort(slices.begin(), slices.end(), sliceCenterLess);
    QList<int> order;
    for (const MarkSlice& slice : slices)
        order.append(slice.targetSteps);
    EXPECT_EQ(order, (QList<int>{1, 5, 4, 3, 0, 2}));
}
