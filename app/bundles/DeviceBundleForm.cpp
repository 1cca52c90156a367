#include "bundles/DeviceBundleForm.h"

#include "prefs/Preferences.h"
#include "shell/SupportData.h"

#include "base/FileContents.h"
#include "device/UserDevice.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonArray>

namespace {

using namespace Qt::Literals::StringLiterals;

const QString bundleDeviceSettingsKey = u"Settings"_s;
const QString bundleCorrectionFileKey = u"CorrectionFile"_s;
const QString bundleMachineExportKey = u"LastMachineExportPath"_s;
const QString bundleCorrectionDataKey = u"CorrectionData"_s;
const QString bundleCorrectionEntryKey = u"CorrectionEntry"_s;

void inlineCorrectionFile(QJsonObject& device)
{
    QJsonObject settings = device.value(bundleDeviceSettingsKey).toObject();
    const QString path = settings.value(bundleCorrectionFileKey).toString();
    if (path.isEmpty())
        return;
    QFile file(path);
    if (!openRegularFile(file))
        return;
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return;
    settings.insert(bundleCorrectionFileKey, QFileInfo(path).fileName());
    settings.insert(bundleCorrectionDataKey, QString::fromLatin1(bytes.toBase64()));
    device.insert(bundleDeviceSettingsKey, settings);
}

} // namespace

QJsonObject deviceBundleForm(const UserDevice& device)
{
    const QJsonArray written = Preferences::deviceListToJson({const_cast<UserDevice*>(&device)});
    if (written.size() != 1 || !written.first().isObject())
        return QJsonObject();
    QJsonObject form = withoutSecrets(written.first().toObject());
    removeCameraLogins(form);
    inlineCorrectionFile(form);
    return form;
}

QString correctionEntryName(const QString& deviceEntry)
{
    return QFileInfo(deviceEntry).completeBaseName() + u".cor"_s;
}

std::optional<QByteArray> takeInlinedCorrection(QJsonObject& device, const QString& entryName)
{
    QJsonObject settings = device.value(bundleDeviceSettingsKey).toObject();
    const QJsonValue data = settings.value(bundleCorrectionDataKey);
    if (!data.isString())
        return std::nullopt;
    settings.remove(bundleCorrectionDataKey);
    settings.insert(bundleCorrectionEntryKey, entryName);
    device.insert(bundleDeviceSettingsKey, settings);
    return QByteArray::fromBase64(data.toString().toLatin1());
}

void dropDeviceFolders(QJsonObject& device)
{
    const QJsonValue library = device.value(u"LastDevLibraryPath"_s);
    if (library.isString()) {
        const QString fileName = QFileInfo(library.toString()).fileName();
        if (!fileName.isEmpty())
            device.insert(u"LastDevLibraryPath"_s, fileName);
    }
    device.remove(bundleMachineExportKey);
    QJsonObject settings = device.value(bundleDeviceSettingsKey).toObject();
    if (settings.contains(bundleMachineExportKey)) {
        settings.remove(bundleMachineExportKey);
        device.insert(bundleDeviceSettingsKey, settings);
    }
}
