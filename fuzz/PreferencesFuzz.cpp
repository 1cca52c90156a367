#include "FuzzTarget.h"

#include "prefs/Preferences.h"
#include "prefs/PreferencesDocument.h"

#include "device/UserDevice.h"

#include <QJsonDocument>

// A preferences file ("prefs.ini") loaded as the program starts: into a
// scratch record, copied into the global one, which the core then follows;
// then the unknown device places dropped and the document written again as
// a save writes it. Needs the program library (it links CorvaneApp; the app
// tests feed its seeds and kept inputs).
namespace {

const QString fileName = QStringLiteral("prefs.ini");

void feed(const QByteArray& input)
{
    const QString path = writeFuzzFile(fileName, input);
    if (path.isEmpty())
        return;
    Preferences global;
    setGlobalPreferences(&global);
    Preferences scratch;
    if (scratch.load(path) == Preferences::Loaded) {
        global = scratch;
        global.applyToCore();
        global.removeUnknownDevices();
        preferencesDocumentText(global);
    }
    setGlobalPreferences(nullptr);
}

QList<QByteArray> seeds()
{
    Preferences prefs;
    const QByteArray defaults = QJsonDocument(prefs.toJson()).toJson(QJsonDocument::Indented);
    auto* device = new UserDevice;
    device->Name = QStringLiteral("GRBL");
    device->DisplayName = QStringLiteral("Laser");
    device->LastDevLibraryPath = QStringLiteral("/home/user/Woods.clb");
    prefs.DeviceList.append(device);
    prefs.DefaultDevice = 0;
    prefs.RecentFiles = {QStringLiteral("/home/user/a.qvpj2"), QStringLiteral("/home/user/b.qvpj")};
    prefs.MaterialLibraries = {QStringLiteral("/home/user/Woods.clb")};
    prefs.OutputTolerance = 0.1f;
    prefs.WindowState = QByteArray("\x00\xffstate", 7);
    const QByteArray filled = QJsonDocument(prefs.toJson()).toJson(QJsonDocument::Indented);
    return {defaults, filled, "{\"LastLibraryPath\": \"/old/Lib.clb\", \"LoadDefaultLayers\": 1}"};
}

} // namespace

CORVANE_FUZZ_TARGET(Preferences, feed, seeds)
