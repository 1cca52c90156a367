// The bundle import dialog driven as a user drives it (offscreen), over
// bundles that the export dialog wrote and archives that Python's zipfile
// wrote: the tree and its checks, the question before settings are
// replaced, the one message naming failed items, the too-large refusal and
// the vendor header.
#include "app/bundles/BundleImportFixture.h"
#include "app/messages/MessageBoxDriver.h"

#include "EventRecorder.h"

#include "messages/AlertBox.h"
#include "theme/BuildVersion.h"

#include "base/LaserEvent.h"

#include <QLabel>
#include <QScrollArea>
#include <QSplitter>

namespace {

// A list as lines, so that a failure shows it readably.
std::string importLines(const QStringList& list)
{
    return list.join('\n').toStdString();
}

} // namespace

class BundleImportDialogTest : public BundleImportFixture
{
};

TEST_F(BundleImportDialogTest, ListsTheBundleByGroupAndTogglesWhatACheckMayChange)
{
    const QString archive = exportBundle("all.qvzip", false);
    becomeFreshUser();
    openImport(archive);
    EXPECT_EQ(importer->windowTitle(), "Bundle Import");
    EXPECT_EQ(importLines(importRows()), importLines({"Application", "  Settings [x] merge", "  Hotkeys [x] merge", "Devices",
                                         "  Laser A [x] merge", "  Laser B [x] merge", "Material Libraries",
                                         "  Steel (shop) [x] merge", "  Steel (home) [x] merge"}));
    EXPECT_FALSE(importer->findChild<QScrollArea*>("saVendorInfo")->isVisible()) << "no vendor header";
    EXPECT_EQ(importer->findChild<QSplitter*>(), nullptr);
    EXPECT_TRUE(saveScreenshot(*importer, "BundleImportDialog"));

    // A click on any column toggles once; the device's link follows its library.
    const auto linkEnabled = [&] {
        return importIndex("Laser A", ZipActionModel::NoteColumn).flags().testFlag(Qt::ItemIsEnabled);
    };
    EXPECT_TRUE(linkEnabled());
    clickCell("Steel (home)", ZipActionModel::SizeColumn);
    EXPECT_FALSE(importChecked("Steel (home)"));
    EXPECT_FALSE(linkEnabled()) << "the linked library is unchecked";
    clickCell("Steel (home)", ZipActionModel::NoteColumn);
    EXPECT_TRUE(importChecked("Steel (home)"));
    EXPECT_TRUE(linkEnabled());
    QTest::mouseClick(importButton("pbSelectNone"), Qt::LeftButton);
    EXPECT_FALSE(linkEnabled());
    for (const char* name : {"Settings", "Hotkeys", "Laser A", "Laser B", "Steel (shop)", "Steel (home)"})
        EXPECT_FALSE(importChecked(name)) << name;
    QTest::mouseClick(importButton("pbSelectAll"), Qt::LeftButton);
    EXPECT_TRUE(importChecked("Laser B"));
    EXPECT_TRUE(linkEnabled());

    // A "done" row never toggles.
    importItem("Hotkeys")->values.insert("status", "done");
    clickCell("Hotkeys", ZipActionModel::NameColumn);
    QTest::mouseClick(importButton("pbSelectNone"), Qt::LeftButton);
    EXPECT_TRUE(importChecked("Hotkeys"));
}

TEST_F(BundleImportDialogTest, DevicesOnlyListsDevicesAndMaterialLibrariesAndCanShowDevicesUnchecked)
{
    const QString archive = exportBundle("all.qvzip", false);
    becomeFreshUser();
    openImport(archive, true, true);
    EXPECT_EQ(importLines(importRows()), importLines({"Devices", "  Laser A [ ] merge", "  Laser B [ ] merge", "Material Libraries",
                                         "  Steel (shop) [x] merge", "  Steel (home) [x] merge"}));
}

