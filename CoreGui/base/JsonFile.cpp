#include "base/JsonFile.h"

#include "base/FileContents.h"

#include <QDebug>
#include <QFile>
#include <QJsonDocument>
#include <QSaveFile>

#include <limits>

namespace {

// JSON resources of the program are small; a larger file is not one of ours
// and is refused rather than read into memory whole.
constexpr qint64 maxJsonFileSize = 64 * 1024 * 1024;

} // namespace

JsonFile loadJsonFileRecord(const QString& path)
{
    JsonFile file;
    file.load(path);
    return file;
}

bool JsonFile::load(const QString& newPath)
{
    opened = false;
    errorText.clear();
    if (!newPath.isEmpty())
        path = newPath;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        errorText = QStringLiteral("Unable to open file: %1\n%2").arg(path, file.errorString());
        return false;
    }
    opened = true;
    if (file.size() > maxJsonFileSize) {
        errorText = QStringLiteral("File too large: %1").arg(path);
        return false;
    }
    // The round trip through QString replaces invalid UTF-8 sequences.
    return parse(QString::fromUtf8(file.readAll()).toUtf8());
}

bool JsonFile::parse(const QByteArray& utf8)
{
    errorText.clear();
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(utf8, &error);
    if (error.error != QJsonParseError::NoError) {
        errorText = error.errorString();
        qDebug().noquote() << errorText;
        return false;
    }
    value = QVariant();
    if (document.isObject())
        value = mapFromJsonObject(document.object());
    else if (document.isArray())
        value = listFromJsonArray(document.array());
    return true;
}

bool JsonFile::save(const QString& newPath)
{
    errorText.clear();
    if (!newPath.isEmpty())
        path = newPath;
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        errorText = QStringLiteral("Unable to open file: %1").arg(path);
        return false;
    }
    const QByteArray bytes = jsonTextFromVariant(value, true).toUtf8();
    if (file.write(bytes) != bytes.size() || !commitSaveFile(file)) {
        errorText = QStringLiteral("Unable to write file: %1\n%2").arg(path, file.errorString());
        return false;
    }
    return true;
}

QString jsonTextFromVariant(const QVariant& value, bool indented)
{
    QJsonDocument document;
    if (value.typeId() == QMetaType::QVariantList)
        document.setArray(jsonArrayFromList(value.toList()));
    else if (value.typeId() == QMetaType::QVariantMap)
        document.setObject(jsonObjectFromMap(value.toMap()));
    else
        return QString(); // nothing to write for a scalar or an empty holder
    return QString::fromUtf8(document.toJson(indented ? QJsonDocument::Indented : QJsonDocument::Compact));
}

QJsonValue variantToJsonValue(const QVariant& value, bool* ok)
{
    *ok = true;
    switch (value.typeId()) {
    case QMetaType::Bool:
        return value.toBool();
    case QMetaType::Int:
    case QMetaType::Long:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULong:
        return value.toLongLong();
    case QMetaType::ULongLong: {
        // Beyond the signed range JSON can only carry it as a double.
        const qulonglong u = value.toULongLong();
        if (u > qulonglong(std::numeric_limits<qint64>::max()))
            return double(u);
        return qint64(u);
    }
    case QMetaType::Double:
    case QMetaType::Float:
        return value.toDouble();
    case QMetaType::QVariantMap:
        return jsonObjectFromMap(value.toMap());
    case QMetaType::QVariantList:
        return jsonArrayFromList(value.toList());
    case QMetaType::QString:
        return value.toString();
    case QMetaType::Nullptr:
        return QJsonValue(QJsonValue::Null);
    default:
        *ok = false;
        return QJsonValue();
    }
}

QJsonArray jsonArrayFromList(const QVariantList& list)
{
    QJsonArray array;
    for (const QVariant& element : list) {
        bool ok = false;
        const QJsonValue converted = variantToJsonValue(element, &ok);
        if (ok)
            array.append(converted);
    }
    return array;
}

QJsonObject jsonObjectFromMap(const QVariantMap& map)
{
    QJsonObject object;
    for (auto it = map.cbegin(); it != map.cend(); ++it) {
        bool ok = false;
        const QJsonValue converted = variantToJsonValue(it.value(), &ok);
        if (ok)
            object.insert(it.key(), converted);
    }
    return object;
}

QVariant jsonValueToVariant(const QJsonValue& value)
{
    if (value.isObject())
        return mapFromJsonObject(value.toObject());
    if (value.isArray())
        return listFromJsonArray(value.toArray());
    return value.toVariant();
}

QVariant listFromJsonArray(const QJsonArray& array)
{
    QVariantList list;
    list.reserve(array.size());
    for (const QJsonValue& element : array)
        list.append(jsonValueToVariant(element));
    return list;
}

QVariant mapFromJsonObject(const QJsonObject& object)
{
    QVariantMap map;
    for (auto it = object.constBegin(); it != object.constEnd(); ++it)
        map.insert(it.key(), jsonValueToVariant(it.value()));
    return map;
}
