#pragma once

#include <QByteArray>
#include <QString>

// What the controllers with file storage (Vexlar) are sent for a file, built
// whole and checked before a byte goes out: a command line naming the file,
// then the payload on the same stream, ended by the byte 26.

inline constexpr char controllerUploadEnd = '\x1a';

// "upbin <path>" and its line feed.
QByteArray hexUploadCommand(const QByteArray& path);
// The bytes as lower-case hex and the end byte: whatever a file holds, no byte
// of it can act on the controller.
QByteArray hexUploadPayload(const QByteArray& bytes);

// Why a firmware update is refused before anything is sent (empty when it
// may go): the firmware empty, or a file beyond any controller firmware.
QString vexlar2FirmwareRefusal(const QByteArray& firmware, const QByteArray& onBoot, const QByteArray& config);
// As above; the file's base name also goes into the controller's commands.
QString vexlar3FirmwareRefusal(const QByteArray& firmware, const QString& baseName);
// Where a Vexlar Pro keeps the firmware named so, without ".vxf" or ".bin".
QByteArray vexlar3FirmwareStem(const QString& baseName);
// The command that puts the uploaded ".vxf" in place as the ".bin".
QByteArray vexlar3FirmwareRename(const QByteArray& stem);