// Nothing is replaced without asking: with settings or an existing hotkeys
// file checked, Import asks once, and No goes back with every file as it was.
TEST_F(BundleImportDialogTest, ReplacingSettingsAsksFirstAndNoChangesNothing)
{
    const QString archive = exportBundle("all.qvzip", false);
    becomeFreshUser();
    prefs->DefaultFontName = "Mine";
    ASSERT_TRUE(prefs->save(path("fresh/prefs.ini")));
    writeTestFile(path("fresh/hotkeys.json"), "{\"actionSave\": \"Ctrl+Shift+S\"}\n");
    const QMap<QString, QByteArray> before = snapshot(temp.path());
    openImport(archive);

    MessageBoxDriver boxes({MessageBoxDriver::clickButton("&No")});
    QTest::mouseClick(importButton("pbImport"), Qt::LeftButton);
    ASSERT_EQ(boxes.seen().size(), 1);
    EXPECT_EQ(boxes.seen()[0].title, "Replace Settings?");
    EXPECT_EQ(boxes.seen()[0].text,
              plainAlertText("Importing replaces these settings of yours:\nSettings\nHotkeys\n\nReplace them?"));
    EXPECT_TRUE(importer->isVisible()) << "No goes back to the dialog";
    EXPECT_EQ(importer->result(), QDialog::Rejected);
    EXPECT_EQ(prefs->DefaultFontName, "Mine");
    EXPECT_TRUE(prefs->DeviceList.isEmpty());
    EXPECT_EQ(snapshot(temp.path()), before) << "every file byte-identical";

    // Without the two, Import asks nothing.
    clickCell("Settings", ZipActionModel::SizeColumn);
    clickCell("Hotkeys", ZipActionModel::SizeColumn);
    MessageBoxDriver none({});
    EventRecorder events;
    QTest::mouseClick(importButton("pbImport"), Qt::LeftButton);
    EXPECT_TRUE(none.seen().isEmpty());
    EXPECT_EQ(importer->result(), QDialog::Accepted);
    EXPECT_EQ(prefs->DeviceList.size(), 2);
    EXPECT_EQ(events.codes().count(LE_DeviceProfilesChanged), 1) << "one device-list event for both devices";
    EXPECT_EQ(readTestFile(path("fresh/hotkeys.json")), "{\"actionSave\": \"Ctrl+Shift+S\"}\n");
}

// A failed item does not stop the run: the others import, one message names
// it, and the dialog still ends accepted.
TEST_F(BundleImportDialogTest, AFailedItemIsNamedInOneMessageAfterTheRun)
{
    ASSERT_TRUE(QDir().mkpath(path("presets")));
    writeTestFile(path("presets/image_presets.qvimg"), "{\"Sharp\": {\"Gamma\": 1.5}}\n");
    const QString archive = exportBundle("all.qvzip", false);
    becomeFreshUser();
    // A regular file where the presets folder would be: no write can go under it.
    writeTestFile(path("fresh/presets"), "not a folder");
    openImport(archive);
    ASSERT_NE(importItem("Image Presets"), nullptr);
    clickCell("Settings", ZipActionModel::SizeColumn);

    MessageBoxDriver boxes({MessageBoxDriver::key(Qt::Key_Return)});
    QTest::mouseClick(importButton("pbImport"), Qt::LeftButton);
    ASSERT_EQ(boxes.seen().size(), 1);
    EXPECT_EQ(boxes.seen()[0].title, "Bundle Import");
    EXPECT_EQ(boxes.seen()[0].text, plainAlertText("These items could not be imported:\nImage Presets"));
    EXPECT_EQ(importer->result(), QDialog::Accepted);
    EXPECT_EQ(importer->failedItems(), QStringList{"Image Presets"});
    EXPECT_EQ(readTestFile(path("fresh/presets")), "not a folder");
    EXPECT_EQ(readTestFile(path("fresh/hotkeys.json")), readTestFile(path("hotkeys.json"))) << "the run went on";
    EXPECT_EQ(prefs->DeviceList.size(), 2);
}

