// A bundle's devices: each is evaluated against the user's device list
// ("clone" when identical, "merge" otherwise, "error" when the entry holds
// no single record), branded for a vendor bundle, and always added as a new
// record, with its correction file stored under a plain name in the
// documents data folder and its library link taken from the import's tree.
#include "app/bundles/HomeFolders.h"
#include "app/bundles/HostileBundles.h"
#include "app/prefs/SettingsFolderFixture.h"

#include "ScopedFileSizeLimit.h"
#include "TestFiles.h"

#include "bundles/BundleDeviceImport.h"
#include "bundles/BundleImages.h"
#include "bundles/BundleWriting.h"
#include "bundles/DeviceBundleForm.h"
#include "bundles/ZipWriterAction.h"
#include "io/ZipActionModel.h"
#include "io/ZipReader.h"
#include "io/ZipWriter.h"

#include "device/UserDevice.h"
#include "document/BundleManifest.h"
#include "image/Base64Png.h"

#include <QCryptographicHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QRandomGenerator>

namespace device_import_test {

// A PNG of noise in Base64, side x side pixels (noise keeps it large).
QString noisePng(int side)
{
    QImage image(side, side, QImage::Format_RGB32);
    QRandomGenerator generator(120);
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x)
            image.setPixel(x, y, generator.generate() | 0xff000000u);
    return imageToBase64Png(image);
}

QString digestOf(const QByteArray& bytes)
{
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha1).toHex().left(16));
}

} // namespace device_import_test

class BundleDeviceImport : public SettingsFolderFixture
{
protected:
    // A device of the user's list.
    UserDevice& storedDevice(const QString& name, const QString& guid)
    {
        auto* device = new UserDevice;
        device->Name = "GRBL";
        device->DisplayName = name;
        device->GUID = guid;
        prefs->DeviceList.append(device);
        return *device;
    }
    // The record as an export writes it.
    static QJsonObject exported(const UserDevice& device)
    {
        QJsonObject form = deviceBundleForm(device);
        dropDeviceFolders(form);
        return form;
    }
    static QJsonObject record(const QString& name, const QString& guid, const QJsonObject& settings = {})
    {
        return QJsonObject{{"Name", "GRBL"}, {"Type", "Serial"}, {"DisplayName", name}, {"GUID", guid},
                           {"Settings", settings}};
    }
    // A bundle of one entry per (name, bytes), written by the export's writer.
    QString bundleOf(const QList<std::pair<QString, QByteArray>>& entries)
    {
        const QString file = path(QString("bundle%1.qvzip").arg(++bundles));
        ZipWriter writer(file);
        for (const auto& [name, bytes] : entries)
            EXPECT_TRUE(writer.addData(name, bytes));
        EXPECT_TRUE(writer.close());
        return file;
    }
    static QByteArray deviceFile(const QJsonObject& device)
    {
        return QJsonDocument(wrapDeviceList(device)).toJson();
    }
    // A device item of the tree for the entry (a new one at every call).
    ZipAction& deviceItem(const QString& filename)
    {
        const QModelIndex index = addBundleItem(
            model, std::make_unique<ZipAction>(QVariantMap{{"class", "reader"}, {"action", "import-device"},
                                                           {"filename", filename}, {"id", ++items}}));
        EXPECT_TRUE(index.isValid());
        return *model.item(index);
    }
    // Evaluates and imports the one device of a bundle.
    ItemImportResult importRecord(const QJsonObject& device, QString* status = nullptr)
    {
        const ZipReader reader(bundleOf({{"device.qvdev", deviceFile(device)}}));
        ZipAction& item = deviceItem("device.qvdev");
        const QString evaluated = evaluateDeviceItem(reader, item, {}, prefs.get());
        if (status)
            *status = evaluated;
        return importDeviceItem(reader, item, model.root(), prefs.get());
    }
    QString corFiles() const { return home.documents() + "/Corvane/CorFiles"; }
    QStringList storedCorrections() const { return QDir(corFiles()).entryList(QDir::Files | QDir::Hidden); }
    QJsonObject settingsOfLast() const { return prefs->DeviceList.last()->Settings; }

    HomeFolders home;
    ZipActionModel model;
    int bundles = 0;
    int items = 0;
};

