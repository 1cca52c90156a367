#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QString>

#include <optional>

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

// Reads the array under key in file order (no sorting); elements that are not
// objects are skipped and a missing or mistyped number is 0. A missing key or
// a value that is not an array leaves the table as it was.
void readScanOffsetTable(const QJsonObject& object, const QString& key, ScanOffsetTable& table);
// Sets key to the table's array; an empty table is not written.
void writeScanOffsetTable(const ScanOffsetTable& table, QJsonObject& object, const QString& key);

// A ".qvso" file, which the device settings export and import: {"ScanOffsets":
// the table's array}.
QByteArray scanOffsetsFileBytes(const ScanOffsetTable& table);
// The table of such a file, read as the device record reads its tables, except
// that an entry without a speed (missing, mistyped or out of range) is left out:
// it applies to no speed. Nothing, with the reason in why (empty when the file
// simply holds no table), for damaged JSON or a file without a table array.
std::optional<ScanOffsetTable> readScanOffsetsFile(const QByteArray& bytes, QString& why);
