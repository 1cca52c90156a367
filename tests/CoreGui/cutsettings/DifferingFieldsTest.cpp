#include "cutsettings/CutSetting.h"
#include "cutsettings/DifferingFields.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

namespace {

CutSetting twoSets()
{
    CutSetting setting;
    setting.subLayers.append(SubLayer());
    return setting;
}

} // namespace

TEST(DifferingFields, EqualSettingsAndIdentityOrWorkingStateGiveNothing)
{
    const CutSetting reference = twoSets();
    const std::function<void(CutSetting&)> unchanged[] = {
        [](CutSetting&) {},
        [](CutSetting& s) { s.priority = 7; },
        [](CutSetting& s) { s.useCount = 3; },
        [](CutSetting& s) { s.appliedTabs.tabSize = 9.0f; },
        [](CutSetting& s) { s.subLayers[0].builderMark = false; },
    };
    for (const auto& change : unchanged) {
        CutSetting edited = reference;
        change(edited);
        EXPECT_TRUE(DifferingFields(edited, reference).isEmpty());
    }
    EXPECT_TRUE(DifferingFields(CutSetting(), CutSetting()).isEmpty());
}

TEST(DifferingFields, ReportsEachChangeUnderItsId)
{
    struct Case {
        const char* what;
        std::function<void(CutSetting&)> change;
        QList<int> ids;
    };
    const Case cases[] = {
        {"speed of the second set", [](CutSetting& s) { s.subLayers[1].speed = 5.0f; }, {CutField_Speed}},
        {"wobble size", [](CutSetting& s) { s.subLayers[0].wobbleSize = 1.0f; }, {CutField_Other}},
        {"wobble and speed",
         [](CutSetting& s) {
             s.subLayers[0].wobbleSize = 1.0f;
             s.subLayers[0].speed = 5.0f;
         },
         {CutField_Other, CutField_Speed}},
        {"one more set", [](CutSetting& s) { s.subLayers.append(SubLayer()); }, {CutField_Other, CutField_SubLayerCount}},
        {"clear tabs request", [](CutSetting& s) { s.clearTabsRequest = true; }, {CutField_ClearTabs}},
        {"two tab values, one id",
         [](CutSetting& s) {
             s.tabs.tabSize = 2.0f;
             s.tabs.tabCount = 4;
         },
         {CutField_TabValues}},
        {"manual tabs", [](CutSetting& s) { s.tabs.manualTabs = !s.tabs.manualTabs; }, {CutField_ManualTabs}},
        {"link and name",
         [](CutSetting& s) {
             s.name = "Other";
             s.LinkPath = "lib/entry";
         },
         {CutField_LinkPath, CutField_Name}},
        {"halftone angle", [](CutSetting& s) { s.halftoneAngle = 45.0f; }, {CutField_Other}},
        {"cleanup pass", [](CutSetting& s) { s.cleanupPass = !s.cleanupPass; }, {CutField_Other}},
        {"type and frequency",
         [](CutSetting& s) {
             s.subLayers[0].type = CutType_Scan;
             s.subLayers[0].frequency = 30000;
         },
         {CutField_Type, CutField_Frequency}},
        {"tabs enabled in a set", [](CutSetting& s) { s.subLayers[1].tabsEnabled = true; }, {CutField_TabsEnabled}},
        {"dcc value has no id but is reported in place",
         [](CutSetting& s) { s.subLayers[0].dccValue = 50.0f; },
         {CutField_Other}},
        {"hide and dpi",
         [](CutSetting& s) {
             s.hide = !s.hide;
             s.dpi = 500.0f;
         },
         {CutField_Hide, CutField_Dpi}},
    };
    const CutSetting reference = twoSets();
    for (const Case& c : cases) {
        CutSetting edited = reference;
        c.change(edited);
        EXPECT_EQ(DifferingFields(edited, reference), c.ids) << c.what;
    }
}

TEST(DifferingFields, NaNAlwaysDiffers)
{
    SubLayer a, b;
    a.speed = b.speed = std::numeric_limits<float>::quiet_NaN();
    EXPECT_EQ(DifferingFields(a, b), QList<int>{CutField_Speed});
    b.speed = 0.0f;
    a.speed = -0.0f; // equal as floats
    EXPECT_TRUE(DifferingFields(a, b).isEmpty());
}
