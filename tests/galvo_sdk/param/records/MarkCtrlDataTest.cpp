#include "param/ext/MRPara.h"
#include "param/records/MarkCtrlData.h"
#include "param/records/markContext.h"
#include "support/CountingHub.h"
#include "support/SeriJson.h"

#include <gtest/gtest.h>

using param::MarkCtrlData;
using param::markContext;

namespace {

MarkCtrlData withOffset(double dx)
{
    MarkCtrlData run;
    param::MRPara offset;
    offset.fDx = dx;
    run.mrPara.setExtParam(offset);
    return run;
}

const param::MRPara* offsetOf(const MarkCtrlData& run)
{
    return dynamic_cast<const param::MRPara*>(run.mrPara.get());
}

} // namespace

TEST(ParamMarkCtrlData, SavesTheTenKeysAndValues)
{
    kittest::CountingHub hub;
    EXPECT_EQ(kittest::savedText(MarkCtrlData()),
              R"({"markType":1,"bAsyn":true,"bOnline":true,"markCount":1,"bContinuousMark":false,"bSelectMark":false,)"
              R"("bRedLightMark":false,"bSimulateMark":false,"bNoLightMode":false,"pointTime":100})");
    MarkCtrlData run = withOffset(2);
    run.markType = 101;
    run.bRedLightMark = true;
    const MarkCtrlData back = kittest::roundTripped(run);
    EXPECT_EQ(back.markType, 101);
    EXPECT_TRUE(back.bRedLightMark);
    // The slots have no keys.
    EXPECT_EQ(back.mrPara.get(), nullptr);
}

TEST(ParamMarkContext, ShouldContinueMarkCountsSentRepetitionsOnly)
{
    struct Case {
        uint32_t markCount;
        bool continuous;
        uint32_t sent;
        bool expected;
    };
    const Case table[] = {
        {0, false, 0, false}, {3, false, 0, true}, {3, false, 1, true}, {3, false, 2, true},
        {3, false, 3, false}, {3, false, 4, false}, {0, true, 0, true},  {1, true, 50, true},
    };
    for (const Case& c : table) {
        SCOPED_TRACE(testing::Message() << c.markCount << " " << c.continuous << " " << c.sent);
        MarkCtrlData run;
        run.markCount = c.markCount;
        run.bContinuousMark = c.continuous;
        markContext context(run);
        context.setSentMarkCount(c.sent);
        for (const unsigned marked : {0u, 2u, 9u}) {
            context.setActualMarkedCount(marked);
            EXPECT_EQ(context.shouldContinueMark(), c.expected);
        }
    }
}

TEST(ParamMarkContext, ResetStartsAFinishedRunAgain)
{
    MarkCtrlData run;
    run.markCount = 2;
    markContext context(run);
    context.addSentMarkCount();
    context.addSentMarkCount();
    context.setActualMarkedCount(2);
    EXPECT_FALSE(context.shouldContinueMark());
    context.reset(run);
    EXPECT_EQ(context.sentMarkCount(), 0u);
    EXPECT_EQ(context.actualMarkedCount(), 0u);
    EXPECT_TRUE(context.shouldContinueMark());

    run.markCount = 5;
    context.setSentMarkCount(4);
    context.setMarkParams(run);
    EXPECT_EQ(context.sentMarkCount(), 4u);
    EXPECT_EQ(context.getMarkParam().markCount, 5u);
}

TEST(ParamMarkCtrlData, CopiesCloneTheOffsetRecordAndMovesTakeIt)
{
    MarkCtrlData run = withOffset(3);
    MarkCtrlData copy(run);
    ASSERT_NE(offsetOf(copy), nullptr);
    EXPECT_NE(offsetOf(copy), offsetOf(run));
    const_cast<param::MRPara*>(offsetOf(copy))->fDx = 8;
    EXPECT_EQ(offsetOf(run)->fDx, 3);

    MarkCtrlData assigned;
    assigned = std::move(copy);  // assignment copies, the source keeps its record
    EXPECT_EQ(offsetOf(assigned)->fDx, 8);
    EXPECT_EQ(offsetOf(copy)->fDx, 8);

    const MarkCtrlData moved(std::move(run));
    EXPECT_EQ(offsetOf(moved)->fDx, 3);
    EXPECT_EQ(run.mrPara.get(), nullptr);

    markContext context(moved);
    EXPECT_NE(offsetOf(context.getMarkParam()), offsetOf(moved));
}
