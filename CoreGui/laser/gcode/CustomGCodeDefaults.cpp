#include "laser/gcode/CustomGCodeDefaults.h"

#include "laser/gcode/CustomGCodeDialects.h"
#include "laser/gcode/CustomGCodeScript.h"
#include "laser/gcode/DialectInheritance.h"

#include <QDebug>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace {
// A block text: a string, or an array of strings joined; anything else is empty.
QString blockText(const QJsonValue& value)
{
    if (value.isString())
        return value.toString();
    QString joined;
    if (value.isArray()) {
        for (const QJsonValue& part : value.toArray())
            joined += part.toString();
    }
    return joined;
}
} // namespace

CustomGCodeDefaults::CustomGCodeDefaults(CustomGCodeScript* script)
    : gcodeScript(script)
{
}

bool CustomGCodeDefaults::loadDefaults(const QByteArray& json)
{
    setsRead.clear();
    setParents.clear();
    setsResolved.clear();
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(json, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject()) {
        qDebug() << "Error parsing custom gcode defaults:" << error.errorString() << error.offset;
        return false;
    }
    const QJsonObject root = document.object();
    for (const GCodeDialect dialect : allGCodeDialects()) {
        const QJsonObject entry = root.value(customGCodeDialectId(dialect)).toObject();
        if (!root.value(customGCodeDialectId(dialect)).isObject())
            continue;
        setParents.insert(dialect, gcodeFlavorFromName(entry.value(QStringLiteral("inherits")).toString()));
        QMap<QString, QString>& blocks = setsRead[dialect];
        const QJsonObject texts = entry.value(QStringLiteral("blocks")).toObject();
        for (auto it = texts.constBegin(); it != texts.constEnd(); ++it)
            blocks.insert(it.key(), blockText(it.value()));
    }
    return true;
}

void CustomGCodeDefaults::resolveDefaults()
{
    if (!setsResolved.isEmpty())
        return;
    const auto isGap = [](const QMap<QString, QString>& blocks, const QString& name) {
        return blocks.value(name).isEmpty();
    };
    for (auto it = setsRead.constBegin(); it != setsRead.constEnd(); ++it)
        resolveDialect(it.key(), setsResolved, setsRead, setParents, isGap);
}

QMap<QString, QString> CustomGCodeDefaults::defaultBlocks(GCodeDialect dialect)
{
    resolveDefaults();
    return setsResolved.value(dialect);
}

void CustomGCodeDefaults::blocksFor(bool defaultsOnly)
{
    if (!setsRead.contains(GCodeDialect::Base)) {
        qDebug() << "No base default gcode blocks found!";
        return;
    }
    if (gcodeScript)
        gcodeScript->setBlocks(defaultBlocks(dialectNumber), defaultsOnly ? QMap<QString, QString>() : userBlocks);
}

QMap<QString, QString> CustomGCodeDefaults::setUserBlocks(QMap<QString, QString> blocks, GCodeDialect keptFor)
{
    const QMap<QString, QString> defaults = defaultBlocks(keptFor);
    blocks.removeIf([&defaults](const auto& entry) {
        const auto known = defaults.constFind(entry.key());
        if (known == defaults.cend())
            return false;
        return entry.value().isEmpty() || entry.value() == *known;
    });
    userBlocks = blocks;
    blocksFor(false);
    return blocks;
}
