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
        ProgressRecorder progress([cancel](const QString&) { return cancel; });
        CutBuilder builder;
        builder.build(doc.shapes, Point2(), nullptr, XForm());
        EXPECT_EQ(builder.canceled, cancel);
        ASSERT_EQ(progress.records.size(), 1);
        EXPECT_EQ(progress.openCount(), 0); // closed when the build ends either way
        const ProgressRecorder::Record& record = *progress.records[0];
        EXPECT_EQ(record.maximum, 5000); // one block
        if (!cancel)
            EXPECT_EQ(record.values.last(), record.maximum);
        else
            EXPECT_LT(record.values.last(), record.maximum);
    }
}

TEST(CutBuilderProgress, TheLayerQuestionIsAskedWithTheProgressClosed)
{
    Layer layer(3, 3, {CutType_Cut});
    layer.setting.Params().leadIn = true; // of zero length: questioned
    Document doc;
    doc.add(square(layer, 0, 0, 10));
    ProgressRecorder progress;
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
    ASSERT_EQ(progress.records.size(), 2);
    const ProgressRecorder::Record& before = *progress.records[0];
    const ProgressRecorder::Record& after = *progress.records[1];
    EXPECT_EQ(after.maximum, before.maximum);
    EXPECT_EQ(after.values.first(), before.values.last());
    EXPECT_EQ(after.values.last(), after.maximum);
    EXPECT_EQ(progress.openCount(), 0);
}
