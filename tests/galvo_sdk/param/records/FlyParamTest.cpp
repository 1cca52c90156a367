#include "param/records/FlyParam.h"
#include "support/CountingHub.h"
#include "support/SeriJson.h"

#include <gtest/gtest.h>

using param::FlyParam;
using param::SeriObject;

TEST(ParamFlyParam, SavesItsKeysInOrderWithTheLongestPipeDistanceLast)
{
    kittest::CountingHub hub;
    const SeriObject json = kittest::saved(FlyParam());
    const std::vector<std::string> keys = json.keys();
    EXPECT_EQ(keys, (std::vector<std::string>{"bufferCount", "sortMode", "startPosMode", "startMarkPoint", "triggerType",
                                              "continuousSignal", "continuousDelayDistance", "triggerDelayMode",
                                              "triggerDelayDistance", "triggerDelayTime", "triggerIntervalMode",
                                              "triggerIntervalDistance", "triggerIntervalTime", "flyRtoL", "flowLineType",
                                              "encodeRevert", "encodeNoDirection", "encodePusleLen", "flyEncoderID",
                                              "flowFixSpeed", "pipeMode", "pipeDistance", "pipeTime", "pipeMarkCount",
                                              "pipeMaxDistance"}));
    const std::string text = json.stringfy();
    EXPECT_NE(text.find(R"("encodeRevert":[false,false])"), std::string::npos) << text;
    EXPECT_NE(text.find(R"("flowLineType":2)"), std::string::npos) << text;
    param::SeriArray pulse(utils::JsonLoad::instance);
    ASSERT_EQ(json.getSeriArray("encodePusleLen", pulse), SdkError::Success);
    double first = 0;
    EXPECT_EQ(pulse.get(0, first), SdkError::Success);
    EXPECT_EQ(first, 15.0);

    FlyParam fly;
    fly.encodeRevert = {true, false};
    fly.triggerDelayMode = param::FlyTriggerMode::ByTime;
    fly.pipeMaxDistance = 33;
    fly.pipeMarkCount = 65535;
    fly.flyEncoderID = 5;
    const FlyParam back = kittest::roundTripped(fly);
    EXPECT_EQ(back.encodeRevert, fly.encodeRevert);
    EXPECT_EQ(kittest::savedText(back), kittest::savedText(fly));
}

TEST(ParamFlyParam, ABadValueEndsTheLoadAtItsKey)
{
    kittest::CountingHub hub;
    struct Case {
        const char* key;
        const char* value;
    };
    const Case table[] = {{"encodeRevert", "[1,0]"}, {"pipeMarkCount", "70000"}, {"pipeTime", "-1"}};
    for (const Case& c : table) {
        SCOPED_TRACE(c.key);
        FlyParam changed;
        changed.encodeRevert = {true, true};
        changed.encodeNoDirection = {true, true};
        changed.pipeMarkCount = 4;
        changed.pipeTime = 9;
        changed.pipeMaxDistance = 7;
        SeriObject json = kittest::saved(changed);
        kittest::replaced(json, c.key, c.value);
        FlyParam fly;
        fly.encodeRevert = {false, true};
        EXPECT_EQ(fly.load(json), SdkError::WrongType);
        EXPECT_EQ(fly.pipeMaxDistance, 0) << "the last key is not reached";
        if (std::string(c.key) == "encodeRevert") {
            EXPECT_EQ(fly.encodeRevert, (std::array<bool, 2>{false, true})) << "both flags unchanged";
            EXPECT_EQ(fly.encodeNoDirection, (std::array<bool, 2>{false, false}));
        }
    }
}
