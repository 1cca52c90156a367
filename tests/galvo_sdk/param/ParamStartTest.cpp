#include "param/ColorMgr.h"
#include "param/DefaultParamMgr.h"
#include "param/Param.h"
#include "param/records/AnchorPoint.h"
#include "param/records/ArrayParam.h"
#include "param/records/DataRecordParam.h"
#include "param/records/FillLayerParam.h"
#include "support/CapturingLogSvc.h"
#include "support/CountingHub.h"
#include "support/ParamTestAccess.h"
#include "support/SeriJson.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

using param::DefaultParamMgr;
using param::SeriObject;

namespace {

// param started for one test (after the hub), stopped again at its end.
struct StartedParam {
    explicit StartedParam(const std::string& path)
    {
        param::InitParam start;
        start.defaultParamPath = utils::path(path);
        result = param::load(start);
    }
    ~StartedParam() { param::unload(); }
    SdkError result;
};

// A defaults document with one member, written with option 0.
void writeDefaults(const std::string& file, const char* key, const std::string& json)
{
    param::SeriDocument document(utils::JsonSave::instance, "");
    document.setSeriObject(key, kittest::parsed(json));
    ASSERT_EQ(document.writeToFile(utils::path(file), param::SeriOption()), SdkError::Success);
}

} // namespace

TEST(ParamStart, AMissingDefaultsFileIsLoggedAndRecordsKeepTheirValues)
{
    kittest::CountingHub hub;
    kittest::CapturingLogSvc::Scope log;
    kittest::TempFolder folder;
    const std::string missing = folder.file("absent.prm");
    {
        StartedParam started(missing);
        EXPECT_EQ(started.result, SdkError::Success);
        const auto lines = log->lines();
        ASSERT_EQ(lines.size(), 3u);
        EXPECT_EQ(lines[0], "E Param: load default param from " + missing + " failed, 0x00230004");
        EXPECT_EQ(lines[1], "D Param: defaultParamMgr loaded.");
        EXPECT_EQ(lines[2], "D Param: colorMgr loaded.");
        ASSERT_NE(DefaultParamMgr::instance(), nullptr);
        ASSERT_NE(param::ColorMgr::instance(), nullptr);
        EXPECT_EQ(param::RectArrayParam().rowCount, 2);
        EXPECT_EQ(param::AnchorPoint().type, 4);
    }
    const auto lines = log->lines();
    EXPECT_EQ(std::vector<std::string>(lines.end() - 2, lines.end()),
              (std::vector<std::string>{"D Param: colorMgr unloaded.", "D Param: defaultParamMgr unloaded."}));
}

TEST(ParamStart, BeforeAStartRecordsKeepTheirBuiltInValues)
{
    kittest::CountingHub hub;
    kittest::CapturingLogSvc::Scope log;
    EXPECT_EQ(DefaultParamMgr::instance(), nullptr);
    EXPECT_EQ(param::ColorMgr::instance(), nullptr);
    EXPECT_EQ(param::FillLayerParam().fillType, 4);
    EXPECT_EQ(log->count("E Param: please call DefaultParamMgr::load() first"), 2u);
    EXPECT_EQ(log->count("E Param: please call ColorMgr::load() first"), 1u);
    param::unload();
    EXPECT_EQ(log->lines().back(), "D Param: defaultParamMgr unloaded.");
}

TEST(ParamStart, StoredDefaultsReachEveryNewRecordOfTheirType)
{
    kittest::CountingHub hub;
    kittest::TempFolder folder;
    const std::string file = folder.file("defaults.prm");
    writeDefaults(file, "struct RectArrayParam",
                  R"({"flags":3,"rowCount":5,"colCount":6,"rowDistIncrease":1.5,"colDistIncrease":2.5})");
    StartedParam started(file);
    const param::RectArrayParam rect;
    EXPECT_EQ(rect.flags.value, 3);
    EXPECT_EQ(rect.rowCount, 5);
    EXPECT_EQ(rect.colDistIncrease, 2.5F);
    const param::ArrayParam array;
    EXPECT_EQ(array.rect.rowCount, 5);
    EXPECT_EQ(array.rect.colCount, 6);
    EXPECT_EQ(array.circular.radius, 10.0F);
}

