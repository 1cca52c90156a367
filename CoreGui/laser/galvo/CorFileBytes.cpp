#include "laser/galvo/CorFileBytes.h"

#include <QFile>

namespace corfile {

bool readHead(const QString& path, QByteArray& head)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    head = file.read(headerBytes);
    return true;
}

bool readWhole(const QString& path, QByteArray& bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || file.size() > maxFileBytes)
        return false;
    // A file that grows after the size check is cut at the limit.
    bytes = file.read(maxFileBytes + 1);
    return bytes.size() <= maxFileBytes;
}

} // namespace corfile