TEST_F(BundleDeviceImport, StatusesFollowTheUsersDeviceList)
{
    UserDevice& laser = storedDevice("Laser", "LASER00001");
    laser.Width = 400;
    laser.LastDevLibraryPath = path("Steel.clb");
    laser.Settings.insert("LastMachineExportPath", "/home/other/jobs");
    QJsonObject changed = exported(laser);
    changed.insert("Width", 500);
    QJsonObject listOfTwo = wrapDeviceList(record("A", "AAAAAAAAAA"));
    listOfTwo.insert("DeviceList", QJsonArray{record("A", "AAAAAAAAAA"), record("B", "BBBBBBBBBB")});
    QJsonObject numberGuid = record("N", "x");
    numberGuid.insert("GUID", 12);

    const ZipReader reader(bundleOf({
        {"same.qvdev", deviceFile(exported(laser))},
        {"changed.qvdev", deviceFile(changed)},
        {"new.qvdev", deviceFile(record("Other", "OTHER00001"))},
        {"two.qvdev", QJsonDocument(listOfTwo).toJson()},
        {"number-guid.qvdev", deviceFile(numberGuid)},
        {"not-json.qvdev", "{\"DeviceList\": ["},
    }));
    const struct {
        const char* entry;
        const char* status;
    } cases[] = {
        {"same.qvdev", "clone"},         {"changed.qvdev", "merge"},      {"new.qvdev", "merge"},
        {"two.qvdev", "error"},          {"number-guid.qvdev", "error"},  {"not-json.qvdev", "error"},
        {"missing.qvdev", "error"},
    };
    for (const auto& c : cases) {
        ZipAction& item = deviceItem(c.entry);
        EXPECT_EQ(evaluateDeviceItem(reader, item, {}, prefs.get()), c.status) << c.entry;
        EXPECT_EQ(item.values.contains("import-json"), QString(c.status) != "error") << c.entry;
        if (QString(c.status) != "error") {
            EXPECT_EQ(item.values.value("link-icon").toString(), "filetype:material-library") << c.entry;
        }
    }
    EXPECT_EQ(prefs->DeviceList.size(), 1) << "an evaluation changes nothing";
}

TEST_F(BundleDeviceImport, AnIdenticalDeviceImportedAnywayIsANewRecord)
{
    UserDevice& laser = storedDevice("Laser", "LASER00001");
    laser.Width = 400;
    QString status;
    EXPECT_EQ(importRecord(exported(laser), &status), ItemImportResult::Imported);
    EXPECT_EQ(status, "clone");
    ASSERT_EQ(prefs->DeviceList.size(), 2);
    const UserDevice& added = *prefs->DeviceList.last();
    EXPECT_EQ(added.DisplayName, "Laser (1)");
    EXPECT_NE(added.GUID, "LASER00001");
    EXPECT_FALSE(added.GUID.isEmpty());
    EXPECT_EQ(added.Width, 400.0f);
    EXPECT_EQ(prefs->DeviceList.first()->DisplayName, "Laser");
    EXPECT_EQ(prefs->DeviceList.first()->GUID, "LASER00001");
}

TEST_F(BundleDeviceImport, IconsShowInTheTreeUnlessTheirTextIsTooLong)
{
    const QString small = device_import_test::noisePng(16);
    const QString large = device_import_test::noisePng(200);
    ASSERT_GT(large.size(), 102400);
    const ZipReader reader(bundleOf({{"small.qvdev", deviceFile(record("S", "SMALL00001", {{"DeviceIcon", small}}))},
                                     {"large.qvdev", deviceFile(record("L", "LARGE00001", {{"DeviceIcon", large}}))},
                                     {"none.qvdev", deviceFile(record("N", "NONE000001"))}}));
    ZipAction& smallItem = deviceItem("small.qvdev");
    ZipAction& largeItem = deviceItem("large.qvdev");
    ZipAction& noneItem = deviceItem("none.qvdev");
    for (ZipAction* item : {&smallItem, &largeItem, &noneItem})
        EXPECT_EQ(evaluateDeviceItem(reader, *item, {}, prefs.get()), "merge");
    EXPECT_EQ(smallItem.values.value("icon-pixmap").value<QImage>().height(), 32);
    EXPECT_FALSE(largeItem.values.contains("icon-pixmap"));
    EXPECT_FALSE(noneItem.values.contains("icon-pixmap"));
    EXPECT_EQ(largeItem.values.value("import-json").toJsonObject()["Settings"].toObject()["DeviceIcon"].toString(), large)
        << "the record keeps its icon";
}

