#include "device/ScanOffsetEntry.h"

#include "base/JsonValueHelpers.h"

#include <QJsonArray>

namespace {
float number(const QJsonObject& object, const char* key)
{
    float value = 0.0f; // missing, mistyped or out-of-range values read as 0
    readJsonFloat(object, QLatin1StringView(key), value);
    return value;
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
    if (table.isEmpty())
        return;
    QJsonArray array;
    for (const ScanOffsetEntry& entry : table)
        array.append(QJsonObject{{"Speed", double(entry.Speed)},
                                 {"LineShift", double(entry.LineShift)},
                                 {"StartAdjust", double(entry.StartAdjust)}});
    object.insert(key, array);
}
