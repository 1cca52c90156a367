#pragma once

#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>
#include <QVariant>

// A JSON document held as a tree of variants: objects become QVariantMap,
// arrays QVariantList. Reads and writes whole files; failures are reported
// through the result and errorText, never thrown or shown.
class JsonFile
{
public:
    JsonFile() = default;
    explicit JsonFile(const QVariantMap& map) : value(map) {}

    // An empty path keeps the stored one.
    bool load(const QString& path = QString());
    bool parse(const QByteArray& utf8);
    // Replaces the file through a temporary file; the old file stays intact
    // when writing fails.
    bool save(const QString& path = QString());

    QVariant value;    // map, list, or invalid when nothing was read
    QString path;      // file of the last load or save
    QString errorText; // empty, or the text of the last failure
    bool opened = false; // the last load could open the file (even if parsing then failed)
};

JsonFile loadJsonFileRecord(const QString& path);

// Variant -> JSON. Values of types JSON cannot hold are left out of their
// array or object.
QString jsonTextFromVariant(const QVariant& value, bool indented);
QJsonValue variantToJsonValue(const QVariant& value, bool* ok);
QJsonArray jsonArrayFromList(const QVariantList& list);
QJsonObject jsonObjectFromMap(const QVariantMap& map);

// JSON -> variant.
QVariant jsonValueToVariant(const QJsonValue& value);
QVariant listFromJsonArray(const QJsonArray& array);
QVariant mapFromJsonObject(const QJsonObject& object);