TEST_F(BundleDeviceImport, AVendorBundlesDevicesCarryTheVendorsBranding)
{
    QImage picture(128, 128, QImage::Format_ARGB32);
    picture.fill(Qt::red);
    const QJsonObject vendor{{"vendor_name", "Acme Lasers"}, {"vendor_url", "https://acme.example"},
                             {"support_email", "help@acme.example"}, {"banner_png", "not copied"},
                             {"device_png", imageToBase64Png(picture)}};
    const ZipReader reader(bundleOf(
        {{"device.qvdev", deviceFile(record("Acme 1", "ACME000001", {{"DeviceIcon", device_import_test::noisePng(16)}}))}}));
    ZipAction& item = deviceItem("device.qvdev");
    EXPECT_EQ(evaluateDeviceItem(reader, item, vendor, prefs.get()), "merge");
    const QJsonObject settings = item.values.value("import-json").toJsonObject()["Settings"].toObject();
    EXPECT_FALSE(settings.contains("DeviceIcon"));
    const QJsonObject branding = settings["VendorInfo"].toObject();
    EXPECT_EQ(branding.keys(), QStringList({"device_png", "support_email", "vendor_name", "vendor_url"}));
    EXPECT_EQ(branding["vendor_name"].toString(), "Acme Lasers");
    EXPECT_EQ(imageFromBase64Png(branding["device_png"].toString()).size(), QSize(64, 64));
    EXPECT_EQ(item.values.value("icon-pixmap").value<QImage>().height(), 32) << "the vendor's picture";

    // A vendor without a device picture leaves the device's icon.
    ZipAction& plain = deviceItem("device.qvdev");
    QJsonObject noPicture = vendor;
    noPicture.remove("device_png");
    EXPECT_EQ(evaluateDeviceItem(reader, plain, noPicture, prefs.get()), "merge");
    EXPECT_TRUE(plain.values.value("import-json").toJsonObject()["Settings"].toObject()["DeviceIcon"].isString());
}

TEST_F(BundleDeviceImport, TheLibraryLinkIsTheImportedLibrarysDestination)
{
    const QString stored = home.documents() + "/Corvane/MaterialLibraries/Steel_1.clb";
    addBundleItem(model, std::make_unique<ZipAction>(QVariantMap{
                             {"id", "library"}, {"filename", "Steel.clb"}, {"path", stored}}));
    const struct {
        const char* what;
        QVariant linkChecked;
        QString linkFilename;
        QString expected;
    } cases[] = {
        {"a checked link, stored under a counter", true, "Steel.clb", stored},
        {"an unchecked link", false, "Steel.clb", ""},
        {"no link state", QVariant(), "Steel.clb", ""},
        {"a link to no row of the tree", true, "Other.clb", ""},
    };
    int n = 0;
    for (const auto& c : cases) {
        const QString entry = QString("device%1.qvdev").arg(++n);
        QJsonObject device = record("Linked", "LINKED000" + QString::number(n));
        device.insert("LastDevLibraryPath", "Steel.clb");
        const ZipReader reader(bundleOf({{entry, deviceFile(device)}}));
        ZipAction& item = deviceItem(entry);
        item.values.insert("link-filename", c.linkFilename);
        if (c.linkChecked.isValid())
            item.values.insert("link-checked", c.linkChecked);
        ASSERT_EQ(evaluateDeviceItem(reader, item, {}, prefs.get()), "merge") << c.what;
        EXPECT_EQ(importDeviceItem(reader, item, model.root(), prefs.get()), ItemImportResult::Imported) << c.what;
        EXPECT_EQ(prefs->DeviceList.last()->LastDevLibraryPath, c.expected) << c.what;
    }
}

