#pragma once

#include <QStringList>

class QJsonObject;
struct UserDevice;

// What an imported device record (a device profile, a bundle's device or its
// settings, an imported preferences file) may not bring: the path keys that
// name firmware or a program that would be flashed or run without a question
// ("JczFirmwareFile": a JCZ board that enumerates without firmware is loaded
// from that file). They are dropped from the record's settings; the user
// chooses such a file in the Device Settings. Returns one line per key
// dropped, "<device>: <path>", for the import's summary.
QStringList dropImportedFirmwarePaths(UserDevice& device);
// The same for every record of a preferences document's "DeviceList", as it
// stands in the file (a record's name is its "DisplayName", else its "Name").
QStringList dropImportedFirmwarePaths(QJsonObject& preferences);
// The lens calibrations of the document's device records that describe a lens
// that cannot be (the calibration wizard's judgement), and the alignments
// this version does not understand (dropRefusedCameraRecords), each camera's
// as it stands in the file; one line per record,
// "<device>: <camera>: <calibration or alignment>: <why>".
QStringList dropRefusedCameraRecords(QJsonObject& preferences);
// The import summary's words on what was dropped, the lines below them;
// empty when nothing was.
QString importedFirmwareNote(const QStringList& dropped);
