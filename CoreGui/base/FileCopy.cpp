#include "base/FileCopy.h"

#include "base/FileContents.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>

QString copyIntoFolder(const QString& source, const QString& folder, const QString& name)
{
    QFile in(source);
    if (!QDir().mkpath(folder) || !openRegularFile(in))
        return {};
    const QString target = QDir(folder).absoluteFilePath(name);
    const QByteArray bytes = in.readAll();
    QSaveFile out(target);
    if (in.error() != QFileDevice::NoError || !out.open(QIODevice::WriteOnly) || out.write(bytes) != bytes.size() ||
        !commitSaveFile(out))
        return {};
    return target;
}
