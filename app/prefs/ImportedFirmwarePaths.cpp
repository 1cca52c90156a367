#include "prefs/ImportedFirmwarePaths.h"

#include "device/UserDevice.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonObject>

namespace {

const QStringList& firmwarePathKeys()
{
    static const QStringList keys{QStringLiteral("JczFirmwareFile")};
    return keys;
}

QStringList dropFromSettings(QJsonObject& settings, const QString& deviceName)
{
    QStringList dropped;
    for (const QString& key : firmwarePathKeys()) {
        const QJsonValue value = settings.take(key);
        if (!value.isUndefined() && !value.toString().isEmpty())
            dropped << QStringLiteral("%1: %2").arg(deviceName, value.toString());
    }
    return dropped;
}

} // namespace

QStringList dropImportedFirmwarePaths(UserDevice& device)
{
    return dropFromSettings(device.Settings, device.DisplayName);
}

QStringList dropImportedFirmwarePaths(QJsonObject& preferences)
{
    const QString listKey = QStringLiteral("DeviceList");
    QJsonArray devices = preferences.value(listKey).toArray();
    QStringList dropped;
    for (QJsonValueRef entry : devices) {
        QJsonObject device = entry.toObject();
        QJsonObject settings = device.value(QLatin1String("Settings")).toObject();
        const QString name = device.value(QLatin1String("DisplayName")).toString(
            device.value(QLatin1String("Name")).toString());
        const QStringList fromThis = dropFromSettings(settings, name);
        if (fromThis.isEmpty())
            continue;
        dropped << fromThis;
        device.insert(QLatin1String("Settings"), settings);
        entry = device;
    }
    if (!dropped.isEmpty())
        preferences.insert(listKey, devices);
    return dropped;
}

QString importedFirmwareNote(const QStringList& dropped)
{
    if (dropped.isEmpty())
        return {};
    return QCoreApplication::translate("ImportedFirmwarePaths",
                                       "These firmware files were not imported: a board is loaded from its "
                                       "firmware file without a question, so choose the file yourself in the "
                                       "Device Settings if the board needs one.")
        + u'\n' + dropped.join(u'\n');
}