TEST(ParamStart, APartialDefaultsEntryStopsAtItsFirstMissingKey)
{
    kittest::CountingHub hub;
    kittest::TempFolder folder;
    const std::string file = folder.file("defaults.prm");
    param::SeriDocument document(utils::JsonSave::instance, "");
    document.setSeriObject("struct FillLayerParam", kittest::parsed(R"({"fillType":2,"enableOutline":true})"));
    document.setSeriObject("struct AnchorPoint", kittest::parsed(R"({"point":{"x":1,"y":2}})"));
    ASSERT_EQ(document.writeToFile(utils::path(file), param::SeriOption()), SdkError::Success);
    StartedParam started(file);
    // "enabled" is missing first: nothing of the entry is taken.
    const param::FillLayerParam layer;
    EXPECT_EQ(layer.fillType, 4);
    EXPECT_FALSE(layer.enableOutline);
    EXPECT_EQ(param::AnchorPoint().point, (param::PointF2d{0, 0}));
}

TEST(ParamStart, ASecondStartReadsNothingAndWritesGoToTheFirstFile)
{
    kittest::CountingHub hub;
    kittest::CapturingLogSvc::Scope log;
    kittest::TempFolder folder;
    const std::string first = folder.file("first.prm");
    const std::string second = folder.file("second.prm");
    writeDefaults(first, "struct AnchorPoint", R"({"type":1,"point":{"x":0,"y":0}})");
    writeDefaults(second, "struct AnchorPoint", R"({"type":2,"point":{"x":0,"y":0}})");
    StartedParam started(first);
    param::InitParam again;
    again.defaultParamPath = utils::path(second);
    EXPECT_EQ(param::load(again), SdkError::Success);
    EXPECT_EQ(log->count("defaultParamMgr loaded."), 2u);
    EXPECT_EQ(log->count("colorMgr loaded."), 2u);
    EXPECT_EQ(param::AnchorPoint().type, 1);

    const auto store = DefaultParamMgr::instance();
    ASSERT_NE(store, nullptr);
    EXPECT_EQ(param::_impl::TestAccess::setDefaultValue(*store, "struct AnchorPoint",
                                                        kittest::parsed(R"({"type":9,"point":{"x":3,"y":4}})")),
              SdkError::Success);
    EXPECT_EQ(param::AnchorPoint().type, 9);
    param::SeriDocument rewritten(utils::JsonLoad::instance);
    ASSERT_EQ(rewritten.readFromFile(utils::path(first)), SdkError::Success);
    EXPECT_EQ(kittest::member(rewritten, "struct AnchorPoint").stringfy(), R"({"type":9,"point":{"x":3,"y":4}})");
    param::SeriDocument untouched(utils::JsonLoad::instance);
    ASSERT_EQ(untouched.readFromFile(utils::path(second)), SdkError::Success);
    EXPECT_EQ(kittest::member(untouched, "struct AnchorPoint").stringfy(), R"({"type":2,"point":{"x":0,"y":0}})");
}

TEST(ParamStart, AStartAfterAStopReadsTheNewFile)
{
    kittest::CountingHub hub;
    kittest::TempFolder folder;
    const std::string first = folder.file("first.prm");
    const std::string second = folder.file("second.prm");
    writeDefaults(first, "struct DataRecordParam", R"({"writeToFile":true})");
    writeDefaults(second, "struct AnchorPoint", R"({"type":7,"point":{"x":0,"y":0}})");
    {
        StartedParam started(first);
        EXPECT_TRUE(param::DataRecordParam().writeToFile);
    }
    StartedParam started(second);
    EXPECT_FALSE(param::DataRecordParam().writeToFile);
    EXPECT_EQ(param::AnchorPoint().type, 7);
}
