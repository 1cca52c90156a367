#pragma once

#include <QJsonObject>
#include <QJsonValue>
#include <QString>

// Typed reads of a device key: the fallback stays when the key is missing or
// holds another JSON type, so a driver passes its field to keep it unchanged.
inline int readSettingInt(const QJsonObject& settings, const QString& key, int fallback)
{
    const QJsonValue v = settings.value(key);
    return v.isDouble() ? v.toInt(fallback) : fallback;
}

inline float readSettingFloat(const QJsonObject& settings, const QString& key, float fallback)
{
    const QJsonValue v = settings.value(key);
    return v.isDouble() ? static_cast<float>(v.toDouble()) : fallback;
}

inline bool readSettingBool(const QJsonObject& settings, const QString& key, bool fallback)
{
    const QJsonValue v = settings.value(key);
    return v.isBool() ? v.toBool() : fallback;
}