TEST_F(BundleDeviceImport, OneCorrectionFileImportedTwiceIsStoredOnce)
{
    const QByteArray lens = "lens correction table";
    const QJsonObject settings{{"CorrectionFile", "lens.cor"}, {"CorrectionData", QString(lens.toBase64())}};
    EXPECT_EQ(importRecord(record("Galvo A", "GALVO00001", settings)), ItemImportResult::Imported);
    EXPECT_EQ(importRecord(record("Galvo B", "GALVO00002", settings)), ItemImportResult::Imported);
    const QString expected = corFiles() + "/lens." + device_import_test::digestOf(lens) + ".cor";
    ASSERT_EQ(prefs->DeviceList.size(), 2);
    for (const UserDevice* device : prefs->DeviceList) {
        EXPECT_EQ(device->Settings["CorrectionFile"].toString(), expected) << device->DisplayName.toStdString();
        EXPECT_FALSE(device->Settings.contains("CorrectionData")) << device->DisplayName.toStdString();
    }
    EXPECT_EQ(storedCorrections(), QStringList({QFileInfo(expected).fileName()}));
    EXPECT_EQ(readTestFile(expected), lens);
}

TEST_F(BundleDeviceImport, ACorrectionFileNeverReplacesOrFollowsWhatIsThere)
{
    const QByteArray lens = "lens correction table";
    const QString name = "lens." + device_import_test::digestOf(lens) + ".cor";
    // Same name, other content of the same size; then a dangling link at the first counter.
    writeTestFile(corFiles() + "/" + name, QByteArray(lens.size(), 'x'));
    const QString outside = home.documents() + "/outside.cor";
    ASSERT_TRUE(QFile::link(outside, corFiles() + "/lens_1." + device_import_test::digestOf(lens) + ".cor"));

    const QString stored = storeCorrectionFile("CorFiles", "lens.cor", lens);
    EXPECT_EQ(stored, corFiles() + "/lens_2." + device_import_test::digestOf(lens) + ".cor");
    EXPECT_EQ(readTestFile(stored), lens);
    EXPECT_EQ(readTestFile(corFiles() + "/" + name), QByteArray(lens.size(), 'x'));
    EXPECT_FALSE(QFileInfo::exists(outside));
}

TEST_F(BundleDeviceImport, CorrectionFileNamesArePlainNamesInTheirFolder)
{
    const QByteArray bytes = "table";
    const QString digest = device_import_test::digestOf(bytes);
    const struct {
        QString given;
        QString stored;
    } cases[] = {
        {"lens.cor", "lens." + digest + ".cor"},
        {"Lens.COR", "Lens." + digest + ".cor"},
        {"a./../../b", "a." + digest + ".cor"},
        {"../../.config/autostart/x.desktop", "correction." + digest + ".desktop"},
        {"sub/dir\\x.tar.gz", "sub_dir_x." + digest + ".gz"},
        {"noext", "noext." + digest + ".cor"},
        {"", "correction." + digest + ".cor"},
        {"lens.c\nor", "lens." + digest + ".cor"},
        {QString(70, u'k') + ".cor", QString(64, u'k') + "." + digest + ".cor"},
    };
    for (const auto& c : cases) {
        QDir(corFiles()).removeRecursively();
        EXPECT_EQ(storeCorrectionFile("CorFiles", c.given, bytes), corFiles() + "/" + c.stored) << c.given.toStdString();
        EXPECT_EQ(storedCorrections(), QStringList({c.stored})) << c.given.toStdString();
    }
    EXPECT_EQ(storeCorrectionFile("CorFiles", "x." + QString(300, u's'), bytes), QString()) << "a name too long";
}

