#include "laser/gcode/CustomGCodeDialects.h"

#include <gtest/gtest.h>

// Every number of the table keeps its id and name, and comes back through the
// checked conversion and the id look-up.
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
    int walked = 0;
    for (const GCodeDialect dialect : allGCodeDialects())
        EXPECT_EQ(gcodeDialectNumber(dialect), walked++);
    EXPECT_EQ(walked, int(std::size(cases)));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        const std::optional<GCodeDialect> dialect = gcodeDialectFromNumber(c.dialect);
        ASSERT_TRUE(dialect.has_value());
        EXPECT_EQ(gcodeDialectNumber(*dialect), c.dialect);
        EXPECT_EQ(customGCodeDialectId(*dialect), QString::fromLatin1(c.id));
        EXPECT_EQ(customGCodeDialectName(*dialect), QString::fromLatin1(c.name));
        EXPECT_EQ(gcodeFlavorFromName(QString::fromLatin1(c.id)), *dialect);
    }
    for (int outside : {-1, 21, 100}) {
        EXPECT_FALSE(gcodeDialectFromNumber(outside).has_value()) << outside;
        // A value cast from such a number names nothing, as the number did.
        EXPECT_TRUE(customGCodeDialectId(static_cast<GCodeDialect>(outside)).isEmpty());
        EXPECT_TRUE(customGCodeDialectName(static_cast<GCodeDialect>(outside)).isEmpty());
    }
    for (const char* unknown : {"", "GRBL", "Marlin", "grbl ", "nonsense"})
        EXPECT_EQ(gcodeFlavorFromName(QString::fromLatin1(unknown)), GCodeDialect::Base) << unknown;
    EXPECT_FALSE(customGCodeDialectVariablePower(GCodeDialect::GrblM3));
    EXPECT_TRUE(customGCodeDialectVariablePower(GCodeDialect::Grbl));
    EXPECT_TRUE(customGCodeDialectVariablePower(GCodeDialect::Generic));
}
