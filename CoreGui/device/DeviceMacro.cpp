#include "device/DeviceMacro.h"

#include <QDebug>
#include <QJsonArray>

namespace {
// The value as text; a missing key or another type gives an empty text.
QString takeText(QJsonObject& object, const QString& key)
{
    const QString text = object.value(key).toString();
    object.remove(key);
    return text;
}
} // namespace

bool readMacrosJson(const QJsonObject& device, DeviceMacroList& macros)
{
    macros.clear();
    if (!device.contains(QLatin1String("Macros")))
        return false;
    const QJsonValue value = device.value(QLatin1String("Macros"));
    if (!value.isArray()) {
        qDebug() << "Macros entry is not an array!";
        return false;
    }
    for (const QJsonValue& element : value.toArray()) {
        if (!element.isObject()) {
            qDebug() << "item is not a json object";
            continue;
        }
        const QJsonObject macro = element.toObject();
        macros.append({macro.value(QLatin1String("Label")).toString(), macro.value(QLatin1String("Content")).toString()});
    }
    return true;
}

bool migrateLegacyMacros(QJsonObject& settings, DeviceMacroList& macros)
{
    macros.clear();
    for (int n = 0; n <= 5; ++n) {
        const QString label = takeText(settings, QStringLiteral("Macro%1_Label").arg(n));
        const QString content = takeText(settings, QStringLiteral("Macro%1_Content").arg(n));
        if (!label.isEmpty() || !content.isEmpty())
            macros.append({label, content});
    }
    return !macros.isEmpty();
}

void writeMacrosJson(const DeviceMacroList& macros, QJsonObject& device)
{
    QJsonArray array;
    for (const DeviceMacro& macro : macros)
        array.append(QJsonObject{{"Label", macro.label}, {"Content", macro.content}});
    device.insert(QLatin1String("Macros"), array);
}
