#include "laser/framework/MachineSettingsDocument.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <limits>

namespace {

const QString nameKey = QStringLiteral("Name");
const QString settingsKey = QStringLiteral("Settings");
const QString idKey = QStringLiteral("ID");
const QString descKey = QStringLiteral("Desc");
const QString valueKey = QStringLiteral("Value");

// "0x" and the id in lowercase hexadecimal digits (100 gives "0x64").
QString idText(int id) { return QStringLiteral("0x") + QString::number(uint(id), 16); }

// The id of a file entry; nothing when the text is no hexadecimal number.
std::optional<int> parseId(QString text)
{
    text = text.trimmed();
    if (text.startsWith(QStringLiteral("0x"), Qt::CaseInsensitive))
        text = text.mid(2);
    bool ok = false;
    const qlonglong number = text.toLongLong(&ok, 16);
    if (!ok || number < 0 || number > std::numeric_limits<int>::max())
        return std::nullopt;
    return int(number);
}

} // namespace

MachineSettingsDocument MachineSettingsDocument::read(const QByteArray& content)
{
    MachineSettingsDocument document;
    const QJsonObject top = QJsonDocument::fromJson(content, &document.error).object();
    if (document.error.error != QJsonParseError::NoError)
        return document;
    if (top.contains(nameKey))
        document.name = top.value(nameKey).toVariant().toString();
    for (const QJsonValue& element : top.value(settingsKey).toArray()) {
        const QJsonObject entry = element.toObject();
        if (!entry.contains(idKey) || !entry.contains(valueKey))
            continue;
        if (const std::optional<int> id = parseId(entry.value(idKey).toVariant().toString()))
            document.entries.append({*id, entry.value(descKey).toString(), entry.value(valueKey)});
    }
    return document;
}

QByteArray MachineSettingsDocument::write(const std::optional<QString>& name, const QList<MachineSettingsEntry>& entries)
{
    QJsonArray settings;
    for (const MachineSettingsEntry& entry : entries)
        settings.append(QJsonObject{{idKey, idText(entry.id)}, {descKey, entry.desc}, {valueKey, entry.value}});
    QJsonObject document{{settingsKey, settings}};
    if (name)
        document.insert(nameKey, *name);
    return QJsonDocument(document).toJson(QJsonDocument::Indented);
}
