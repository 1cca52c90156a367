#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

class AppContext;
class Protocol;
class QWidget;
struct UserDevice;

// The file side of the job road: machine data written to a file the user
// chooses, and a machine file loaded and sent to the controller. A write goes
// through a temporary file renamed over the target at the end, so a failed
// write (full disk, read-only folder) keeps the old file and says so.
// GUI thread only.
class MachineFile
{
public:
    static constexpr qint64 chunkBytes = 256 * 1024;

    // The driver's extensions with the preferred one (when listed) in front.
    static QStringList orderedExtensions(QStringList extensions, const QString& preferred);
    // "GCode (*.gc *.nc)".
    static QString filter(const QString& typeName, const QStringList& extensions);

    // Asks where to save (the device's last folder and extension); empty
    // when the user cancelled. Stores the choice in the device record.
    static QString askSavePath(QWidget* parent, Protocol& driver, UserDevice& device, const QString& projectPath);
    // Writes the data with a progress dialog; on failure reports "Save failed"
    // and leaves any file already at the path as it was.
    static bool write(const QString& path, const QByteArray& data, QWidget* parent);
    // Asks for a machine file, reads it and sends it: stored in controller
    // memory and run (upload) or streamed. The project's name in controller
    // memory is the file's base name for the transfer.
    static void upload(AppContext& context, QWidget* parent, bool upload);
};
