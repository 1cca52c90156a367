#include "MessageCapture.h"
#include "base/SectionTimer.h"

#include <gtest/gtest.h>

#include <QRegularExpression>
#include <QThread>

namespace {
struct TimingLogOn {
    TimingLogOn() { setTimingLogEnabled(true); }
    ~TimingLogOn() { setTimingLogEnabled(false); }
};
} // namespace

TEST(SectionTimer, SilentWhileTimingLogOff)
{
    MessageCapture capture;
    {
        SectionTimer timer;
        timer.mark("load");
        EXPECT_TRUE(timer.sectionLabels().isEmpty());
        timer.report();
    }
    EXPECT_TRUE(capture.messages().isEmpty());
}

TEST(SectionTimer, RepeatedLabelsAccumulateInOrderOfFirstUse)
{
    TimingLogOn on;
    MessageCapture capture;
    {
        SectionTimer timer;
        QThread::msleep(3);
        timer.mark("parse");
        timer.mark("layout");
        QThread::msleep(3);
        timer.mark("parse");
        ASSERT_EQ(timer.sectionLabels(), (QList<QString>{"parse", "layout"}));
        EXPECT_GE(timer.sectionTotals()[0], 6'000'000) << "both intervals count for the same section";
    } // the scope end reports
    const QStringList lines = capture.messages();
    ASSERT_EQ(lines.size(), 2);
    const QRegularExpression line("^  (\\w+): (\\d+) uSec$");
    const auto parse = line.match(lines[0]);
    ASSERT_TRUE(parse.hasMatch()) << lines[0].toStdString();
    EXPECT_EQ(parse.captured(1), "parse");
    EXPECT_GE(parse.captured(2).toLongLong(), 6000);
    EXPECT_EQ(line.match(lines[1]).captured(1), "layout");
}

TEST(SectionTimer, ReportStartsOverAndScopeEndsOnce)
{
    TimingLogOn on;
    MessageCapture capture;
    SectionTimer timer;
    timer.mark("a");
    timer.report();
    EXPECT_TRUE(timer.sectionLabels().isEmpty());
    timer.mark("b");
    timer.finishTimingScope();
    timer.mark("c"); // after the scope ended: ignored
    timer.report();
    EXPECT_EQ(capture.messages().size(), 2);
}

TEST(SectionTimer, TimingLogSwitchedOnMidOperation)
{
    SectionTimer timer; // constructed while off: its clock never started
    TimingLogOn on;
    timer.mark("late");
    ASSERT_EQ(timer.sectionTotals().size(), 1);
    EXPECT_EQ(timer.sectionTotals()[0], 0);
}
