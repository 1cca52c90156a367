// The bundle writer under the export dialog: entry names and library links
// of the checked items, the device object a bundle carries, the version
// rule's warning, and a failed entry that must leave no archive behind.
#include "app/messages/MessageBoxDriver.h"
#include "app/prefs/SettingsFolderFixture.h"

#include "DebianTool.h"
#include "TestFiles.h"

#include "bundles/BundleWriting.h"
#include "theme/BuildVersion.h"
#include "bundles/DeviceBundleForm.h"
#include "bundles/ZipWriterAction.h"
#include "io/ZipActionModel.h"
#include "io/ZipReader.h"

#include "device/CameraTypes.h"
#include "device/UserDevice.h"
#include "device/UserDeviceCamera.h"
#include "document/BundleManifest.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>

namespace {

ZipAction* addUnder(ZipActionModel& model, std::unique_ptr<ZipAction> item, const QString& group)
{
    const QModelIndex index = findOrAddBundleItem(model, std::move(item), group);
    return index.isValid() ? model.item(index) : nullptr;
}

std::unique_ptr<ZipWriterAction> linkedDevice(const QString& name, const QString& guid, const QString& libraryPath)
{
    auto device = ZipWriterDeviceAction(name, name, guid + ".qvdev", "Corvane Device", QJsonObject{{"GUID", guid}});
    device->values.insert("link-path", libraryPath);
    device->values.insert("link-name", QFileInfo(libraryPath).completeBaseName());
    device->values.insert("link-filename", QFileInfo(libraryPath).fileName());
    return device;
}

QStringList valuesOf(const QList<BundleEntry>& entries, const QString& key)
{
    QStringList values;
    for (const BundleEntry& entry : entries)
        values.append(entry.values.value(key, "<none>").toString());
    return values;
}

} // namespace

class BundleWriting : public SettingsFolderFixture
{
protected:
    QString library(const QString& folder, const QByteArray& bytes)
    {
        const QString file = path(folder + "/Steel.clb");
        EXPECT_TRUE(QDir().mkpath(path(folder)));
        writeTestFile(file, bytes);
        return file;
    }
};

TEST_F(BundleWriting, OneLibraryNameFromTwoFoldersAndTheLinksToThem)
{
    ZipActionModel model;
    const QString first = library("a", "first");
    const QString second = library("b", "second");
    addUnder(model, linkedDevice("Laser", "G1", second), "Devices");
    addUnder(model, linkedDevice("Laser copy", "G1", first + "x"), "Devices"); // a path that differs
    ZipAction* firstLibrary = addUnder(model, ZipWriterFileAction(first, first), "Material Libraries");
    ZipAction* secondLibrary = addUnder(model, ZipWriterFileAction(second, second), "Material Libraries");
    ASSERT_TRUE(firstLibrary && secondLibrary);
    secondLibrary->values.insert("name", "Steel (workshop)");

    QList<BundleEntry> entries = bundleEntries(model);
    EXPECT_EQ(valuesOf(entries, "filename"), (QStringList{"G1.qvdev", "G1_1.qvdev", "Steel.clb", "Steel_1.clb"}));
    EXPECT_EQ(valuesOf(entries, "source"), (QStringList{"G1.qvdev", "G1.qvdev", "Steel.clb", "Steel.clb"}));
    EXPECT_EQ(valuesOf(entries, "link-filename"), (QStringList{"Steel_1.clb", "<none>", "<none>", "<none>"}));
    EXPECT_EQ(valuesOf(entries, "link-name"), (QStringList{"Steel (workshop)", "<none>", "<none>", "<none>"}));
    // The tree keeps its own names, so a failed export can be tried again as it was.
    EXPECT_EQ(secondLibrary->values.value("filename").toString(), "Steel.clb");

    secondLibrary->values.insert("checked", false);
    entries = bundleEntries(model);
    EXPECT_EQ(valuesOf(entries, "filename"), (QStringList{"G1.qvdev", "G1_1.qvdev", "Steel.clb"}));
    EXPECT_EQ(valuesOf(entries, "link-filename"), (QStringList{"<none>", "<none>", "<none>"}));
}

