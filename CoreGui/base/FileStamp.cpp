#include "base/FileStamp.h"

#include <QFile>
#include <QFileDevice>
#include <QList>

#include <sys/stat.h>

namespace {

FileStamp stampOf(const struct stat& info)
{
    FileStamp stamp;
    stamp.device = info.st_dev;
    stamp.inode = info.st_ino;
    stamp.size = qint64(info.st_size);
    stamp.modifiedNs = qint64(info.st_mtim.tv_sec) * 1'000'000'000 + info.st_mtim.tv_nsec;
    return stamp;
}

} // namespace

std::optional<FileStamp> FileStamp::ofPath(const QString& path)
{
    struct stat info {};
    if (path.isEmpty() || ::stat(QFile::encodeName(path).constData(), &info) != 0)
        return std::nullopt;
    return stampOf(info);
}

std::optional<FileStamp> FileStamp::ofOpenFile(const QFileDevice& file)
{
    struct stat info {};
    const int descriptor = file.handle();
    if (descriptor < 0 || ::fstat(descriptor, &info) != 0)
        return std::nullopt;
    return stampOf(info);
}

QByteArray FileStamp::toLine(const std::optional<FileStamp>& stamp)
{
    if (!stamp)
        return QByteArrayLiteral("stamp none");
    return QByteArrayLiteral("stamp ") + QByteArray::number(quint64(stamp->device)) + ' ' +
           QByteArray::number(quint64(stamp->inode)) + ' ' + QByteArray::number(stamp->size) + ' ' +
           QByteArray::number(stamp->modifiedNs);
}

bool FileStamp::isLine(const QByteArray& line)
{
    return line.trimmed().startsWith("stamp ");
}

std::optional<FileStamp> FileStamp::fromLine(const QByteArray& line)
{
    const QList<QByteArray> fields = line.trimmed().split(' ');
    if (fields.size() != 5 || fields.first() != "stamp")
        return std::nullopt;
    bool ok[4] = {};
    FileStamp stamp;
    stamp.device = dev_t(fields.at(1).toULongLong(&ok[0]));
    stamp.inode = ino_t(fields.at(2).toULongLong(&ok[1]));
    stamp.size = fields.at(3).toLongLong(&ok[2]);
    stamp.modifiedNs = fields.at(4).toLongLong(&ok[3]);
    if (!(ok[0] && ok[1] && ok[2] && ok[3]))
        return std::nullopt;
    return stamp;
}
