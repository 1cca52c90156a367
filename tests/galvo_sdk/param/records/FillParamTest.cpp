#include "param/records/FillParam.h"
#include "support/CountingHub.h"
#include "support/SeriJson.h"

#include <gtest/gtest.h>

#include <functional>

using param::FillLayerParam;
using param::FillParam;
using param::SeriObject;

namespace {

FillLayerParam enabledLayer(uint8_t kind)
{
    FillLayerParam layer;
    layer.enabled = true;
    layer.fillType = kind;
    return layer;
}

} // namespace

TEST(ParamFillLayerParam, SameEffectComparesTheFieldsOfTheKind)
{
    struct Case {
        const char* what;
        uint8_t kind;
        std::function<void(FillLayerParam&)> change;
        bool same;
        bool evenly = false;  // both spread their lines evenly
    };
    const Case table[] = {
        {"line, start offset, even", 1, [](FillLayerParam& l) { l.startOffset = 0.001F; }, true, true},
        {"line, start offset", 1, [](FillLayerParam& l) { l.startOffset = 0.001F; }, false},
        {"line, end offset within", 4, [](FillLayerParam& l) { l.endOffset = 0.00005F; }, true},
        {"line, angle", 2, [](FillLayerParam& l) { l.fillAngle = 0.00001F; }, false},
        {"line, ray count", 3, [](FillLayerParam& l) { l.rayLineCount = 180; }, true},
        {"spacing, cross fill", 5, [](FillLayerParam& l) { l.enableCrossFill = true; }, true},
        {"spacing, space", 5, [](FillLayerParam& l) { l.fillSpace = 1.5F; }, false},
        {"ray, angle", 6, [](FillLayerParam& l) { l.fillAngle = 45; }, true},
        {"ray, ray count", 7, [](FillLayerParam& l) { l.rayLineCount = 180; }, false},
        {"ray, outline offset", 8, [](FillLayerParam& l) { l.outlineOffset = 0.1F; }, false},
        {"ray, pen", 8, [](FillLayerParam& l) { l.penID = 2; }, false},
        {"ray, clip", 6, [](FillLayerParam& l) { l.clipType = 1; }, false},
        {"kind 0", 0, [](FillLayerParam&) {}, false},
        {"kind 9", 9, [](FillLayerParam&) {}, false},
        {"kinds differ", 1, [](FillLayerParam& l) { l.fillType = 2; }, false},
        {"one off", 1, [](FillLayerParam& l) { l.enabled = false; }, false},
    };
    for (const Case& c : table) {
        SCOPED_TRACE(c.what);
        FillLayerParam a = enabledLayer(c.kind);
        a.enableFillEvenly = c.evenly;
        FillLayerParam b = a;
        c.change(b);
        EXPECT_EQ(a.isSameEffect(b), c.same);
    }
    FillLayerParam off, otherOff;
    otherOff.fillType = 9;
    otherOff.penID = 3;
    EXPECT_TRUE(off.isSameEffect(otherOff));
}

TEST(ParamFillParam, SameEffectNeedsEqualSwitchesAndLayers)
{
    FillParam a, b;
    b.enableEdge = true;
    b.layer[1].fillSpace = 7;
    EXPECT_TRUE(a.isSameEffect(b));
    a.layer[0] = enabledLayer(1);
    EXPECT_FALSE(a.isSameEffect(b));
    b.layer[0] = enabledLayer(1);
    EXPECT_FALSE(a.isSameEffect(b));
    b.enableEdge = false;
    EXPECT_TRUE(a.isSameEffect(b));
    b.layer[2] = enabledLayer(5);
    EXPECT_FALSE(a.isSameEffect(b));
}

TEST(ParamFillParam, RangeAndSwitchingOff)
{
    struct Case {
        bool enabled;
        float outlineOffset;
        float range;
    };
    for (const Case& c : {Case{true, -0.5F, 0.5F}, Case{true, 0.5F, 0}, Case{false, -0.5F, 0}}) {
        FillParam fill;
        fill.layer[1].enabled = c.enabled;
        fill.layer[1].outlineOffset = c.outlineOffset;
        float range = -1;
        EXPECT_TRUE(fill.fillAffectOnShapeRange(range));
        EXPECT_EQ(range, c.range);
    }

    FillParam fill;
    fill.layer[0].enabled = fill.layer[2].enabled = true;
    EXPECT_EQ(fill.enabledFillLayerCount(), 2u);
    EXPECT_TRUE(fill.disableFill());
    EXPECT_EQ(fill.enabledFillLayerCount(), 0u);
    EXPECT_FALSE(fill.disableFill());
    EXPECT_EQ(fill.validate(), SdkError::Success);
}

TEST(ParamFillParam, SavesThreeLayersAndLoadsAtMostThree)
{
    kittest::CountingHub hub;
    FillParam fill;
    fill.simplify = true;
    const SeriObject json = kittest::saved(fill);
    EXPECT_EQ(json.keys(), (std::vector<std::string>{"layer", "enableEdge", "edgeFirst", "simplify"}));
    param::SeriArray layers(utils::JsonLoad::instance);
    ASSERT_EQ(json.getSeriArray("layer", layers), SdkError::Success);
    ASSERT_EQ(layers.size(), 3u);
    const std::vector<std::string> layerKeys{"enabled", "fillType", "penID", "enableOutline", "caclAsOne",
                                             "enableFillEvenly", "enableCrossFill", "fillAngle", "fillSpace",
                                             "rayStartAngle", "rayLineCount", "startOffset", "endOffset",
                                             "outlineOffset", "clipType"};
    for (size_t i = 0; i < 3; ++i) {
        SeriObject layer(utils::JsonLoad::instance);
        ASSERT_EQ(layers.getSeriObject(i, layer), SdkError::Success);
        EXPECT_EQ(layer.keys(), layerKeys);
    }

    // Five layer objects: only three are read.
    param::SeriArray five(utils::JsonSave::instance);
    for (uint8_t pen = 1; pen <= 5; ++pen) {
        FillLayerParam layer;
        layer.penID = pen;
        five.addSeriObject(kittest::saved(layer));
    }
    SeriObject many = json.clone();
    many.setSeriArray("layer", std::move(five));
    FillParam loaded;
    EXPECT_EQ(loaded.load(many), SdkError::Success);
    EXPECT_EQ(loaded.layer[2].penID, 3);
    EXPECT_TRUE(loaded.simplify);

    param::SeriArray one(utils::JsonSave::instance);
    FillLayerParam first;
    first.penID = 8;
    one.addSeriObject(kittest::saved(first));
    SeriObject single = json.clone();
    single.setSeriArray("layer", std::move(one));
    FillParam partly;
    partly.layer[1].penID = 6;
    EXPECT_EQ(partly.load(single), SdkError::Success);
    EXPECT_EQ(partly.layer[0].penID, 8);
    EXPECT_EQ(partly.layer[1].penID, 6);
}