TEST_F(BundleWriting, TheManifestCarriesOnlyTheFileKeysAfterTheEntriesAndTheVendorFile)
{
    if (const QString missing = debianToolMissing("unzip"); !missing.isEmpty())
        GTEST_SKIP() << missing.toStdString();
    ZipActionModel model;
    auto device = linkedDevice("Laser", "G7", library("a", "steel"));
    device->values.insert("icon-pixmap", QImage(32, 32, QImage::Format_ARGB32));
    device->values.insert("action", "import-device");
    addUnder(model, ZipWriterDataAction("Settings", "Settings", "settings.qvprefs", path("prefs.ini"), "{}"),
             "Application");
    addUnder(model, std::move(device), "Devices");
    addUnder(model, ZipWriterFileAction(path("a/Steel.clb"), "desc"), "Material Libraries");
    writeTestFile(path("vendor.json"), "{\"vendor_name\": \"Acme\"}");

    QList<std::pair<quint64, quint64>> progress;
    const QString archive = path("out.qvvendor");
    const BundleWriteResult result = writeBundle(archive, bundleEntries(model), path("vendor.json"),
                                                 [&](quint64 done, quint64 total) { progress.append({done, total}); });
    ASSERT_TRUE(result.written) << result.failedEntry.toStdString();
    const DebianToolRun listing = runDebianTool("unzip", {"-Z1", archive});
    EXPECT_EQ(listing.output, "settings.qvprefs\nG7.qvdev\nSteel.clb\nvendor.json\nCorvaneSoftware.json\n");
    ASSERT_EQ(progress.size(), 3);
    EXPECT_EQ(progress.last().first, progress.last().second);

    const std::optional<BundleManifest> manifest =
        BundleManifest::fromJson(ZipReader(archive).readEntry("CorvaneSoftware.json", bundle::smallEntryLimit));
    ASSERT_TRUE(manifest && manifest->entries.size() == 3);
    const QJsonObject deviceEntry = manifest->entries.at(1);
    EXPECT_EQ(deviceEntry.keys(), (QStringList{"action", "filename", "icon-pixmap", "link-filename", "link-name", "name",
                                               "size", "source"}));
    EXPECT_TRUE(deviceEntry.value("icon-pixmap").isNull());
    EXPECT_EQ(deviceEntry.value("link-filename").toString(), "Steel.clb");
    EXPECT_EQ(deviceEntry.value("size").toInteger(), QJsonDocument(QJsonObject{{"GUID", "G7"}}).toJson().size());
}

TEST_F(BundleWriting, AnEntryThatCannotBeReadIsNamedAndTheOldFileStays)
{
    ZipActionModel model;
    const QString steel = library("a", "steel");
    addUnder(model, ZipWriterDataAction("Settings", "Settings", "settings.qvprefs", "", "{}"), "Application");
    ZipAction* item = addUnder(model, ZipWriterFileAction(steel, steel), "Material Libraries");
    item->values.insert("name", "Steel");
    ASSERT_TRUE(QFile::remove(steel));
    ASSERT_TRUE(QDir().mkpath(steel)); // a folder where the library was

    const QString archive = path("bundle.qvzip");
    writeTestFile(archive, "the bundle of last week");
    const BundleWriteResult result = writeBundle(archive, bundleEntries(model), QString(), {});
    EXPECT_FALSE(result.written);
    EXPECT_EQ(result.failedEntry, "Steel");
    EXPECT_EQ(readTestFile(archive), "the bundle of last week");

    const QString fresh = path("fresh.qvzip");
    EXPECT_FALSE(writeBundle(fresh, bundleEntries(model), QString(), {}).written);
    EXPECT_FALSE(QFileInfo::exists(fresh));
    EXPECT_EQ(QDir(temp.path()).entryList({"*.qvzip*", ".*.qvzip*"}, QDir::Files | QDir::Hidden),
              QStringList{"bundle.qvzip"});
}

