#include "FuzzTarget.h"

#include "prefs/Preferences.h"

#include "device/UserDevice.h"

#include <QJsonDocument>
#include <QJsonObject>

// A device profile file ("qvdev") imported into preferences that already
// hold machines, as the devices window imports it; then the list pruned and
// written as the preferences save it. Needs the program library (it links
// CorvaneApp; the app tests feed its seeds and kept inputs).
namespace {

const QString profileName = QStringLiteral("fuzz.qvdev");

UserDevice* machine(const char* kind, const char* name, const char* id)
{
    auto* device = new UserDevice;
    device->Name = QLatin1StringView(kind);
    device->DisplayName = QLatin1StringView(name);
    device->GUID = QLatin1StringView(id);
    return device;
}

void feed(const QByteArray& input)
{
    const QString path = writeFuzzFile(profileName, input);
    if (path.isEmpty())
        return;
    Preferences prefs;
    prefs.DeviceList = {machine("GRBL", "Laser", "Laser00001"), machine("Ruida", "Laser (1)", "Ruida00001")};
    prefs.DefaultDevice = 1;
    if (!prefs.importDeviceProfile(path))
        return;
    prefs.removeUnknownDevices();
    QJsonDocument(QJsonObject{{QStringLiteral("DeviceList"), Preferences::deviceListToJson(prefs.DeviceList)}})
        .toJson();
}

QList<QByteArray> seeds()
{
    UserDevice grbl;
    grbl.Name = QStringLiteral("GRBL");
    grbl.DisplayName = QStringLiteral("Laser");
    grbl.GUID = QStringLiteral("{Imported-1}");
    grbl.Width = 400;
    grbl.Height = 300;
    grbl.Macros = {{QStringLiteral("Home"), QStringLiteral("$H")}};
    grbl.Settings.insert(QStringLiteral("GCodeFlavor"), QStringLiteral("marlin"));
    UserDevice unnamed;
    QList<QByteArray> files;
    for (const QList<UserDevice*>& devices : {QList<UserDevice*>{&grbl}, QList<UserDevice*>{&grbl, &unnamed, &grbl}}) {
        const QJsonObject profile{{QStringLiteral("DeviceList"), Preferences::deviceListToJson(devices)}};
        files << QJsonDocument(profile).toJson(QJsonDocument::Indented);
    }
    return files;
}

} // namespace

CORVANE_FUZZ_TARGET(DeviceProfile, feed, seeds)
