#include "base/ProjectLoadWarnings.h"

#include <gtest/gtest.h>

TEST(ProjectLoadWarnings, KeepsTheFirstLinesAndSaysThatMoreWereFound)
{
    // A damaged file may give one problem per element, millions of them.
    ProjectLoadWarnings::clear();
    for (int i = 0; i < ProjectLoadWarnings::maxLines + 500; ++i)
        ProjectLoadWarnings::add(QStringLiteral("problem %1").arg(i));
    const QStringList lines = ProjectLoadWarnings::lines();
    ASSERT_EQ(lines.size(), ProjectLoadWarnings::maxLines + 1);
    EXPECT_EQ(lines.first(), "problem 0");
    EXPECT_EQ(lines[ProjectLoadWarnings::maxLines - 1], QStringLiteral("problem %1").arg(ProjectLoadWarnings::maxLines - 1));
    EXPECT_TRUE(lines.last().contains("only the first 1000")) << lines.last().toStdString();
    ProjectLoadWarnings::clear();
    ProjectLoadWarnings::add("again");
    EXPECT_EQ(ProjectLoadWarnings::lines(), QStringList{"again"});
    ProjectLoadWarnings::clear();
}
