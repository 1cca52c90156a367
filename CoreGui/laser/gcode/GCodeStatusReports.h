#pragma once

#include "machinehead/ToolPosition.h"

#include <QByteArray>
#include <QList>

#include <optional>
#include <utility>

// Readings of the position and status reports of G-code firmwares, free of
// the stream thread so they can be checked line by line. Lines come without
// their line end; values are in the controller's coordinates unless a
// mapping is applied.

// How reported X and Y reach the program: multiplied by sign, then exchanged
// when swap is set. Z and the fourth axis pass unchanged.
struct ReportAxisMapping {
    float sign = 1.0f;
    bool swap = false;
};

// Up to four reported values (X, Y, Z and a fourth axis) as read.
struct ReportedAxes {
    float values[4] = {};
    int count = 0; // values that read in the last successful reading
};

// Reads a comma-separated list of two to four numbers (a leading "," or a
// trailing ">" of each value is dropped); false when fewer than two are there
// or a present value does not read. Values read before a failure stay stored.
bool readAxisValueList(const QByteArray& list, ReportedAxes& axes);

// The parts of a "<...>" report: the "|"-separated fields, or in the older
// format the single field from "mpos:" (or "wpos:") to the end.
QList<QByteArray> statusReportFields(const QByteArray& line);

// GRBL state number of a report's first field (1 Idle ... 8 Sleep), by
// case-insensitive prefix; nothing for an unknown state such as "Door".
std::optional<int> grblStateNumber(const QByteArray& field);

// The position records a GRBL driver keeps between reports.
struct GrblPositionRecords {
    ReportedAxes workOffset;
    ReportedAxes machine;
    ReportedAxes work;
    bool workOffsetKnown = false;
};

// What one GRBL report read or derived.
struct GrblReportResult {
    std::optional<int> state;
    bool workOffset = false;
    bool machine = false;
    bool work = false;
};

// Reads a GRBL status report into the records and derives the missing one of
// machine position, work position and offset. reportsInches scales read
// values by 25.4 (GRBL's "$13=1").
GrblReportResult parseGrblStatusReport(const QByteArray& line, GrblPositionRecords& records, bool reportsInches);

// The values of a record as a position with the mapping applied; the axes the
// record holds are present.
ToolPosition mappedPosition(const ReportedAxes& axes, ReportAxisMapping mapping);

// A Marlin "X:... Y:... Z:... E:... Count ..." reply; the axes found.
std::optional<ToolPosition> parseMarlinPosition(const QByteArray& line, ReportAxisMapping mapping);

// A RepRapFirmware M114 reply: the user (work) position and, when the
// "Machine" section named at least three places, the machine position.
struct RepRapPosition {
    ToolPosition work;
    std::optional<ToolPosition> machine;
};
std::optional<RepRapPosition> parseRepRapPosition(const QByteArray& line, ReportAxisMapping mapping);

// A Smoothieware "<...>" report: each "mpos:" (frame 1) or "wpos:" (frame 2)
// field in order, with the position to publish for it.
QList<std::pair<int, ToolPosition>> parseSmoothieStatusReport(const QByteArray& line, ReportAxisMapping mapping);

// "[PRB:x,y,z:flag]": the probed point when the probe triggered.
std::optional<ToolPosition> parseProbeReport(const QByteArray& line);
// "[TLO:value]": the tool length offset.
std::optional<float> parseToolLengthReport(const QByteArray& line);
