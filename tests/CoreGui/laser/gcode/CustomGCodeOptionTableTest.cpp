#include "laser/gcode/CustomGCodeOptionTable.h"

#include <gtest/gtest.h>

namespace {
CustomGCodeOptionTable table()
{
    return CustomGCodeOptionTable({{"Z", {{"ZMove"}, "Z axis"}},
                                   {"Air", {{"AirOn", "AirOff"}, "Air assist"}},
                                   {"Rotary", {{"AirOn", "Rotate"}, "Rotary"}}});
}
} // namespace

TEST(CustomGCodeOptionTable, LooksUpByBlockAndByKeyInKeyOrder)
{
    const CustomGCodeOptionTable options = table();
    EXPECT_EQ(options.optionKeys(), (QList<QByteArray>{"Air", "Rotary", "Z"}));
    EXPECT_EQ(options.optionsUsingBlock("AirOn"), (QList<QByteArray>{"Air", "Rotary"}));
    EXPECT_TRUE(options.optionsUsingBlock("airon").isEmpty()) << "block names are case-sensitive";
    EXPECT_TRUE(options.optionsUsingBlock("Unused").isEmpty());
    EXPECT_TRUE(options.optionsUsingBlock("").isEmpty());
    EXPECT_EQ(options.blocksOfOption("Air"), QStringList({"AirOn", "AirOff"}));
    EXPECT_TRUE(options.blocksOfOption("Nope").isEmpty());
    EXPECT_TRUE(options.blocksOfOption("").isEmpty());
    EXPECT_EQ(options.optionDisplayName("Z"), "Z axis");
    EXPECT_TRUE(options.optionDisplayName("Nope").isEmpty());
    EXPECT_TRUE(CustomGCodeOptionTable().optionKeys().isEmpty());
}

TEST(CustomGCodeOptionTable, WarnsWithTheSwitchedOnOptionsThatNeedTheBlock)
{
    const CustomGCodeOptionTable options = table();
    EXPECT_EQ(options.emptyBlockWarning("AirOn", {"Air", "Rotary", "Z"}),
              "This block cannot be empty. Enter valid GCode or disable the options; Air assist, Rotary.");
    EXPECT_EQ(options.emptyBlockWarning("AirOn", {"Rotary"}),
              "This block cannot be empty. Enter valid GCode or disable the options; Rotary.");
    EXPECT_TRUE(options.emptyBlockWarning("AirOn", {"Z"}).isEmpty());
}
