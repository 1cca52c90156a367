#pragma once

#include <QJsonObject>
#include <QList>
#include <QString>
#include <QVariantMap>

class QPoint;
class QSize;

// Readers and writers of one key of a JSON settings object. A reader takes a
// value only when the stored JSON type is exactly the expected one (a missing
// key or null never matches) and otherwise leaves the output untouched; it
// returns whether it stored a value. A writer always replaces the key's value.

// A number, truncated toward zero; a number outside the int range is refused.
bool readJsonInt(const QJsonObject& object, QLatin1StringView key, int& value);
// A number narrowed to float; a number that has no finite float value is refused.
bool readJsonFloat(const QJsonObject& object, QLatin1StringView key, float& value);
// A finite number.
bool readJsonDouble(const QJsonObject& object, QLatin1StringView key, double& value);
bool readJsonString(const QJsonObject& object, QLatin1StringView key, QString& value);
// A JSON bool only; numbers are not accepted.
bool readJsonBool(const QJsonObject& object, QLatin1StringView key, bool& value);
// An array: the list is emptied, then filled in order; stops with false at the
// first element that is not a number, keeping the numbers read before it.
bool readJsonDoubleList(const QJsonObject& object, QLatin1StringView key, QList<double>& values);
// An object: the map is replaced by the members as variants.
bool readJsonVariantMap(const QJsonObject& object, QLatin1StringView key, QVariantMap& map);
// An array of exactly two numbers [x, y] or [width, height], each truncated.
bool readJsonIntPair(const QJsonObject& object, QLatin1StringView key, QPoint& pair);
bool readJsonIntPair(const QJsonObject& object, QLatin1StringView key, QSize& pair);

void writeJsonString(QJsonObject& object, QLatin1StringView key, const QString& value);
void writeJsonInt(QJsonObject& object, QLatin1StringView key, int value);
// Widened to double: a float 0.1 is stored as 0.10000000149011612.
void writeJsonFloat(QJsonObject& object, QLatin1StringView key, float value);
void writeJsonBool(QJsonObject& object, QLatin1StringView key, bool value);
void writeJsonDoubleList(QJsonObject& object, QLatin1StringView key, const QList<double>& values);
void writeJsonVariantMap(QJsonObject& object, QLatin1StringView key, const QVariantMap& map);
void writeJsonIntPair(QJsonObject& object, QLatin1StringView key, const QPoint& pair);
void writeJsonIntPair(QJsonObject& object, QLatin1StringView key, const QSize& pair);

void removeJsonKey(QJsonObject& object, QLatin1StringView key);
// Makes target equal to source in place, so that records holding target keep it.
void replaceJsonObject(QJsonObject& target, const QJsonObject& source);

// One overload per value type, for readers and writers driven by field tables.
inline bool readJsonValue(const QJsonObject& object, QLatin1StringView key, int& value)
{
    return readJsonInt(object, key, value);
}
inline bool readJsonValue(const QJsonObject& object, QLatin1StringView key, bool& value)
{
    return readJsonBool(object, key, value);
}
inline bool readJsonValue(const QJsonObject& object, QLatin1StringView key, float& value)
{
    return readJsonFloat(object, key, value);
}
inline bool readJsonValue(const QJsonObject& object, QLatin1StringView key, double& value)
{
    return readJsonDouble(object, key, value);
}
inline bool readJsonValue(const QJsonObject& object, QLatin1StringView key, QString& value)
{
    return readJsonString(object, key, value);
}
// The stored value when readJsonValue takes it, else the fallback. The type is
// the fallback's, so pass 0.0f for a float key and QString() for text.
template <typename T>
T readJsonOr(const QJsonObject& object, QLatin1StringView key, T fallback)
{
    readJsonValue(object, key, fallback);
    return fallback;
}
inline void writeJsonValue(QJsonObject& object, QLatin1StringView key, int value) { writeJsonInt(object, key, value); }
inline void writeJsonValue(QJsonObject& object, QLatin1StringView key, bool value) { writeJsonBool(object, key, value); }
inline void writeJsonValue(QJsonObject& object, QLatin1StringView key, float value) { writeJsonFloat(object, key, value); }
inline void writeJsonValue(QJsonObject& object, QLatin1StringView key, const QString& value)
{
    writeJsonString(object, key, value);
}
