#include "ScanOffsetEntry.h"

#include "JsonValueHelpers.h"

#include <QJsonArray>

#include <algorithm>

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

ScanOffsetEntry scanOffsetAt(const ScanOffsetTable& table, float speed)
{
    ScanOffsetEntry result{speed, 0.0f, 0.0f};
    if (table.isEmpty())
        return result;
    if (table.size() == 1)
        return {speed, table.first().LineShift, table.first().StartAdjust};
    ScanOffsetTable sorted = table;
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const ScanOffsetEntry& a, const ScanOffsetEntry& b) { return a.Speed < b.Speed; });
    qsizetype hi = 1;
    while (hi < sorted.size() - 1 && sorted[hi].Speed <= speed)
        ++hi;
    const ScanOffsetEntry& a = sorted[hi - 1];
    const ScanOffsetEntry& b = sorted[hi];
    const float span = b.Speed - a.Speed;
    const float t = span != 0.0f ? (speed - a.Speed) / span : 0.0f;
    result.LineShift = a.LineShift + t * (b.LineShift - a.LineShift);
    result.StartAdjust = a.StartAdjust + t * (b.StartAdjust - a.StartAdjust);
    if (speed <= sorted.first().Speed) {
        if (sorted.first().LineShift == 0.0f)
            result.LineShift = 0.0f;
        if (sorted.first().StartAdjust == 0.0f)
            result.StartAdjust = 0.0f;
    }
    return result;
}
