#include "laser/gcode/CustomGCodeDialects.h"

#include <QHash>

namespace {
struct DialectNames {
    const char* id;
    const char* name;
};

// Indexed by dialect number.
constexpr DialectNames kDialects[] = {
    {"base", "ERROR"},          {"grbl", "GRBL"},           {"grbl_m3", "GRBL M3"},
    {"grblhal", "grblHAL"},     {"fluidnc", "FluidNC"},     {"gerbil_stm", "GRBL-STM"},
    {"wecreat", "WeCreat"},     {"smoothie", "Smoothie"},   {"marlin", "Marlin"},
    {"linuxcnc", "LinuxCNC"},   {"uccnc", "UCCNC"},         {"rrf", "Duet / RepRap"},
    {"masso", "Masso"},         {"generic", "Generic"},     {"mach", "Mach 3/4"},
    {"buildbotics", "BuildBotics"}, {"ddcs", "DDCS"},       {"redline", "Redline"},
    {"richauto", "RichAuto"},   {"ncstudio", "NCStudio"},   {"centroid", "Centroid / Acorn"},
};
static_assert(std::size(kDialects) == DialectLast + 1);

const DialectNames* namesOf(int dialect)
{
    if (dialect < 0 || dialect > DialectLast)
        return nullptr;
    return &kDialects[dialect];
}

// The reverse table, built once on first use.
const QHash<QString, int>& customGCodeDialectIds()
{
    static const QHash<QString, int> ids = [] {
        QHash<QString, int> table;
        for (int dialect = 0; dialect <= DialectLast; ++dialect)
            table.insert(QString::fromLatin1(kDialects[dialect].id), dialect);
        return table;
    }();
    return ids;
}
} // namespace

QString customGCodeDialectId(int dialect)
{
    const DialectNames* names = namesOf(dialect);
    return names ? QString::fromLatin1(names->id) : QString();
}

QString customGCodeDialectName(int dialect)
{
    const DialectNames* names = namesOf(dialect);
    return names ? QString::fromLatin1(names->name) : QString();
}

int gcodeFlavorFromName(const QString& id)
{
    return customGCodeDialectIds().value(id, DialectBase);
}

bool customGCodeDialectVariablePower(int dialect)
{
    return dialect != DialectGrblM3;
}

bool customGCodeDialectReadsGrblRealtime(int dialect)
{
    return dialect >= DialectGrbl && dialect <= DialectWeCreat;
}
