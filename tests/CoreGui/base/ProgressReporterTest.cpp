#include "base/ProgressReporter.h"

#include "RecordingProgress.h"

#include <gtest/gtest.h>

#include <QApplication>

TEST(ProgressReporter, SilentWithoutAFactoryNeverCancelsAndShowsNothing)
{
    const qsizetype windowsBefore = QApplication::topLevelWidgets().size();
    const auto progress = createProgress({QStringLiteral("Comparing shapes..."), true});
    ASSERT_NE(progress, nullptr);
    EXPECT_EQ(progress->value(), 0);
    progress->setRange(0, 10);
    progress->setLabel(QStringLiteral("Still comparing"));
    progress->report(7);
    EXPECT_EQ(progress->value(), 7);
    EXPECT_FALSE(progress->cancelled());
    EXPECT_EQ(QApplication::topLevelWidgets().size(), windowsBefore);
}

TEST(ProgressReporter, InstalledFactoryAnswersUntilRemoved)
{
    {
        RecordingProgressFactory factory;
        factory.cancelAfter = 2;
        const auto progress = createProgress({QStringLiteral("Joining shapes"), false});
        ASSERT_EQ(factory.logs.size(), 1);
        const ProgressLog& log = *factory.logs[0];
        EXPECT_EQ(log.request.label, "Joining shapes");
        EXPECT_FALSE(log.request.cancellable);
        progress->setRange(0, 4);
        progress->report(1);
        EXPECT_FALSE(progress->cancelled());
        progress->report(3);
        EXPECT_TRUE(progress->cancelled());
        EXPECT_EQ(log.ranges, (QList<QPair<int, int>>{{0, 4}}));
        EXPECT_EQ(log.values, (QList<int>{1, 3}));
    }
    // The factory is gone: the silent reporter again, which never cancels.
    const auto progress = createProgress();
    progress->report(5);
    EXPECT_FALSE(progress->cancelled());
    EXPECT_EQ(progress->value(), 5);
}

TEST(ProgressReporter, FactoryWithoutAReporterFallsBackToSilent)
{
    int asked = 0;
    setProgressFactory([&asked](const ProgressRequest&) {
        ++asked;
        return std::unique_ptr<ProgressReporter>();
    });
    const auto progress = createProgress();
    setProgressFactory({});
    EXPECT_EQ(asked, 1);
    ASSERT_NE(progress, nullptr);
    progress->report(2);
    EXPECT_EQ(progress->value(), 2);
    EXPECT_FALSE(progress->cancelled());
}
