#include "job/CutBuilder.h"

#include "CoreGui/job/CutPlanFixtures.h"

#include <gtest/gtest.h>

TEST(CutBuilderProgress, TheBuildReportsThroughTheReporterAndStopsOnItsCancel)
{
    Layer cut(1, 0, {CutType_Cut});
    Document doc;
    doc.add(square(cut, 0, 0, 10));
    for (bool cancel : {false, true}) {
        SCOPED_TRACE(cancel);
        RecordingProgressFactory progress;
        progress.cancelWhen = [cancel](const ProgressRequest&) { return cancel; };
        CutBuilder builder;
        builder.build(doc.shapes, Point2(), nullptr, XForm());
        EXPECT_EQ(builder.canceled, cancel);
        ASSERT_EQ(progress.logs.size(), 1);
        EXPECT_EQ(progress.openCount(), 0); // closed when the build ends either way
        const ProgressLog& log = *progress.logs[0];
        const int maximum = log.ranges.last().second;
        EXPECT_EQ(maximum, 5000); // one block
        if (!cancel)
            EXPECT_EQ(log.values.last(), maximum);
        else
            EXPECT_LT(log.values.last(), maximum);
    }
}

TEST(CutBuilderProgress, TheLayerQuestionIsAskedWithTheProgressClosed)
{
    Layer layer(3, 3, {CutType_Cut});
    layer.setting.Params().leadIn = true; // of zero length: questioned
    Document doc;
    doc.add(square(layer, 0, 0, 10));
    RecordingProgressFactory progress;
    qsizetype openWhileAsked = -1;
    setWarningMessageHandler([&](const QString&, const QString&, bool, bool) {
        openWhileAsked = progress.openCount();
        return true;
    });
    CutBuilder builder;
    builder.build(doc.shapes, Point2(), nullptr, XForm());
    setWarningMessageHandler(nullptr);
    ASSERT_FALSE(builder.canceled);
    EXPECT_EQ(openWhileAsked, 0);
    // The progress opens again over the same range, where it stood.
    ASSERT_EQ(progress.logs.size(), 2);
    const ProgressLog& before = *progress.logs[0];
    const ProgressLog& after = *progress.logs[1];
    EXPECT_EQ(after.ranges.last().second, before.ranges.last().second);
    EXPECT_EQ(after.values.first(), before.values.last());
    EXPECT_EQ(after.values.last(), after.ranges.last().second);
    EXPECT_EQ(progress.openCount(), 0);
}
