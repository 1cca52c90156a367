#pragma once

#include <QByteArray>
#include <QFileDevice>
#include <QString>

class QFile;
class QSaveFile;

#include <optional>

// Whole small files (settings, lists, desktop files) read and replaced safely.

// Opens the file named by file.fileName() for reading (mode may add Text),
// judging its type on the opened descriptor: the open does not wait (a FIFO
// without a writer would block it) and anything but a regular file is
// closed again, so a FIFO or device put in the file's place after a check
// can neither hang the caller nor be read. False when it is missing,
// unreadable or not a regular file. The file is open on that descriptor, so
// its fileName() is empty afterwards.
bool openRegularFile(QFile& file, QIODevice::OpenMode mode = QIODevice::ReadOnly);

// The bytes of an existing regular file no larger than maxBytes; none for a
// missing, unreadable, special or oversized file.
std::optional<QByteArray> readFileContents(const QString& path, qint64 maxBytes);

// Reads an open device up to one byte past maxBytes, in bounded chunks: a
// small file never costs a buffer the size of the cap (the toolkit's read
// sizes its result to the request), and a result longer than maxBytes says
// the file is larger (or grew since its size was checked).
QByteArray readAtMost(QIODevice& device, qint64 maxBytes);

// Commits a QSaveFile that was written through: flushes it first and refuses
// when a write failed, since the toolkit's commit ignores a failure of its
// last buffered write (Qt 6.4) and would rename a file a full disk cut short.
// False when the new file did not replace the old one, which then stays as it
// was; errorString() says why, and the unfinished copy is removed when the
// QSaveFile is destroyed (or by cancelWriting()). A large write the disk cuts
// short returns its count without an error: callers still compare counts.
// Once renamed, the folder (a link's target's) is synced too, so the new
// name survives a power cut. The rename is recorded while it is under way
// (SaveInFlightRecord).
bool commitSaveFile(QSaveFile& file);
// The system's reason a write to the file failed ("No space left on device"),
// wherever it failed: a buffered write the disk cut short sets the toolkit's
// error without one, and a large one none at all, so the rest of the buffer
// (or one byte more) is written again to meet the error itself. Empty when
// no write fails. For a file that is given up afterwards.
QString writeFailureReason(QFileDevice& file);
// The file a write-and-rename of path replaces: path's target when path is a
// symbolic link (the toolkit's save file writes through links), as an
// absolute path. Its unfinished copy lies beside that file.
QString saveTargetOf(const QString& path);
// Syncs the folder that holds path to disk (its entries: a rename into it);
// a failure is logged, as the file itself is in place by then.
void syncFolderOf(const QString& path);

// Replaces the file by write-and-rename: a reader sees the old or the new
// content, never a part, and on any failure the old file stays. With
// permissions, the new file gets them before it takes the name. False, with a
// warning naming the file, when anything fails.
bool replaceFileContents(const QString& path, const QByteArray& bytes,
                         std::optional<QFileDevice::Permissions> permissions = std::nullopt);

// Sets digest to the MD5 digest of the file's content as 32 lower-case hex
// digits (the "Hash" of an upload). A file that cannot be opened as a
// regular file leaves digest as it was; one that shrinks while it is read is
// digested up to its end, one that grows up to its size at the start.
void fileMd5Hex(const QString& path, QString& digest);
