#include "prefs/ImportedFirmwarePaths.h"

#include "device/LensRecordCheck.h"
#include "device/UserDevice.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonObject>

#include <functional>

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

// Each record of the document's "DeviceList" with its name and settings, as
// the file holds them; a record whose edit gives lines is written back.
QStringList editDeviceSettings(QJsonObject& preferences,
                               const std::function<QStringList(QJsonObject& settings, const QString& name)>& edit)
{
    const QString listKey = QStringLiteral("DeviceList");
    QJsonArray devices = preferences.value(listKey).toArray();
    QStringList lines;
    for (QJsonValueRef entry : devices) {
        QJsonObject device = entry.toObject();
        QJsonObject settings = device.value(QLatin1String("Settings")).toObject();
        const QString name = device.value(QLatin1String("DisplayName")).toString(
            device.value(QLatin1String("Name")).toString());
        const QStringList fromThis = edit(settings, name);
        if (fromThis.isEmpty())
            continue;
        lines << fromThis;
        device.insert(QLatin1String("Settings"), settings);
        entry = device;
    }
    if (!lines.isEmpty())
        preferences.insert(listKey, devices);
    return lines;
}

} // namespace

QStringList dropImportedFirmwarePaths(UserDevice& device)
{
    return dropFromSettings(device.Settings, device.DisplayName);
}

QStringList dropImportedFirmwarePaths(QJsonObject& preferences)
{
    return editDeviceSettings(preferences, dropFromSettings);
}

QStringList dropRefusedCameraRecords(QJsonObject& preferences)
{
    return editDeviceSettings(preferences, [](QJsonObject& settings, const QString& device) {
        const QString key = QStringLiteral("Cameras");
        QJsonArray cameras = settings.value(key).toArray();
        QStringList lines;
        for (QJsonValueRef entry : cameras) {
            QJsonObject camera = entry.toObject();
            const QString prefix = QStringLiteral("%1: %2: ").arg(device, camera.value(QLatin1String("DisplayName")).toString());
            const QStringList fromThis = ::dropRefusedCameraRecords(camera, prefix);
            if (!fromThis.isEmpty())
                entry = camera;
            lines << fromThis;
        }
        if (!lines.isEmpty())
            settings.insert(key, cameras);
        return lines;
    });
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
