#pragma once

#include <QStringList>

struct UserDevice;

// What an imported device record (a device profile, a bundle's device or its
// settings) may not bring: the path keys that name firmware or a program
// that would be flashed or run without a question ("JczFirmwareFile": a JCZ
// board that enumerates without firmware is loaded from that file). They are
// dropped from the record's settings; the user chooses such a file in the
// Device Settings. Returns one line per key dropped, "<device>: <path>", for
// the import's summary.
QStringList dropImportedFirmwarePaths(UserDevice& device);
// The import summary's words on what was dropped, the lines below them;
// empty when nothing was.
QString importedFirmwareNote(const QStringList& dropped);
