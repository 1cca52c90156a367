#include "prefs/ImportedFirmwarePaths.h"

#include "device/UserDevice.h"

#include <QCoreApplication>

namespace {

const QStringList& firmwarePathKeys()
{
    static const QStringList keys{QStringLiteral("JczFirmwareFile")};
    return keys;
}

} // namespace

QStringList dropImportedFirmwarePaths(UserDevice& device)
{
    QStringList dropped;
    for (const QString& key : firmwarePathKeys()) {
        const QJsonValue value = device.Settings.take(key);
        if (!value.isUndefined() && !value.toString().isEmpty())
            dropped << QStringLiteral("%1: %2").arg(device.DisplayName, value.toString());
    }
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
