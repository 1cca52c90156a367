#include "laser/gcode/CustomGCodeDialects.h"

#include <gtest/gtest.h>

TEST(CustomGCodeDialects, IdsNamesAndReverseLookUp)
{
    struct Case {
        int dialect;
        const char* id;
        const char* name;
    } cases[] = {
        {0, "base", "ERROR"},        {1, "grbl", "GRBL"},         {2, "grbl_m3", "GRBL M3"},
        {3, "grblhal", "grblHAL"},   {4, "fluidnc", "FluidNC"},   {5, "gerbil_stm", "GRBL-STM"},
        {6, "wecreat", "WeCreat"},   {7, "smoothie", "Smoothie"}, {8, "marlin", "Marlin"},
        {9, "linuxcnc", "LinuxCNC"}, {10, "uccnc", "UCCNC"},      {11, "rrf", "Duet / RepRap"},
        {12, "masso", "Masso"},      {13, "generic", "Generic"},  {14, "mach", "Mach 3/4"},
        {15, "buildbotics", "BuildBotics"}, {16, "ddcs", "DDCS"}, {17, "redline", "Redline"},
        {18, "richauto", "RichAuto"}, {19, "ncstudio", "NCStudio"}, {20, "centroid", "Centroid / Acorn"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(customGCodeDialectId(c.dialect), QString::fromLatin1(c.id));
        EXPECT_EQ(customGCodeDialectName(c.dialect), QString::fromLatin1(c.name));
        EXPECT_EQ(gcodeFlavorFromName(QString::fromLatin1(c.id)), c.dialect);
    }
    for (int outside : {-1, 21, 100}) {
        EXPECT_TRUE(customGCodeDialectId(outside).isEmpty());
        EXPECT_TRUE(customGCodeDialectName(outside).isEmpty());
    }
    for (const char* unknown : {"", "GRBL", "Marlin", "grbl ", "nonsense"})
        EXPECT_EQ(gcodeFlavorFromName(QString::fromLatin1(unknown)), 0) << unknown;
    EXPECT_FALSE(customGCodeDialectVariablePower(2));
    EXPECT_TRUE(customGCodeDialectVariablePower(1));
    EXPECT_TRUE(customGCodeDialectVariablePower(13));
}