TEST_F(BundleWriting, TheDeviceObjectCarriesItsCorrectionFileAndNoSecrets)
{
    const QByteArray correction("\x00\x01\xfe correction table\n", 20);
    writeTestFile(path("lens.cor"), correction);
    UserDevice device;
    device.Name = "GRBL";
    device.GUID = "G9";
    device.LastDevLibraryPath = path("libraries/Steel.clb");
    device.Settings = QJsonObject{{"CorrectionFile", path("lens.cor")},
                                  {"WifiPassword", "hunter2"},
                                  {"CloudToken", "abc"},
                                  {"StreamUrl", "rtsp://admin:pw@192.0.2.7/live"},
                                  {"LastMachineExportPath", path("exports")}};
    auto camera = std::make_shared<UserDeviceCamera>();
    camera->setCameraType(CameraHttp);
    camera->json.insert("CameraURL", "http://zelpt:zelpt@192.168.4.1:8091/?action=stream");
    device.Cameras = {camera};
    QJsonObject form = deviceBundleForm(device);
    dropDeviceFolders(form);
    EXPECT_TRUE(QJsonDocument(form).toJson().contains("\"http://192.168.4.1:8091/?action=stream\""));
    const QJsonObject settings = form.value("Settings").toObject();
    EXPECT_EQ(settings.value("CorrectionFile").toString(), "lens.cor");
    EXPECT_EQ(QByteArray::fromBase64(settings.value("CorrectionData").toString().toLatin1()), correction);
    const QByteArray text = QJsonDocument(form).toJson();
    for (const char* secret : {"hunter2", "abc\"", "admin", "zelpt", "Password", "Token", "LastMachineExportPath"})
        EXPECT_FALSE(text.contains(secret)) << secret;
    EXPECT_EQ(settings.value("StreamUrl").toString(), "rtsp://192.0.2.7/live");
    EXPECT_EQ(form.value("LastDevLibraryPath").toString(), "Steel.clb");
    EXPECT_EQ(form.value("GUID").toString(), "G9");

    device.Settings = QJsonObject{{"CorrectionFile", path("gone.cor")}};
    const QJsonObject missing = deviceBundleForm(device).value("Settings").toObject();
    EXPECT_EQ(missing.value("CorrectionFile").toString(), path("gone.cor"));
    EXPECT_FALSE(missing.contains("CorrectionData"));
}

TEST_F(BundleWriting, ABundleOfALaterProgramIsReadAfterAWarning)
{
    const QJsonObject later{{"Bundle", "1.0"}, {"Corvane", "99.0.0"}};
    MessageBoxDriver boxes({MessageBoxDriver::key(Qt::Key_Return)});
    EXPECT_TRUE(checkBundleVersion(later));
    ASSERT_EQ(boxes.seen().size(), 1);
    EXPECT_EQ(boxes.seen().first().title, "Newer Bundle Format");
    EXPECT_EQ(boxes.seen().first().text, "Warning: This bundle was created with a later version of the application.");

    EXPECT_FALSE(checkBundleVersion(QJsonObject{{"Bundle", "1.0"}, {"Corvane", "1.5.9"}}));
    EXPECT_EQ(boxes.seen().size(), 1);
}

// This build's own number may lie below the oldest readable one (1.6):
// what it writes it still reads, without a warning.
TEST_F(BundleWriting, ABundleOfThisVeryProgramIsAlwaysRead)
{
    MessageBoxDriver boxes({});
    EXPECT_TRUE(checkBundleVersion(QJsonObject{{"Bundle", "1.0"}, {"Corvane", appVersionText()}}));
    EXPECT_TRUE(boxes.seen().isEmpty());
    EXPECT_FALSE(checkBundleVersion(QJsonObject{{"Bundle", "2.0"}, {"Corvane", appVersionText()}}));
}
