#include "io/NoFollowWrite.h"

#include <QDebug>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

#include <cerrno>
#include <cstdio>

#include <sys/stat.h>
#include <unistd.h>

namespace {

// The mode for the new file: that of the regular file it replaces (not of a
// link's target, which stays untouched), else what the umask leaves.
mode_t modeForReplacement(const QByteArray& path)
{
    struct stat info {};
    if (::lstat(path.constData(), &info) == 0 && S_ISREG(info.st_mode))
        return info.st_mode & 07777;
    // umask can only be read by setting it; the GUI thread is the only writer.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

} // namespace

bool writeFileByRename(const QString& path, const std::function<bool(QFileDevice& out)>& write)
{
    const QFileInfo destination(path);
    // A short hidden name in the same folder, so the rename never crosses a
    // file system and a destination name of the full 255 bytes still has one.
    QTemporaryFile out(destination.absolutePath() + QStringLiteral("/.corvane-XXXXXX"));
    if (!out.open()) {
        qWarning().noquote() << "Cannot write" << path << ":" << out.errorString();
        return false;
    }
    const QByteArray target = QFile::encodeName(destination.absoluteFilePath());
    const bool written = write(out) && out.flush() && out.error() == QFileDevice::NoError &&
                         ::fchmod(out.handle(), modeForReplacement(target)) == 0 && ::fsync(out.handle()) == 0;
    if (!written) {
        qWarning().noquote() << "Cannot write" << path << ":" << out.errorString();
        return false; // the new file goes with out
    }
    out.close();
    if (std::rename(QFile::encodeName(out.fileName()).constData(), target.constData()) != 0) {
        qWarning().noquote() << "Cannot replace" << path << ":" << qt_error_string(errno);
        return false;
    }
    out.setAutoRemove(false);
    return true;
}

bool isPathTaken(const QString& path)
{
    const QFileInfo info(path);
    return info.exists() || info.isSymLink();
}
