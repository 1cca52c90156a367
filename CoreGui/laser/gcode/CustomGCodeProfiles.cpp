#include "laser/gcode/CustomGCodeProfiles.h"

#include "laser/gcode/CustomGCodeDialects.h"
#include "laser/gcode/CustomGCodeScript.h"
#include "laser/gcode/DialectInheritance.h"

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

namespace {
QByteArray resourceText(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        qDebug() << "Error reading" << path << file.errorString();
        return {};
    }
    return file.readAll();
}
} // namespace

CustomGCodeProfiles::CustomGCodeProfiles(CustomGCodeScript* script)
    : CustomGCodeDefaults(script)
{
    ensureLoaded();
}

void CustomGCodeProfiles::ensureLoaded()
{
    loadProfiles(resourceText(profilesResource));
}

bool CustomGCodeProfiles::loadProfiles(const QByteArray& json)
{
    commTable.clear();
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(json, &error);
    QMap<GCodeDialect, QJsonObject> read;
    QMap<GCodeDialect, GCodeDialect> parents;
    const bool parsed = error.error == QJsonParseError::NoError && document.isObject();
    if (!parsed) {
        qDebug() << "Error parsing custom gcode profiles:" << error.errorString() << error.offset;
    } else {
        const QJsonObject root = document.object();
        for (const GCodeDialect dialect : allGCodeDialects()) {
            const QJsonValue entry = root.value(customGCodeDialectId(dialect));
            if (!entry.isObject())
                continue;
            const QJsonObject object = entry.toObject();
            parents.insert(dialect, gcodeFlavorFromName(object.value(QStringLiteral("inherits")).toString()));
            read.insert(dialect, knownKeys(object.value(QStringLiteral("config")).toObject()));
        }
    }
    QMap<GCodeDialect, QJsonObject> done;
    const auto isGap = [](const QJsonObject& config, const QString& key) {
        return !config.contains(key) || config.value(key).isNull();
    };
    for (const GCodeDialect dialect : allGCodeDialects()) {
        if (dialect > GCodeDialect::Generic)
            break;
        const QJsonObject config =
            read.contains(dialect) ? resolveDialect(dialect, done, read, parents, isGap) : QJsonObject();
        commTable.insert(dialect, commProfileOf(config));
    }
    return parsed;
}

CustomGCodeCommProfile CustomGCodeProfiles::profileFor(GCodeDialect dialect) const
{
    if (const auto it = commTable.constFind(dialect); it != commTable.cend())
        return *it;
    if (const auto base = commTable.constFind(GCodeDialect::Base); base != commTable.cend())
        return *base;
    CustomGCodeCommProfile fallback;
    fallback.AllowComms = true;
    return fallback;
}

void loadCustomGCodeDefaults(CustomGCodeProfiles& profiles)
{
    profiles.loadDefaults(resourceText(CustomGCodeDefaults::defaultsResource));
}

void setGCodeFlavor(CustomGCodeProfiles& profiles, GCodeDialect dialect)
{
    profiles.dialectNumber = dialect;
    if (profiles.script())
        profiles.script()->setDialect(dialect);
}