// More entries than an export writes: nothing is read, the tree stays empty
// and a warning says why. The same for a manifest array that long.
TEST_F(BundleImportDialogTest, TooManyEntriesLeaveTheTreeEmptyWithAWarning)
{
    const QString many = path("many.qvzip");
    const QString longManifest = path("long.qvzip");
    ASSERT_TRUE(runPython(R"(
import json, sys, zipfile
with zipfile.ZipFile(sys.argv[1], "w") as z:
    for n in range(20000):
        z.writestr("e%d.txt" % n, "")
    z.writestr("CorvaneSoftware.json", json.dumps({"CorvaneSoftware": {"manifest": []}}))
entry = {"action": "import-cutlib", "name": "Steel", "filename": "Steel.clb", "group": "Material Libraries"}
with zipfile.ZipFile(sys.argv[2], "w") as z:
    z.writestr("Steel.clb", "{}")
    z.writestr("CorvaneSoftware.json", json.dumps({"CorvaneSoftware": {
        "version": {"Bundle": "1.0", "Corvane": sys.argv[3]}, "manifest": [entry] * 10001}}))
)",
                          {many, longManifest, appVersionText()}));
    for (const QString& archive : {many, longManifest}) {
        SCOPED_TRACE(archive.toStdString());
        MessageBoxDriver boxes({MessageBoxDriver::key(Qt::Key_Return)});
        openImport(archive);
        ASSERT_EQ(boxes.seen().size(), 1);
        EXPECT_EQ(boxes.seen()[0].title, "Bundle Import");
        EXPECT_EQ(boxes.seen()[0].text, "This bundle is too large to be read: it holds more than 10,000 entries.");
        EXPECT_EQ(importModel().rowCount(), 0);
        importer.reset();
    }
}

// A vendor bundle shows the vendor's rows above the tree, in a splitter;
// outside text stays plain text.
TEST_F(BundleImportDialogTest, AVendorBundleShowsItsHeader)
{
    QImage banner(600, 100, QImage::Format_ARGB32);
    banner.fill(Qt::darkCyan);
    QByteArray png;
    QBuffer buffer(&png);
    ASSERT_TRUE(buffer.open(QIODevice::WriteOnly) && banner.save(&buffer, "PNG"));
    const QJsonObject vendor{{"vendor_name", "<b>Acme</b> Lasers"},
                             {"vendor_about", "Cutters since 1999"},
                             {"vendor_url", "acme.example"},
                             {"support_url", "https://acme.example/help"},
                             {"support_email", "help@acme.example"},
                             {"banner_png", QString::fromLatin1(png.toBase64())}};
    writeTestFile(path("vendor.json"), QJsonDocument(vendor).toJson());
    const QString archive = exportBundle("acme.qvvendor", true);
    becomeFreshUser();
    openImport(archive);
    EXPECT_EQ(importer->vendorInformation().value("vendor_name").toString(), "<b>Acme</b> Lasers");
    ASSERT_NE(importer->findChild<QSplitter*>("splitVendorInfo"), nullptr);
    EXPECT_TRUE(importer->findChild<QScrollArea*>("saVendorInfo")->isVisible());
    QStringList texts;
    for (const QLabel* label : importer->findChild<QWidget*>("fVendorRows")->findChildren<QLabel*>())
        texts.append(label->text());
    EXPECT_TRUE(texts.contains("<b>Vendor:</b>")) << texts.join(" | ").toStdString();
    EXPECT_TRUE(texts.contains("<b>WebSite:</b>"));
    EXPECT_FALSE(texts.contains("<b>Community Page:</b>")) << "no address, no row";
    const QLabel* name = nullptr;
    for (const QLabel* label : importer->findChild<QWidget*>("fVendorRows")->findChildren<QLabel*>())
        if (label->text() == "<b>Acme</b> Lasers")
            name = label;
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(name->textFormat(), Qt::PlainText);
    const QLabel* bannerLabel = importer->findChild<QLabel*>("lblVendorBanner");
    ASSERT_NE(bannerLabel, nullptr);
    EXPECT_EQ(bannerLabel->pixmap().size(), QSize(512, 85));
    EXPECT_EQ(importLines(snapshot(path("fresh")).keys()), "") << "opening writes nothing";
    EXPECT_TRUE(saveScreenshot(*importer, "BundleImportVendor"));
}
