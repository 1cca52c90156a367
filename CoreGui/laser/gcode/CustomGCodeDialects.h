#pragma once

#include <QString>

// The controller dialects of custom G-code devices: a fixed table of number,
// id (the device setting "GCodeFlavor") and display name.
enum CustomGCodeDialect : int {
    DialectBase = 0,
    DialectGrbl = 1,
    DialectGrblM3 = 2,
    DialectWeCreat = 6,
    DialectSmoothie = 7,
    DialectUccnc = 10,
    DialectGeneric = 13,
    DialectLast = 20,
};

// The dialects the selection screens offer.
constexpr int kFirstOfferedDialect = DialectGrbl;
constexpr int kLastOfferedDialect = DialectGeneric;

// Id and display name of a dialect number; empty for a number outside the table.
QString customGCodeDialectId(int dialect);
QString customGCodeDialectName(int dialect);
// The number of a dialect id (exact, case-sensitive); 0 for an unknown id.
int gcodeFlavorFromName(const QString& id);
// Whether the dialect drives variable laser power (all but "grbl_m3").
bool customGCodeDialectVariablePower(int dialect);
// Whether the dialect's controller takes Grbl's realtime characters out of
// every line it receives, comments too: the Grbl family and WeCreat.
bool customGCodeDialectReadsGrblRealtime(int dialect);