TEST_F(BundleDeviceImport, AFailedCorrectionFileAddsTheDeviceWithoutIt)
{
    const QByteArray lens(64 * 1024, 'l');
    const QJsonObject settings{{"CorrectionFile", "lens.cor"}, {"CorrectionData", QString(lens.toBase64())}};
    // The data folder cannot be made: a file stands where it goes.
    writeTestFile(corFiles(), "a file");
    EXPECT_EQ(importRecord(record("Galvo A", "GALVO00001", settings)), ItemImportResult::Failed);
    ASSERT_EQ(prefs->DeviceList.size(), 1);
    EXPECT_FALSE(settingsOfLast().contains("CorrectionFile"));
    EXPECT_FALSE(settingsOfLast().contains("CorrectionData"));
    ASSERT_TRUE(QFile::remove(corFiles()));

    // The disk fills up while the file is written.
    {
        ScopedFileSizeLimit limit(4096);
        ASSERT_TRUE(limit.isActive());
        EXPECT_EQ(importRecord(record("Galvo B", "GALVO00002", settings)), ItemImportResult::Failed);
    }
    ASSERT_EQ(prefs->DeviceList.size(), 2);
    EXPECT_FALSE(settingsOfLast().contains("CorrectionFile"));
    EXPECT_TRUE(storedCorrections().isEmpty()) << storedCorrections().join(", ").toStdString();

    // Data that is no Base64.
    const QJsonObject broken{{"CorrectionFile", "lens.cor"}, {"CorrectionData", "#not base64#"}};
    EXPECT_EQ(importRecord(record("Galvo C", "GALVO00003", broken)), ItemImportResult::Failed);
    EXPECT_FALSE(settingsOfLast().contains("CorrectionFile"));
}

// A correction file of 1.5 MB inlined in Base64 would pass the device
// entry's 1 MiB limit: the export's writer puts it in an entry of its own,
// and the import reads it back from there, up to the file limit.
TEST_F(BundleDeviceImport, ACorrectionFileOverAMegabyteTravelsAsAnEntryOfItsOwn)
{
    QByteArray lens;
    QRandomGenerator noise(140);
    while (lens.size() < 1536 * 1024)
        lens.append(char(noise.generate()));
    writeTestFile(path("big.cor"), lens);
    UserDevice& galvo = storedDevice("Galvo", "GALVO00001");
    galvo.Settings.insert("CorrectionFile", path("big.cor"));
    const auto writer = ZipWriterDeviceAction("Galvo", "Galvo", "GALVO00001.qvdev", "Corvane Device", exported(galvo));
    const QString archive = path("big.qvzip");
    ASSERT_TRUE(writeBundle(archive, {BundleEntry{writer.get(), writer->values}}, {}, {}).written);

    const ZipReader reader(archive);
    ASSERT_TRUE(reader.isOpen());
    EXPECT_LT(reader.entrySize(reader.entryIndex("GALVO00001.qvdev")), quint64(64 * 1024));
    EXPECT_EQ(reader.readEntry("GALVO00001.cor", bundle::fileEntryLimit), lens);
    ZipAction& item = deviceItem("GALVO00001.qvdev");
    EXPECT_EQ(evaluateDeviceItem(reader, item, {}, prefs.get()), "clone") << "compared with the file's bytes";
    EXPECT_EQ(importDeviceItem(reader, item, model.root(), prefs.get()), ItemImportResult::Imported);
    ASSERT_EQ(prefs->DeviceList.size(), 2);
    EXPECT_FALSE(settingsOfLast().contains("CorrectionData"));
    EXPECT_FALSE(settingsOfLast().contains("CorrectionEntry"));
    const QString stored = settingsOfLast().value("CorrectionFile").toString();
    EXPECT_EQ(stored, corFiles() + "/big." + device_import_test::digestOf(lens) + ".cor");
    EXPECT_EQ(readTestFile(stored), lens);

    // A reference to an entry the bundle lacks, or to an empty one, is an error.
    for (const char* entry : {"missing.cor", "empty.cor"}) {
        const QJsonObject settings{{"CorrectionFile", "lens.cor"}, {"CorrectionEntry", entry}};
        const ZipReader broken(bundleOf({{"d.qvdev", deviceFile(record("G", "GALVO00002", settings))}, {"empty.cor", ""}}));
        EXPECT_EQ(evaluateDeviceItem(broken, deviceItem("d.qvdev"), {}, prefs.get()), "error") << entry;
    }

    // Two devices naming one correction entry: it serves the first; the second is an error,
    // which says why, before it is read again.
    const QJsonObject shared{{"CorrectionFile", "lens.cor"}, {"CorrectionEntry", "lens.cor"}};
    const ZipReader twice(bundleOf({{"a.qvdev", deviceFile(record("A", "GALVO00003", shared))},
                                    {"b.qvdev", deviceFile(record("B", "GALVO00004", shared))},
                                    {"lens.cor", "lens"}}));
    ZipActionModel claims;
    EXPECT_EQ(evaluateDeviceItem(twice, deviceItem("a.qvdev"), {}, prefs.get(), &claims), "merge");
    ZipAction& second = deviceItem("b.qvdev");
    EXPECT_EQ(evaluateDeviceItem(twice, second, {}, prefs.get(), &claims), "error");
    EXPECT_TRUE(second.values.value("desc").toString().contains("names its entry \"lens.cor\""))
        << second.values.value("desc").toString().toStdString();
}

