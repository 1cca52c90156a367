#pragma once

#include <QString>

// The dialects of custom G-code devices: a number, the id stored in the
// device setting "GCodeFlavor" and a display name. Numbers 0 to 20.
QString customGCodeDialectId(int dialect);   // "base", "grbl", ...; empty outside the table
QString customGCodeDialectName(int dialect); // "ERROR", "GRBL", ...; empty outside the table
// The number of a dialect id; 0 for a text outside the table.
int gcodeFlavorFromName(const QString& id);
