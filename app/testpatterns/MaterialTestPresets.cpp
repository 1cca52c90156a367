#include "testpatterns/MaterialTestPresets.h"

#include "theme/SettingsFolder.h"

#include "base/JsonFile.h"

#include <QCoreApplication>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>

MaterialTestPresets::MaterialTestPresets(const QString& userFile)
    : userFile(userFile.isEmpty() ? defaultUserFile() : userFile)
{
}

QString MaterialTestPresets::defaultUserFile()
{
    return settingsFolder() + QStringLiteral("/presets/material_test_presets.") + QLatin1String(extension);
}

QString MaterialTestPresets::fileFilter()
{
    return QCoreApplication::translate("MaterialTest", "%1 Material Test Presets (%2)")
        .arg(QStringLiteral("Corvane"), QStringLiteral("*.") + QLatin1String(extension));
}

// The built-in presets are compiled in: read once for the process.
const QVariantMap& MaterialTestPresets::builtInPresets()
{
    static const QVariantMap presets = [] {
        JsonFile resource;
        resource.load(QString::fromLatin1(builtInResource));
        if (resource.value.typeId() == QMetaType::QVariantMap)
            return resource.value.toMap();
        qDebug() << "Failed to load Material Test Presets.";
        qDebug() << resource.errorText;
        return QVariantMap();
    }();
    return presets;
}

bool MaterialTestPresets::loadPresets()
{
    builtIn = builtInPresets();
    return loadUserPresets();
}

bool MaterialTestPresets::loadUserPresets()
{
    JsonFile file;
    file.load(userFile);
    const bool read = !file.value.isNull() && file.value.isValid();
    const bool isObject = file.value.typeId() == QMetaType::QVariantMap;
    user = isObject ? file.value.toMap() : QVariantMap();
    unreadable = !isObject && QFileInfo::exists(userFile);
    return read;
}

bool MaterialTestPresets::keepUnreadableFile()
{
    for (int n = 0;; ++n) {
        const QString candidate = userFile + (n ? QStringLiteral(".unreadable-%1").arg(n) : QStringLiteral(".unreadable"));
        if (QFileInfo::exists(candidate))
            continue;
        if (!QFile::copy(userFile, candidate)) {
            lastError = QCoreApplication::translate("MaterialTest", "Unable to keep the unreadable file %1 as %2")
                            .arg(QDir::toNativeSeparators(userFile), QDir::toNativeSeparators(candidate));
            return false;
        }
        backup = candidate;
        qDebug() << "Material test presets: the unreadable file" << userFile << "is kept as" << candidate;
        return true;
    }
}

bool MaterialTestPresets::saveUserPresets()
{
    lastError.clear();
    if (unreadable && QFileInfo::exists(userFile)) {
        if (!keepUnreadableFile())
            return false;
    }
    unreadable = false;
    QDir().mkpath(QFileInfo(userFile).absolutePath());
    return writePresetFile(userFile, user, lastError);
}

QString MaterialTestPresets::importedName(const QString& name, const QDateTime& now) const
{
    if (!user.contains(name))
        return name;
    const QString dated = QStringLiteral("%1 (%2)").arg(name, now.toString(QStringLiteral("MMM d, hh:mm:ss")));
    QString candidate = dated;
    for (int n = 2; user.contains(candidate); ++n)
        candidate = dated + QStringLiteral(" %1").arg(n);
    return candidate;
}

std::optional<QVariantMap> readPresetFile(const QString& path, QString& error)
{
    JsonFile file;
    file.load(path);
    if (file.value.isNull() || !file.value.isValid()) {
        error = file.errorText;
        return std::nullopt;
    }
    if (file.value.typeId() != QMetaType::QVariantMap) {
        error = QCoreApplication::translate("MaterialTest", "Image preset import data is invalid.");
        return std::nullopt;
    }
    const QVariantMap presets = file.value.toMap();
    if (presets.isEmpty()) {
        error = QCoreApplication::translate("MaterialTest", "No data found in preset import file.");
        return std::nullopt;
    }
    return presets;
}

bool writePresetFile(const QString& path, const QVariantMap& presets, QString& error)
{
    JsonFile file(presets);
    if (file.save(path))
        return true;
    error = file.errorText;
    return false;
}