TEST_F(BundleDeviceImport, AnEntryWithoutASingleRecordIsHandedOnWhole)
{
    storedDevice("Laser", "LASER00001");
    const QJsonObject two{{"DeviceList", QJsonArray{record("A", "AAAAAAAAAA"), record("Laser", "LASER00001")}}};
    const ZipReader reader(bundleOf({{"two.qvdev", QJsonDocument(two).toJson()},
                                     {"none.qvdev", QJsonDocument(QJsonObject{{"Other", 1}}).toJson()},
                                     {"broken.qvdev", "{"}}));
    ZipAction& twoItem = deviceItem("two.qvdev");
    ZipAction& noneItem = deviceItem("none.qvdev");
    ZipAction& brokenItem = deviceItem("broken.qvdev");
    for (ZipAction* item : {&twoItem, &noneItem, &brokenItem})
        ASSERT_EQ(evaluateDeviceItem(reader, *item, {}, prefs.get()), "error");
    EXPECT_EQ(importDeviceItem(reader, twoItem, model.root(), prefs.get()), ItemImportResult::Imported);
    ASSERT_EQ(prefs->DeviceList.size(), 3);
    EXPECT_EQ(prefs->DeviceList[1]->DisplayName, "A");
    EXPECT_EQ(prefs->DeviceList[2]->DisplayName, "Laser (1)");
    EXPECT_NE(prefs->DeviceList[2]->GUID, "LASER00001");
    EXPECT_EQ(importDeviceItem(reader, noneItem, model.root(), prefs.get()), ItemImportResult::Unchanged);
    EXPECT_EQ(importDeviceItem(reader, brokenItem, model.root(), prefs.get()), ItemImportResult::Failed);
    EXPECT_EQ(prefs->DeviceList.size(), 3);
}

TEST_F(BundleDeviceImport, HostileCorrectionNamesStayInTheirFolder)
{
    const HostileBundles hostile = writeHostileBundles(path("hostile"));
    if (!hostile.missing.isEmpty())
        GTEST_SKIP() << hostile.missing.toStdString();
    ASSERT_TRUE(hostile.failure.isEmpty()) << hostile.failure.toStdString();
    storedDevice("Laser", "LASER00001");
    const QStringList before = home.listing();

    const ZipReader reader(hostile.path("correction.qvzip"));
    ASSERT_TRUE(reader.isOpen());
    for (const QString guid : {"CORDEV0001", "CORDEV0002", "CORDEV0003"}) {
        ZipAction& item = deviceItem(guid + ".qvdev");
        ASSERT_EQ(evaluateDeviceItem(reader, item, {}, prefs.get()), "merge") << guid.toStdString();
        EXPECT_EQ(importDeviceItem(reader, item, model.root(), prefs.get()), ItemImportResult::Imported) << guid.toStdString();
    }
    QStringList names;
    for (const UserDevice* device : prefs->DeviceList)
        names.append(device->DisplayName);
    EXPECT_EQ(names, QStringList({"Laser", "Hostile Galvo", "Autostart Galvo", "Good Galvo"}));
    QStringList expected{"Documents/Corvane", "Documents/Corvane/CorFiles"};
    for (int i = 1; i < prefs->DeviceList.size(); ++i) {
        const QString file = prefs->DeviceList[i]->Settings["CorrectionFile"].toString();
        EXPECT_EQ(QFileInfo(file).absolutePath(), corFiles()) << file.toStdString();
        EXPECT_TRUE(QFileInfo(file).isFile()) << file.toStdString();
        expected.append("Documents/Corvane/CorFiles/" + QFileInfo(file).fileName());
    }
    expected.sort();
    EXPECT_EQ(home.addedSince(before), expected);
}
