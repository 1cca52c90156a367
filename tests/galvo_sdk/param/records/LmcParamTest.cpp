#include "param/ext/MRPara.h"
#include "param/records/LmcParam.h"
#include "support/CountingHub.h"
#include "support/SeriJson.h"

#include <gtest/gtest.h>

using param::LmcParam;
using param::MarkParam;
using param::RedlightParam;
using param::SeriObject;
using utils::ErrorResponseType;

namespace {

param::MRPara offsetBy(double dx)
{
    param::MRPara offset;
    offset.fDx = dx;
    return offset;
}

double heldOffset(const param::ExtParamProxy& slot)
{
    const auto* offset = dynamic_cast<const param::MRPara*>(slot.get());
    return offset ? offset->fDx : -1;
}

} // namespace

TEST(ParamLmcParam, SavesSevenMembersInOrderAndLoadsBackEqual)
{
    kittest::CountingHub hub;
    LmcParam card;
    const SeriObject json = kittest::saved(card);
    EXPECT_EQ(json.keys(), (std::vector<std::string>{"laserParam", "galvoParam", "markParam", "redParam", "ioParam",
                                                     "axParArray", "flyParam"}));
    EXPECT_EQ(card.axParArray.size(), 2u);

    card.markParam.heartTime = 250;
    card.redParam.scale = {2, 3};
    card.galvoParam.galvoSize = 163.5;
    LmcParam back;
    EXPECT_EQ(back.load(kittest::saved(card)), SdkError::Success);
    EXPECT_EQ(kittest::savedText(back), kittest::savedText(card));
    EXPECT_EQ(back.redParam.scale, (param::PointF2d{2, 3}));
    EXPECT_EQ(hub.count(), 0u);
}

TEST(ParamLmcParam, AMissingMemberStopsOnAbortAndIsSkippedOnIgnore)
{
    kittest::CountingHub hub(ErrorResponseType::Ignore);
    LmcParam source;
    source.markParam.heartTime = 7;
    source.flyParam.bufferCount = 9;
    SeriObject json = kittest::saved(source);
    json.erase("galvoParam");

    LmcParam ignoring;
    EXPECT_EQ(ignoring.load(json), SdkError::Success);
    EXPECT_EQ(ignoring.markParam.heartTime, 7);
    EXPECT_EQ(ignoring.flyParam.bufferCount, 9);
    EXPECT_EQ(hub.offered(), (std::vector<SdkError>{SdkError::NotFound}));

    hub.answer(ErrorResponseType::Abort);
    LmcParam aborting;
    EXPECT_EQ(aborting.load(json), SdkError::NotFound);
    EXPECT_EQ(aborting.markParam.heartTime, 100);
}

TEST(ParamLmcParam, CopiesOwnTheirExtensionRecordAndMovesHandItOver)
{
    LmcParam card;
    card.extParam.setExtParam(offsetBy(1.5));
    {
        LmcParam copy(card);
        ASSERT_NE(copy.extParam.get(), card.extParam.get());
        EXPECT_EQ(heldOffset(copy.extParam), 1.5);
    }
    EXPECT_EQ(heldOffset(card.extParam), 1.5);

    LmcParam assigned;
    assigned = card;
    EXPECT_NE(assigned.extParam.get(), card.extParam.get());
    const LmcParam& same = assigned;
    assigned = same;
    EXPECT_EQ(heldOffset(assigned.extParam), 1.5);

    // Move assignment clones as the copy does; move construction takes the record.
    LmcParam moveAssigned;
    moveAssigned = std::move(assigned);
    EXPECT_EQ(heldOffset(moveAssigned.extParam), 1.5);
    EXPECT_EQ(heldOffset(assigned.extParam), 1.5);
    const LmcParam taken(std::move(card));
    EXPECT_EQ(heldOffset(taken.extParam), 1.5);
    EXPECT_EQ(card.extParam.get(), nullptr);
}

TEST(ParamMarkParam, AnEmptyObjectRaisesEveryKeyOrStopsAtTheFirst)
{
    kittest::CountingHub hub(ErrorResponseType::Ignore);
    const SeriObject empty = kittest::parsed("{}");
    MarkParam ignoring;
    EXPECT_EQ(ignoring.load(empty), SdkError::Success);
    EXPECT_EQ(hub.offered(), std::vector<SdkError>(7, SdkError::NotFound));
    EXPECT_EQ(kittest::savedText(ignoring), kittest::savedText(MarkParam()));

    hub.reset();
    hub.answer(ErrorResponseType::Abort);
    MarkParam aborting;
    EXPECT_EQ(aborting.load(empty), SdkError::NotFound);
    EXPECT_EQ(hub.count(), 1u);

    hub.reset();
    RedlightParam light;
    EXPECT_EQ(light.load(empty), SdkError::NotFound);
    EXPECT_EQ(hub.count(), 1u);
}

TEST(ParamMarkParam, PointsAndSmallNumbersLoadOnlyWhenWhole)
{
    kittest::CountingHub hub(ErrorResponseType::Ignore);
    struct Case {
        const char* key;
        const char* value;  // JSON, or a text when asText
        bool asText;
        param::PointF2d afterMarkPos;
        uint16_t watchDogTimes;
        std::vector<SdkError> offered;
    };
    const Case table[] = {
        {"afterMarkPos", R"({"x":1})", false, {0, 0}, 1000, {SdkError::NotFound}},
        {"afterMarkPos", R"({"x":1,"y":2})", false, {1, 2}, 1000, {}},
        {"afterMarkPos", "5", false, {0, 0}, 1000, {SdkError::WrongType}},
        {"watchDogTimes", "65535", false, {0, 0}, 65535, {}},
        {"watchDogTimes", "65536", false, {0, 0}, 1000, {SdkError::WrongType}},
        {"watchDogTimes", "1", true, {0, 0}, 1000, {SdkError::WrongType}},
    };
    for (const Case& c : table) {
        SCOPED_TRACE(std::string(c.key) + " " + c.value);
        SeriObject json = kittest::saved(MarkParam());
        if (c.asText)
            json.set(c.key, std::string(c.value));
        else
            kittest::replaced(json, c.key, c.value);
        hub.reset();
        MarkParam mark;
        EXPECT_EQ(mark.load(json), SdkError::Success);
        EXPECT_EQ(mark.afterMarkPos, c.afterMarkPos);
        EXPECT_EQ(mark.watchDogTimes, c.watchDogTimes);
        EXPECT_EQ(hub.offered(), c.offered);
    }
}
