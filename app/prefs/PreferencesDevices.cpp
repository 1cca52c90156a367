#include "prefs/Preferences.h"

#include "prefs/ImportedFirmwarePaths.h"

#include "base/FileContents.h"
#include "base/CompactUuid.h"
#include "base/SecretStore.h"
#include "device/CameraLogins.h"
#include "device/UserDevice.h"
#include "laser/transport/ConnectionKindNames.h"
#include "device/LensRecordCheck.h"

#include <QFile>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLoggingCategory>
#include <QRegularExpression>
#include <QSet>

namespace {

// Device kind names of older documents and the names they go by now; the
// first row whose old name equals a profile's name applies.
constexpr std::pair<const char*, const char*> kRenamedKinds[] = {
    {"Smoothie", "Smoothieware"},
    {"Cohesion3D (Smoothie)", "Smoothieware"},
    {"Cohesion3D (GRBL)", "GRBL-LPC"},
    {"Gerbil (GRBL)", "GRBL"},
    {"Gistroy (GRBL)", "GRBL"},
    {"Due (GRBL)", "GRBL"},
    {"LaserLine NX-01", "GRBL"},
    {"Kent Lasers Solo-SE", "Trocen-AWC"},
    {"Drellic - HP", "Trocen-AWC"},
    {"LaserUp (Ruida)", "Ruida"},
    {"Drellic", "Ruida"},
    {"Vexlar 2", "Vexlar 2 / Core"},
};

const char* const kVexlar2Core = "Vexlar 2 / Core";
constexpr int kDeviceIdLength = 10;

QString currentKindName(const QString& name)
{
    for (const auto& [oldName, newName] : kRenamedKinds) {
        if (name == QLatin1StringView(oldName))
            return QString::fromLatin1(newName);
    }
    return name;
}

// One text field (identifier, display name) of the records of a list, empty
// places left out: a set, so that a long list is checked in constant time.
QSet<QString> valuesOf(const QList<UserDevice*>& devices, QString UserDevice::*field)
{
    QSet<QString> values;
    for (const UserDevice* device : devices) {
        if (device)
            values.insert(device->*field);
    }
    return values;
}

} // namespace

QString Preferences::makeUniqueId(const QSet<QString>& taken)
{
    QString id;
    do
        id = newCompactUuid(kDeviceIdLength);
    while (taken.contains(id));
    return id;
}

QString Preferences::makeUniqueId() const
{
    return makeUniqueId(valuesOf(DeviceList, &UserDevice::GUID));
}

QList<UserDevice*> Preferences::readDeviceList(const QJsonValue& value) const
{
    QList<UserDevice*> devices;
    if (!value.isArray())
        return devices;
    const ConnectionKindNames kinds = connectionKindNames();
    QSet<QString> takenIds = valuesOf(DeviceList, &UserDevice::GUID); // and those of the records read so far
    for (const QJsonValue& element : value.toArray()) {
        if (!element.isObject())
            continue;
        // A profile whose connection kind is not registered here (one written
        // by a newer version) is kept all the same: the record holds the kind
        // as text and writes it back, so the machine is never lost.
        UserDevice device;
        device.ReadJson(element.toObject(), kinds);
        restoreCameraPasswords(device, secretStore());
        device.Name = currentKindName(device.Name);
        if (device.Name == QLatin1StringView(kVexlar2Core))
            device.HomeOnStartup = false;
        if (device.GUID.isEmpty())
            device.GUID = makeUniqueId(takenIds);
        takenIds.insert(device.GUID);
        devices.append(new UserDevice(device));
    }
    return devices;
}

QJsonArray Preferences::deviceListToJson(const QList<UserDevice*>& devices)
{
    const ConnectionKindNames kinds = connectionKindNames();
    QJsonArray array;
    for (UserDevice* device : devices) {
        if (!device)
            continue;
        QJsonObject profile;
        device->WriteJson(profile, false, kinds);
        storeCameraPasswords(profile, secretStore());
        array.append(profile);
    }
    return array;
}

namespace {

Q_LOGGING_CATEGORY(lcDeviceProfile, "corvane.devices")

// An identifier names the device's backup folder, so it may hold nothing
// that walks out of that folder.
bool isSafeDeviceId(const QString& id)
{
    static const QRegularExpression pattern(QStringLiteral("^[A-Za-z0-9{}\\-]{1,64}$"));
    return pattern.match(id).hasMatch();
}

} // namespace

void Preferences::removeUnknownDevices()
{
    for (int i = DeviceList.size() - 1; i >= 0; --i) {
        if (DeviceList.at(i))
            continue;
        DeviceList.removeAt(i);
        if (DefaultDevice == i)
            DefaultDevice = -1;
        else if (DefaultDevice > i)
            --DefaultDevice;
    }
}

UserDevice* Preferences::importDeviceList(const QJsonObject& object)
{
    const QList<UserDevice*> devices = readDeviceList(object.value(QStringLiteral("DeviceList")));
    QSet<QString> takenIds = valuesOf(DeviceList, &UserDevice::GUID);
    QSet<QString> takenNames = valuesOf(DeviceList, &UserDevice::DisplayName);
    // The counter each name took last. Names are only ever added to the set,
    // so every lower counter is still taken: the next search starts above it.
    QHash<QString, int> lastCounter;
    UserDevice* last = nullptr;
    for (UserDevice* device : devices) {
        importedDeviceName.clear();
        if (!isSafeDeviceId(device->GUID) || takenIds.contains(device->GUID))
            device->GUID = makeUniqueId(takenIds);
        takenIds.insert(device->GUID);
        if (takenNames.contains(device->DisplayName)) {
            const QString name = device->DisplayName;
            int& counter = lastCounter[name];
            QString unique;
            do
                unique = QStringLiteral("%1 (%2)").arg(name, QString::number(++counter));
            while (takenNames.contains(unique));
            importedDeviceName = name;
            device->DisplayName = unique;
        }
        takenNames.insert(device->DisplayName);
        importedFirmwareDropped << dropImportedFirmwarePaths(*device);
        importedCalibrationsRefused << dropRefusedCameraRecords(*device);
        DeviceList.append(device);
        last = device;
    }
    return last;
}

UserDevice* Preferences::importDeviceProfile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return nullptr;
    if (file.size() > maxDeviceProfileBytes) {
        qCWarning(lcDeviceProfile) << "Device profile" << path << "is larger than" << maxDeviceProfileBytes << "bytes";
        return nullptr;
    }
    const QByteArray content = readAtMost(file, maxDeviceProfileBytes); // not a buffer of the cap
    if (content.isEmpty() || content.size() > maxDeviceProfileBytes)
        return nullptr;
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(content, &error);
    if (error.error != QJsonParseError::NoError) {
        qCDebug(lcDeviceProfile) << "Device profile parse error:" << error.errorString() << error.offset;
        return nullptr;
    }
    return importDeviceList(document.object());
}
