#include "base/FileContents.h"

#include "base/SaveInFlightRecord.h"

#include <QCryptographicHash>
#include <QDebug>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <algorithm>
#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

bool openRegularFile(QFile& file, QIODevice::OpenMode mode)
{
    Q_ASSERT(!(mode & QIODevice::WriteOnly));
    const int descriptor =
        ::open(QFile::encodeName(file.fileName()).constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (descriptor < 0)
        return false;
    struct stat info {};
    if (::fstat(descriptor, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(descriptor);
        return false;
    }
    // Reads of a regular file never wait anyway; readers expect a blocking descriptor.
    ::fcntl(descriptor, F_SETFL, ::fcntl(descriptor, F_GETFL) & ~O_NONBLOCK);
    return file.open(descriptor, mode | QIODevice::ReadOnly, QFileDevice::AutoCloseHandle);
}

std::optional<QByteArray> readFileContents(const QString& path, qint64 maxBytes)
{
    QFile file(path);
    if (!openRegularFile(file) || file.size() > maxBytes)
        return std::nullopt;
    // A file that grew since the check is refused too.
    const QByteArray bytes = readAtMost(file, maxBytes);
    if (bytes.size() > maxBytes || file.error() != QFileDevice::NoError)
        return std::nullopt;
    return bytes;
}

QByteArray readAtMost(QIODevice& device, qint64 maxBytes)
{
    // Each read asks for what is left (one byte more, to see the end), at
    // least a page and at most 1 MiB.
    constexpr qint64 pageBytes = 4096;
    constexpr qint64 chunkBytes = qint64(1) << 20;
    QByteArray bytes;
    while (bytes.size() <= maxBytes) {
        const qint64 wanted = std::clamp(device.bytesAvailable() + 1, pageBytes, chunkBytes);
        const QByteArray chunk = device.read(std::min(wanted, maxBytes + 1 - bytes.size()));
        if (chunk.isEmpty())
            break;
        bytes += chunk;
    }
    return bytes;
}

namespace {

bool failedWithReason(const QFileDevice& file)
{
    // The toolkit's text for an error that came without one.
    static const QString noReason = QFile().errorString();
    return file.error() != QFileDevice::NoError && file.errorString() != noReason;
}

} // namespace

QString writeFailureReason(QFileDevice& file)
{
    if (!failedWithReason(file))
        file.flush();
    if (!failedWithReason(file)) {
        file.write("\n", 1);
        file.flush();
    }
    return failedWithReason(file) ? file.errorString() : QString();
}

bool commitSaveFile(QSaveFile& file)
{
    // A failed chmod of the new file is no reason to keep the old content, as
    // in replaceFileContents; a failed write is. Not cancelled here, so the
    // reason stays in errorString() for the caller's message.
    if (!file.flush()) {
        writeFailureReason(file);
        return false;
    }
    if (file.error() == QFileDevice::WriteError || file.error() == QFileDevice::ResourceError)
        return false;
    // The toolkit writes through a symbolic link: the rename is in the target's folder.
    const QString target = saveTargetOf(file.fileName());
    {
        // A start after a kill between the link and the rename knows the copy
        // for this program's own: the record names the finished file by its stamp.
        const SaveInFlightRecord inFlight(target, FileStamp::ofOpenFile(file));
        if (!file.commit())
            return false;
    }
    syncFolderOf(target);
    return true;
}

QString saveTargetOf(const QString& path)
{
    // As the toolkit's save file follows links, also to a target that does not exist yet.
    QFileInfo target(path);
    for (int hops = 0; target.isSymLink() && hops < 40; ++hops)
        target.setFile(target.symLinkTarget());
    return target.absoluteFilePath();
}

void syncFolderOf(const QString& path)
{
    // The rename is an entry of the folder: without this, a power cut soon
    // after may bring back the old file under the name.
    const QByteArray folder = QFile::encodeName(QFileInfo(path).absolutePath());
    const int descriptor = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (descriptor < 0 || ::fsync(descriptor) != 0)
        qWarning().noquote() << "Cannot sync the folder" << folder << ":" << qt_error_string(errno);
    if (descriptor >= 0)
        ::close(descriptor);
}

bool replaceFileContents(const QString& path, const QByteArray& bytes,
                         std::optional<QFileDevice::Permissions> permissions)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        qWarning().noquote() << "Cannot write" << path << ":" << file.errorString();
        return false;
    }
    if (permissions)
        file.setPermissions(*permissions);
    if (file.write(bytes) != bytes.size() || !commitSaveFile(file)) {
        qWarning().noquote() << "Cannot replace" << path << ":" << file.errorString();
        return false;
    }
    return true;
}

void fileMd5Hex(const QString& path, QString& digest)
{
    QFile file(path);
    if (!openRegularFile(file))
        return;
    constexpr qint64 chunkBytes = 10240;
    const qint64 size = file.size();
    QCryptographicHash md5(QCryptographicHash::Md5);
    for (qint64 done = 0; done < size;) {
        const QByteArray chunk = file.read(std::min(chunkBytes, size - done));
        if (chunk.isEmpty())
            break;
        md5.addData(chunk);
        done += chunk.size();
    }
    digest = QString::fromLatin1(md5.result().toHex());
}
