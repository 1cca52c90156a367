#include "cutsettings/CutSetting.h"
#include "CoreGui/shapes/path/PathFixtures.h"
#include "shapes/RectShape.h"
#include "shapes/ShapePropertyInfo.h"

#include <gtest/gtest.h>

using pathfix::polyline;
using pathfix::square;

TEST(ShapeProperties, BaseRows)
{
    auto p = polyline(square(0, 0, 1), true);
    ShapePropertyInfo info;
    ASSERT_TRUE(p->PropertyInfo(0, info));
    EXPECT_EQ(info.name, "Cut Order Priority");
    EXPECT_EQ(info.minimum.toInt(), -2000000001);
    EXPECT_EQ(info.maximum.toInt(), 2000000000);
    ASSERT_TRUE(p->PropertyInfo(1, info));
    EXPECT_EQ(info.kind, PropertyFloat);
    EXPECT_EQ(info.minimum.toFloat(), -1.0f);
    EXPECT_FALSE(p->PropertyInfo(3, info));

    CutSetting tool;
    tool.subLayers[0].type = CutType_Tool;
    p->cutSetting = &tool;
    EXPECT_FALSE(p->PropertyInfo(0, info));
    EXPECT_FALSE(p->PropertyInfo(1, info));
    EXPECT_TRUE(p->PropertyInfo(2, info));
}

TEST(ShapeProperties, ValuesAndWrongTypedWrites)
{
    auto p = polyline(square(0, 0, 1), true);
    p->cacheFlags = 0;
    EXPECT_TRUE(p->SetPropertyFloat(1, 50.0f));
    EXPECT_EQ(p->powerScale, 0.5f);
    EXPECT_EQ(p->cacheFlags & 0x3A, 0x3A); // closed caches, outline and bounds stale
    p->cacheFlags = 0;
    EXPECT_TRUE(p->SetPropertyInt(1, 7)); // stores nothing, still marks
    EXPECT_EQ(p->powerScale, 0.5f);
    EXPECT_TRUE(p->cacheFlags & Shape::BoundsStale);
    EXPECT_TRUE(p->SetPropertyInt(2, 5));
    int v = 0;
    EXPECT_TRUE(p->GetPropertyInt(2, v));
    EXPECT_EQ(v, 1);
    float f = 0;
    EXPECT_TRUE(p->GetPropertyFloat(1, f));
    EXPECT_EQ(f, 50.0f);
    EXPECT_FALSE(p->SetPropertyInt(3, 1));
}

TEST(ShapeProperties, ListSharesProperty)
{
    auto a = polyline(square(0, 0, 1), true);
    auto b = polyline(square(0, 0, 1), true);
    RectShape r1;
    RectShape r2;
    r1.halfSize = r2.halfSize = {2, 3};
    EXPECT_TRUE(Shape::ListSharesProperty(0, PropertyInt, 0, {}));
    EXPECT_TRUE(Shape::ListSharesProperty(0, PropertyInt, 0, {a.get(), b.get()}));
    b->cutOrder = 4;
    EXPECT_FALSE(Shape::ListSharesProperty(0, PropertyInt, 0, {a.get(), b.get()}));
    EXPECT_TRUE(Shape::ListSharesProperty(1, PropertyFloat, 100.0f, {a.get(), &r1}));
    EXPECT_TRUE(Shape::ListSharesProperty(4, PropertyLength, 6.0f, {&r1, &r2}));
    EXPECT_FALSE(Shape::ListSharesProperty(4, PropertyLength, 6.0f, {&r1, a.get()})); // a path has no row 4
    EXPECT_FALSE(Shape::ListSharesProperty(4, PropertyFloat, 6.0f, {&r1})); // a Length row
}
