#pragma once

#include "laser/gcode/ControllerTextRule.h"

#include <QString>

#include <optional>

// The controller dialects of custom G-code devices: a fixed table of number,
// id (the device setting "GCodeFlavor") and display name. The numbers are the
// table's order, which the built-in profiles and defaults resources follow.
enum class GCodeDialect : int {
    Base = 0,
    Grbl = 1,
    GrblM3 = 2,
    GrblHal = 3,
    FluidNC = 4,
    GerbilStm = 5,
    WeCreat = 6,
    Smoothie = 7,
    Marlin = 8,
    LinuxCnc = 9,
    Uccnc = 10,
    RepRap = 11,
    Masso = 12,
    Generic = 13,
    Mach = 14,
    BuildBotics = 15,
    Ddcs = 16,
    Redline = 17,
    RichAuto = 18,
    NcStudio = 19,
    Centroid = 20,
};
constexpr GCodeDialect lastGCodeDialect = GCodeDialect::Centroid;

// The dialects the selection screens offer, in their order.
constexpr GCodeDialect firstOfferedDialect = GCodeDialect::Grbl;
constexpr GCodeDialect lastOfferedDialect = GCodeDialect::Generic;

constexpr int gcodeDialectNumber(GCodeDialect dialect)
{
    return static_cast<int>(dialect);
}
// The dialect of a number of the table; nothing for any other number.
constexpr std::optional<GCodeDialect> gcodeDialectFromNumber(int number)
{
    if (number < gcodeDialectNumber(GCodeDialect::Base) || number > gcodeDialectNumber(lastGCodeDialect))
        return std::nullopt;
    return static_cast<GCodeDialect>(number);
}

// Id and display name of a dialect.
QString customGCodeDialectId(GCodeDialect dialect);
QString customGCodeDialectName(GCodeDialect dialect);
// The dialect of an id (exact, case-sensitive); Base for an unknown id.
GCodeDialect gcodeFlavorFromName(const QString& id);
// Whether the dialect drives variable laser power (all but "grbl_m3").
bool customGCodeDialectVariablePower(GCodeDialect dialect);
// Which realtime characters the dialect's controller takes out of every line
// it receives, comments too: Grbl's for the Grbl family (grblHAL and FluidNC
// included) and WeCreat, Smoothieware's for "smoothie", none otherwise.
RealtimeFamily customGCodeDialectRealtime(GCodeDialect dialect);
// Every dialect of the table, in number order.
constexpr auto allGCodeDialects()
{
    struct Range {
        struct Iterator {
            int number;
            GCodeDialect operator*() const { return static_cast<GCodeDialect>(number); }
            Iterator& operator++() { return ++number, *this; }
            bool operator!=(const Iterator& other) const { return number != other.number; }
        };
        int first;
        int last;
        Iterator begin() const { return {first}; }
        Iterator end() const { return {last + 1}; }
    };
    return Range{gcodeDialectNumber(GCodeDialect::Base), gcodeDialectNumber(lastGCodeDialect)};
}
