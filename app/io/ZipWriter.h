#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>

#include <vector>

struct zip;

// A zip archive written at compression level 9 (bundles, preference
// exports), on libzip. The entries are gathered first; close() writes the
// archive to a new file beside the target and renames it over the target
// only when the whole archive was written, so a full disk or a vanished
// folder leaves the old file (or none) and a false result, never a broken
// archive under the target's name. Entry names are stored as UTF-8.
class ZipWriter : public QObject
{
    Q_OBJECT
public:
    explicit ZipWriter(const QString& path);
    // Closes an archive that was not closed, logging a failure; callers that
    // need to know call close() themselves.
    ~ZipWriter() override;

    bool isOpen() const { return archive != nullptr; }
    // Adds the bytes as an entry; false when not open or the name is taken.
    bool addData(const QString& name, const QByteArray& bytes);
    // Adds a regular file's content, which is read when the archive is
    // written; false when not open, the name is taken or the file is not a
    // readable regular file.
    bool addFile(const QString& name, const QString& localPath);
    // Writes the archive and replaces the target with it. True only when the
    // archive is complete under the target's name; afterwards the writer is
    // closed either way.
    bool close();
    // Gives the archive up: nothing is written and the target stays as it
    // was (the old file, or none). For a writer that failed part-way.
    void discard();

private:
    bool add(const QString& name, struct zip_source* source);

    QString path;
    zip* archive = nullptr;
    int entries = 0;
    // libzip reads the added bytes in place when it writes the archive.
    std::vector<QByteArray> held;
};
