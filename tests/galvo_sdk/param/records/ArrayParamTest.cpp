#include "param/records/AnchorPoint.h"
#include "param/records/ArrayParam.h"
#include "support/CountingHub.h"
#include "support/SeriJson.h"

#include <gtest/gtest.h>

#include <functional>

using param::ArrayParam;
using param::SeriObject;

TEST(ParamArrayParam, SameEffectComparesOnlyTheArrayInUse)
{
    struct Case {
        const char* what;
        std::function<void(ArrayParam&, ArrayParam&)> change;
        bool same;
    };
    const Case table[] = {
        {"both off, all else differs", [](ArrayParam& a, ArrayParam&) { a.type = 1; a.rect.rowCount = 9; a.circular.count = 4; }, true},
        {"one on", [](ArrayParam& a, ArrayParam&) { a.enabled = true; }, false},
        {"circular, rect differs", [](ArrayParam& a, ArrayParam& b) { a.enabled = b.enabled = true; a.type = b.type = 1; a.rect.colCount = 7; }, true},
        {"types differ", [](ArrayParam& a, ArrayParam& b) { a.enabled = b.enabled = true; b.type = 1; }, false},
        {"type 2 never", [](ArrayParam& a, ArrayParam& b) { a.enabled = b.enabled = true; a.type = b.type = 2; }, false},
        {"radius 10.00001", [](ArrayParam& a, ArrayParam& b) { a.enabled = b.enabled = true; a.type = b.type = 1; b.circular.radius = 10.00001F; }, false},
        {"start angle 90.00005", [](ArrayParam& a, ArrayParam& b) { a.enabled = b.enabled = true; a.type = b.type = 1; b.circular.startAngle = 90.00005F; }, true},
        {"clockwise", [](ArrayParam& a, ArrayParam& b) { a.enabled = b.enabled = true; a.type = b.type = 1; b.circular.clockwise = true; }, false},
        {"row distance 10.0001", [](ArrayParam& a, ArrayParam& b) { a.enabled = b.enabled = true; b.rect.rowDistIncrease = 10.0001F; }, false},
        {"row distance 10.00005", [](ArrayParam& a, ArrayParam& b) { a.enabled = b.enabled = true; b.rect.rowDistIncrease = 10.00005F; }, true},
        {"flags", [](ArrayParam& a, ArrayParam& b) { a.enabled = b.enabled = true; b.rect.flags.detail.bit4 = 1; }, false},
        {"serial change only", [](ArrayParam& a, ArrayParam& b) { a.enabled = b.enabled = true; b.disableSeriChange = true; }, true},
    };
    for (const Case& c : table) {
        SCOPED_TRACE(c.what);
        ArrayParam a, b;
        c.change(a, b);
        EXPECT_EQ(a.isSameEffect(b), c.same);
        EXPECT_EQ(b.isSameEffect(a), c.same);
    }
}

TEST(ParamArrayParam, SavesFiveKeysAndStopsInsideTheRectangle)
{
    kittest::CountingHub hub;
    ArrayParam array;
    array.rect.flags.value = 0x15;
    const SeriObject json = kittest::saved(array);
    EXPECT_EQ(json.keys(), (std::vector<std::string>{"enabled", "type", "disableSeriChange", "rect", "circular"}));
    EXPECT_EQ(kittest::member(json, "rect").keys(),
              (std::vector<std::string>{"flags", "rowCount", "colCount", "rowDistIncrease", "colDistIncrease"}));
    EXPECT_EQ(kittest::member(json, "circular").keys(),
              (std::vector<std::string>{"count", "radius", "clockwise", "startAngle", "angleIncrease"}));
    EXPECT_EQ(kittest::roundTripped(array).rect.flags.value, 0x15);

    SeriObject broken = kittest::saved(array);
    SeriObject rect = kittest::member(broken, "rect").clone();
    rect.erase("flags");
    broken.setSeriObject("rect", std::move(rect));
    SeriObject circular = kittest::member(broken, "circular").clone();
    circular.set("count", 9);
    broken.setSeriObject("circular", std::move(circular));
    ArrayParam loaded;
    EXPECT_EQ(loaded.load(broken), SdkError::NotFound);
    EXPECT_EQ(loaded.circular.count, 1);
    // Reached twice: from the rectangle and from the array.
    EXPECT_EQ(hub.offered(), (std::vector<SdkError>{SdkError::NotFound, SdkError::NotFound}));
}

TEST(ParamArrayParam, FlagDetailsWriteTheirBitsOnly)
{
    param::RectArrayParam rect;
    rect.flags.value = 0xE0;
    param::RectArrayParam::Flags::Detail detail{};
    detail.bit0 = 1;
    detail.bit3 = 1;
    rect.flags.detail = detail;
    EXPECT_EQ(rect.flags.value, 0xE9);

    param::AnchorPoint a, b;
    b.point.x = 0.00005F;
    EXPECT_TRUE(a == b);
    b.type = 3;
    EXPECT_FALSE(a == b);
}
