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
static_assert(std::size(kDialects) == gcodeDialectNumber(lastGCodeDialect) + 1);

// Empty names for a value cast from a number outside the table.
const DialectNames& namesOf(GCodeDialect dialect)
{
    static constexpr DialectNames none{"", ""};
    return gcodeDialectFromNumber(gcodeDialectNumber(dialect)) ? kDialects[gcodeDialectNumber(dialect)] : none;
}

// The reverse table, built once on first use.
const QHash<QString, GCodeDialect>& customGCodeDialectIds()
{
    static const QHash<QString, GCodeDialect> ids = [] {
        QHash<QString, GCodeDialect> table;
        for (const GCodeDialect dialect : allGCodeDialects())
            table.insert(QString::fromLatin1(namesOf(dialect).id), dialect);
        return table;
    }();
    return ids;
}
} // namespace

QString customGCodeDialectId(GCodeDialect dialect)
{
    return QString::fromLatin1(namesOf(dialect).id);
}

QString customGCodeDialectName(GCodeDialect dialect)
{
    return QString::fromLatin1(namesOf(dialect).name);
}

GCodeDialect gcodeFlavorFromName(const QString& id)
{
    return customGCodeDialectIds().value(id, GCodeDialect::Base);
}

bool customGCodeDialectVariablePower(GCodeDialect dialect)
{
    return dialect != GCodeDialect::GrblM3;
}

RealtimeFamily customGCodeDialectRealtime(GCodeDialect dialect)
{
    if (dialect >= GCodeDialect::Grbl && dialect <= GCodeDialect::WeCreat)
        return RealtimeFamily::Grbl;
    return dialect == GCodeDialect::Smoothie ? RealtimeFamily::Smoothie : RealtimeFamily::None;
}
