#pragma once

#include <QJsonObject>
#include <QList>

// One entry of a machine's scanning-offset table: at scan speed `Speed`
// (mm/s) each scan line is shifted by `LineShift` and the whole scan by
// `StartAdjust` (mm).
struct ScanOffsetEntry {
    float Speed = 0.0f;
    float LineShift = 0.0f;
    float StartAdjust = 0.0f;
    bool operator==(const ScanOffsetEntry&) const = default;
};

using ScanOffsetTable = QList<ScanOffsetEntry>;

// The line shift and start adjustment at speed, interpolated linearly between
// the entries around it (extended beyond the ends); at or below the slowest
// entry a value that entry has as exactly 0 stays 0. An empty table gives
// (speed, 0, 0).
ScanOffsetEntry scanOffsetAt(const ScanOffsetTable& table, float speed);

// Reads the array under key in file order (no sorting); elements that are not
// objects are skipped and a missing or mistyped number is 0. A missing key or
// a value that is not an array leaves the table as it was.
void readScanOffsetTable(const QJsonObject& object, const QString& key, ScanOffsetTable& table);
// Sets key to the table's array; an empty table is not written.
void writeScanOffsetTable(const ScanOffsetTable& table, QJsonObject& object, const QString& key);
