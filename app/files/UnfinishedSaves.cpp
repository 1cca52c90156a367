#include "files/UnfinishedSaves.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <algorithm>

namespace {

// The toolkit's temporary name: the file's own name, a dot and six letters or digits.
const QRegularExpression copySuffix(QStringLiteral("^\\.[A-Za-z0-9]{6}$"));

bool isCopyOf(const QString& candidate, const QString& name)
{
    return candidate.size() == name.size() + 7 && candidate.startsWith(name) &&
           copySuffix.match(QStringView(candidate).mid(name.size())).hasMatch();
}

QFileInfoList copiesIn(const QDir& folder, const QString& name)
{
    QFileInfoList copies;
    const QFileInfoList entries =
        folder.entryInfoList({name + QStringLiteral(".??????")}, QDir::Files | QDir::Hidden | QDir::NoSymLinks);
    for (const QFileInfo& entry : entries)
        if (isCopyOf(entry.fileName(), name))
            copies.append(entry);
    return copies;
}

} // namespace

QStringList unfinishedSaveCopies(const QString& file)
{
    const QFileInfo original(file);
    if (!original.isFile())
        return {};
    QFileInfoList copies = copiesIn(original.absoluteDir(), original.fileName());
    const QDateTime saved = original.lastModified();
    copies.erase(std::remove_if(copies.begin(), copies.end(),
                                [&](const QFileInfo& copy) { return copy.lastModified() < saved; }),
                 copies.end());
    std::sort(copies.begin(), copies.end(),
              [](const QFileInfo& a, const QFileInfo& b) { return a.lastModified() > b.lastModified(); });
    QStringList paths;
    for (const QFileInfo& copy : copies)
        paths.append(copy.absoluteFilePath());
    return paths;
}

QStringList removeUnfinishedSaveCopies(const QString& folderPath)
{
    const QDir folder(folderPath);
    QStringList removed;
    const QStringList names = folder.entryList(QDir::Files | QDir::Hidden);
    for (const QString& name : names)
        for (const QFileInfo& copy : copiesIn(folder, name))
            if (QFile::remove(copy.absoluteFilePath()))
                removed.append(copy.absoluteFilePath());
    return removed;
}
