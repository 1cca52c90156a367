#include "device/ScanOffsetEntry.h"

#include "base/JsonValueHelpers.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace {
float number(const QJsonObject& object, const char* key)
{
    float value = 0.0f; // missing, mistyped or out-of-range values read as 0
    readJsonFloat(object, QLatin1StringView(key), value);
    return value;
}

const QString fileKey = QStringLiteral("ScanOffsets");

QJsonArray tableArray(const ScanOffsetTable& table)
{
    QJsonArray array;
    for (const ScanOffsetEntry& entry : table)
        array.append(QJsonObject{{"Speed", double(entry.Speed)},
                                 {"LineShift", double(entry.LineShift)},
                                 {"StartAdjust", double(entry.StartAdjust)}});
    return array;
}
} // namespace

void readScanOffsetTable(const QJsonObject& object, const QString& key, ScanOffsetTable& table)
{
    const QJsonValue value = object.value(key);
    if (!value.isArray())
        return;
    ScanOffsetTable read;
    for (const QJsonValue& element : value.toArray()) {
        if (!element.isObject())
            continue;
        const QJsonObject entry = element.toObject();
        read.append({number(entry, "Speed"), number(entry, "LineShift"), number(entry, "StartAdjust")});
    }
    table = read;
}

void writeScanOffsetTable(const ScanOffsetTable& table, QJsonObject& object, const QString& key)
{
    if (!table.isEmpty())
        object.insert(key, tableArray(table));
}

QByteArray scanOffsetsFileBytes(const ScanOffsetTable& table)
{
    return QJsonDocument(QJsonObject{{fileKey, tableArray(table)}}).toJson(QJsonDocument::Indented);
}

std::optional<ScanOffsetTable> readScanOffsetsFile(const QByteArray& bytes, QString& why)
{
    why.clear();
    QJsonParseError error;
    const QJsonObject root = QJsonDocument::fromJson(bytes, &error).object();
    if (error.error != QJsonParseError::NoError) {
        why = error.errorString() + QStringLiteral(" at ") + QString::number(error.offset);
        return std::nullopt;
    }
    if (!root.value(fileKey).isArray())
        return std::nullopt;
    ScanOffsetTable table;
    for (const QJsonValue& element : root.value(fileKey).toArray()) {
        const QJsonObject entry = element.toObject();
        float speed = 0.0f;
        if (element.isObject() && readJsonFloat(entry, QLatin1StringView("Speed"), speed))
            table.append({speed, number(entry, "LineShift"), number(entry, "StartAdjust")});
    }
    return table;
}
