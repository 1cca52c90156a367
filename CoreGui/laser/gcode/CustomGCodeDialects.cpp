#include "laser/gcode/CustomGCodeDialects.h"

#include <iterator>

namespace {
struct Dialect {
    const char* id;
    const char* name;
};

// Indexed by dialect number.
constexpr Dialect kDialects[] = {
    {"base", "ERROR"},       {"grbl", "GRBL"},          {"grbl_m3", "GRBL M3"},
    {"grblhal", "grblHAL"},  {"fluidnc", "FluidNC"},    {"gerbil_stm", "GRBL-STM"},
    {"wecreat", "WeCreat"},  {"smoothie", "Smoothie"},  {"marlin", "Marlin"},
    {"linuxcnc", "LinuxCNC"}, {"uccnc", "UCCNC"},       {"rrf", "Duet / RepRap"},
    {"masso", "Masso"},      {"generic", "Generic"},    {"mach", "Mach 3/4"},
    {"buildbotics", "BuildBotics"}, {"ddcs", "DDCS"},   {"redline", "Redline"},
    {"richauto", "RichAuto"}, {"ncstudio", "NCStudio"}, {"centroid", "Centroid / Acorn"},
};
constexpr int kDialectCount = int(std::size(kDialects));
} // namespace

QString customGCodeDialectId(int dialect)
{
    return dialect >= 0 && dialect < kDialectCount ? QString::fromLatin1(kDialects[dialect].id) : QString();
}

QString customGCodeDialectName(int dialect)
{
    return dialect >= 0 && dialect < kDialectCount ? QString::fromLatin1(kDialects[dialect].name) : QString();
}

int gcodeFlavorFromName(const QString& id)
{
    for (int dialect = 0; dialect < kDialectCount; ++dialect) {
        if (id == QLatin1StringView(kDialects[dialect].id))
            return dialect;
    }
    return 0;
}
