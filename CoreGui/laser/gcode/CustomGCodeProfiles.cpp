#include "laser/gcode/CustomGCodeProfiles.h"

#include "laser/gcode/CustomGCodeDialects.h"

#include <QDebug>
#include <QFile>
#include <QJsonDocument>

namespace {
const char* const kBoolKeys[] = {"AllowComms", "DwellIsMilliseconds", "UseHardwareFlow", "EnableDTR", "IsTextBased"};
const char* const kNumberKeys[] = {"S_Scale", "BaudRate", "TransferMode", "TargetBufferSize"};

// The nine known keys of a dialect's "config"; others are ignored.
QJsonObject knownKeys(const QJsonObject& config)
{
    QJsonObject kept;
    for (const char* key : kBoolKeys) {
        const QString name = QString::fromLatin1(key);
        if (config.contains(name))
            kept.insert(name, config.value(name));
    }
    for (const char* key : kNumberKeys) {
        const QString name = QString::fromLatin1(key);
        if (config.contains(name))
            kept.insert(name, config.value(name));
    }
    return kept;
}

CustomGCodeCommProfile commProfileOf(const QJsonObject& config)
{
    CustomGCodeCommProfile profile;
    profile.AllowComms = config.value(QStringLiteral("AllowComms")).toBool();
    profile.DwellIsMilliseconds = config.value(QStringLiteral("DwellIsMilliseconds")).toBool();
    profile.UseHardwareFlow = config.value(QStringLiteral("UseHardwareFlow")).toBool();
    profile.EnableDTR = config.value(QStringLiteral("EnableDTR")).toBool();
    profile.IsTextBased = config.value(QStringLiteral("IsTextBased")).toBool();
    profile.S_Scale = config.value(QStringLiteral("S_Scale")).toInt();
    profile.BaudRate = config.value(QStringLiteral("BaudRate")).toInt();
    profile.TransferMode = config.value(QStringLiteral("TransferMode")).toInt();
    profile.TargetBufferSize = config.value(QStringLiteral("TargetBufferSize")).toInt();
    return profile;
}
} // namespace

void CustomGCodeProfiles::ensureLoaded()
{
    QFile file(profilesResource);
    if (!file.open(QIODevice::ReadOnly)) {
        qDebug() << "Error reading custom gcode profiles:" << file.errorString();
        loadProfiles({});
        return;
    }
    loadProfiles(file.readAll());
}

bool CustomGCodeProfiles::loadProfiles(const QByteArray& json)
{
    commTable.clear();
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(json, &error);
    QMap<int, QJsonObject> read;
    QMap<int, int> parents;
    const bool parsed = error.error == QJsonParseError::NoError && document.isObject();
    if (!parsed) {
        qDebug() << "Error parsing custom gcode profiles:" << error.errorString() << error.offset;
    } else {
        const QJsonObject root = document.object();
        for (int dialect = 0; dialect <= DialectLast; ++dialect) {
            const QJsonValue entry = root.value(customGCodeDialectId(dialect));
            if (!entry.isObject())
                continue;
            const QJsonObject object = entry.toObject();
            parents.insert(dialect, gcodeFlavorFromName(object.value(QStringLiteral("inherits")).toString()));
            read.insert(dialect, knownKeys(object.value(QStringLiteral("config")).toObject()));
        }
    }
    QMap<int, QJsonObject> done;
    for (int dialect = DialectBase; dialect <= DialectGeneric; ++dialect) {
        const QJsonObject config = read.contains(dialect) ? resolved(dialect, done, read, parents, 0) : QJsonObject();
        commTable.insert(dialect, commProfileOf(config));
    }
    return parsed;
}

// A dialect's keys with the gaps (absent or null) filled from the dialect it
// inherits, resolved first. A chain that loops ends at base.
QJsonObject CustomGCodeProfiles::resolved(int dialect, QMap<int, QJsonObject>& done, const QMap<int, QJsonObject>& read,
                                          const QMap<int, int>& parents, int depth) const
{
    if (const auto it = done.constFind(dialect); it != done.cend())
        return *it;
    QJsonObject config = read.value(dialect);
    if (dialect != DialectBase) {
        const int parentDialect = depth < DialectLast ? parents.value(dialect, DialectBase) : DialectBase;
        const QJsonObject parent = resolved(parentDialect, done, read, parents, depth + 1);
        for (auto it = parent.constBegin(); it != parent.constEnd(); ++it) {
            if (!config.contains(it.key()) || config.value(it.key()).isNull())
                config.insert(it.key(), it.value());
        }
    }
    done.insert(dialect, config);
    return config;
}

CustomGCodeCommProfile CustomGCodeProfiles::profileFor(int dialect) const
{
    if (const auto it = commTable.constFind(dialect); it != commTable.cend())
        return *it;
    if (const auto base = commTable.constFind(0); base != commTable.cend())
        return *base;
    CustomGCodeCommProfile fallback;
    fallback.AllowComms = true;
    return fallback;
}
