#include "base/JsonValueHelpers.h"

#include <QJsonArray>
#include <QPoint>
#include <QSize>

#include <cfloat>
#include <climits>
#include <cmath>

namespace {

// Truncation toward zero, refusing values that have no int (the cast would be undefined).
bool truncateToInt(double number, int& value)
{
    const double truncated = std::trunc(number);
    if (!(truncated >= double(INT_MIN) && truncated <= double(INT_MAX)))
        return false;
    value = int(truncated);
    return true;
}

bool readIntPair(const QJsonObject& object, QLatin1StringView key, int& first, int& second)
{
    QList<double> numbers;
    if (!readJsonDoubleList(object, key, numbers) || numbers.size() != 2)
        return false;
    int a = 0;
    int b = 0;
    if (!truncateToInt(numbers[0], a) || !truncateToInt(numbers[1], b))
        return false;
    first = a;
    second = b;
    return true;
}

} // namespace

bool readJsonInt(const QJsonObject& object, QLatin1StringView key, int& value)
{
    const QJsonValue stored = object.value(key);
    return stored.isDouble() && truncateToInt(stored.toDouble(), value);
}

bool readJsonFloat(const QJsonObject& object, QLatin1StringView key, float& value)
{
    const QJsonValue stored = object.value(key);
    if (!stored.isDouble())
        return false;
    const double number = stored.toDouble();
    if (!std::isfinite(number) || std::fabs(number) > double(FLT_MAX))
        return false;
    value = float(number);
    return true;
}

bool readJsonDouble(const QJsonObject& object, QLatin1StringView key, double& value)
{
    const QJsonValue stored = object.value(key);
    if (!stored.isDouble() || !std::isfinite(stored.toDouble()))
        return false;
    value = stored.toDouble();
    return true;
}

bool readJsonString(const QJsonObject& object, QLatin1StringView key, QString& value)
{
    const QJsonValue stored = object.value(key);
    if (!stored.isString())
        return false;
    value = stored.toString();
    return true;
}

bool readJsonBool(const QJsonObject& object, QLatin1StringView key, bool& value)
{
    const QJsonValue stored = object.value(key);
    if (!stored.isBool())
        return false;
    value = stored.toBool();
    return true;
}

bool readJsonDoubleList(const QJsonObject& object, QLatin1StringView key, QList<double>& values)
{
    const QJsonValue stored = object.value(key);
    if (!stored.isArray())
        return false;
    values.clear();
    const QJsonArray array = stored.toArray();
    for (const QJsonValue& element : array) {
        if (!element.isDouble())
            return false;
        values.append(element.toDouble());
    }
    return true;
}

bool readJsonVariantMap(const QJsonObject& object, QLatin1StringView key, QVariantMap& map)
{
    const QJsonValue stored = object.value(key);
    if (!stored.isObject())
        return false;
    map = stored.toObject().toVariantMap();
    return true;
}

bool readJsonIntPair(const QJsonObject& object, QLatin1StringView key, QPoint& pair)
{
    int x = 0;
    int y = 0;
    if (!readIntPair(object, key, x, y))
        return false;
    pair = QPoint(x, y);
    return true;
}

bool readJsonIntPair(const QJsonObject& object, QLatin1StringView key, QSize& pair)
{
    int width = 0;
    int height = 0;
    if (!readIntPair(object, key, width, height))
        return false;
    pair = QSize(width, height);
    return true;
}

void writeJsonString(QJsonObject& object, QLatin1StringView key, const QString& value)
{
    object.insert(key, value);
}

void writeJsonInt(QJsonObject& object, QLatin1StringView key, int value)
{
    object.insert(key, double(value));
}

void writeJsonFloat(QJsonObject& object, QLatin1StringView key, float value)
{
    object.insert(key, double(value));
}

void writeJsonBool(QJsonObject& object, QLatin1StringView key, bool value)
{
    object.insert(key, value);
}

void writeJsonDoubleList(QJsonObject& object, QLatin1StringView key, const QList<double>& values)
{
    QJsonArray array;
    for (double value : values)
        array.append(value);
    object.insert(key, array);
}

void writeJsonVariantMap(QJsonObject& object, QLatin1StringView key, const QVariantMap& map)
{
    object.insert(key, QJsonObject::fromVariantMap(map));
}

void writeJsonIntPair(QJsonObject& object, QLatin1StringView key, const QPoint& pair)
{
    object.insert(key, QJsonArray{pair.x(), pair.y()});
}

void writeJsonIntPair(QJsonObject& object, QLatin1StringView key, const QSize& pair)
{
    object.insert(key, QJsonArray{pair.width(), pair.height()});
}

void removeJsonKey(QJsonObject& object, QLatin1StringView key)
{
    object.remove(key);
}

void replaceJsonObject(QJsonObject& target, const QJsonObject& source)
{
    const QStringList keys = target.keys();
    for (const QString& key : keys)
        target.remove(key);
    for (auto it = source.begin(); it != source.end(); ++it)
        target.insert(it.key(), it.value());
}
