// The simulator's build lock where the account running the tests may not write
// (the build folder, seen from another account): the failure says so, and is
// not taken for another test holding the build.
#include "GrblSimulator.h"

#include <gtest/gtest.h>

TEST(GrblSimulatorBuild, ALockFolderThatCannotBeWrittenIsNamed)
{
    // Creating a file in sysfs is refused even to root.
    QString error;
    EXPECT_FALSE(GrblSimulator::build(error, QStringLiteral("/sys")));
    EXPECT_TRUE(error.contains(QStringLiteral("/sys/grbl-sim.lock"))) << error.toStdString();
    EXPECT_TRUE(error.contains(QStringLiteral("may not write"))) << error.toStdString();
}
