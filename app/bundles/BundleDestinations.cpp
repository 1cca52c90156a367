#include "bundles/BundleDestinations.h"

#include "theme/SettingsFolder.h"

#include <QDir>
#include <QFileDevice>

#include <algorithm>

namespace {

// The longest name the usual file systems take, in bytes.
constexpr qsizetype maxFileNameBytes = 255;

} // namespace

bool isPlainFileName(const QString& name)
{
    if (name.isEmpty() || name == u"." || name == u".." || name.toUtf8().size() > maxFileNameBytes)
        return false;
    return std::none_of(name.cbegin(), name.cend(), breaksFileName);
}

bool breaksFileName(QChar c)
{
    return c == u'/' || c == u'\\' || c.category() == QChar::Other_Control;
}

QString documentsDataFolder(const QString& sub)
{
    const QString documents = documentsFolderPath();
    if (documents.isEmpty())
        return QString();
    const QString relative = sub.isEmpty() ? QStringLiteral("Corvane") : QStringLiteral("Corvane/") + sub;
    // mkpath also fails when a part of the path is a file.
    if (!QDir(documents).mkpath(relative))
        return QString();
    return documents + u'/' + relative + u'/';
}

bool replaceFileSafely(const QString& path, const QByteArray& bytes)
{
    return writeFileByRename(path, [&bytes](QFileDevice& out) { return out.write(bytes) == bytes.size(); });
}
