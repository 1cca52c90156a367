// The bundle import dialog driven as a user drives it (offscreen), over
// bundles that the export dialog wrote and archives that Python's zipfile
// wrote: the tree and its checks, the question before settings are
// replaced, the one message naming failed items, the too-large refusal and
// the vendor header.
#include "app/bundles/BundleImportFixture.h"
#include "app/bundles/HostileBundles.h"
#include "app/camera/LensRecords.h"
#include "app/messages/MessageBoxDriver.h"
#include "app/messages/ModalDialogDriver.h"
#include "app/road/RoadSteps.h"


#include "messages/AlertBox.h"
#include "theme/BuildVersion.h"


#include <QLabel>
#include <QScrollArea>
#include <QSignalSpy>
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
    QSignalSpy profiles(&context.machine(), &MachineSession::deviceProfilesChanged);
    QTest::mouseClick(importButton("pbImport"), Qt::LeftButton);
    EXPECT_TRUE(none.seen().isEmpty());
    EXPECT_EQ(importer->result(), QDialog::Accepted);
    EXPECT_EQ(prefs->DeviceList.size(), 2);
    EXPECT_EQ(profiles.size(), 1) << "one device-list change for both devices";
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

// A bundle's device loses the firmware path it names (its correction file
// still comes), and the summary after the run says which.
TEST_F(BundleImportDialogTest, ADevicesFirmwarePathIsLeftOutAndTheSummarySaysSo)
{
    laserB->Settings.insert("JczFirmwareFile", "/home/other/lmc.hex");
    const QString archive = exportBundle("devices.qvzip", false);
    becomeFreshUser();
    openImport(archive, true);
    MessageBoxDriver boxes({MessageBoxDriver::key(Qt::Key_Return)});
    QTest::mouseClick(importButton("pbImport"), Qt::LeftButton);
    ASSERT_EQ(boxes.seen().size(), 1);
    EXPECT_EQ(boxes.seen()[0].title, "Bundle Import");
    EXPECT_EQ(boxes.seen()[0].text,
              plainAlertText("These firmware files were not imported: a board is loaded from its firmware file "
                             "without a question, so choose the file yourself in the Device Settings if the board "
                             "needs one.\nLaser B: /home/other/lmc.hex"));
    for (const UserDevice* device : prefs->DeviceList)
        EXPECT_FALSE(device->Settings.contains("JczFirmwareFile")) << device->DisplayName.toStdString();
    const auto b = std::find_if(prefs->DeviceList.begin(), prefs->DeviceList.end(),
                                [](const UserDevice* d) { return d->DisplayName == "Laser B"; });
    ASSERT_NE(b, prefs->DeviceList.end());
    EXPECT_TRUE(QFileInfo((*b)->Settings.value("CorrectionFile").toString()).isFile()) << "stored with the device";
}

// A bundle's device camera loses a lens calibration that cannot be (its
// other one comes), and the summary after the run says which, in the
// calibration wizard's words.
TEST_F(BundleImportDialogTest, ADevicesLensThatCannotBeIsLeftOutAndTheSummarySaysSo)
{
    auto camera = std::make_shared<UserDeviceCamera>();
    readCameraSettingsJson(*camera, cameraWithLenses("Bed Camera", {ordinaryLensRecord("Ordinary"),
                                                                    negativeFocalLensRecord("Negative")}));
    laserB->Cameras = {camera};
    const QString archive = exportBundle("cameras.qvzip", false);
    becomeFreshUser();
    openImport(archive, true);
    MessageBoxDriver boxes({MessageBoxDriver::key(Qt::Key_Return)});
    QTest::mouseClick(importButton("pbImport"), Qt::LeftButton);
    ASSERT_EQ(boxes.seen().size(), 1);
    EXPECT_EQ(boxes.seen()[0].title, "Bundle Import");
    EXPECT_EQ(boxes.seen()[0].text,
              plainAlertText("These lens calibrations were not imported: they describe a lens that cannot be, and "
                             "would distort every picture. Calibrate the lens again.\nBed Camera: Negative: "
                             + lensRefusalText(LensRefusal::FocalLength)));
    const auto b = std::find_if(prefs->DeviceList.begin(), prefs->DeviceList.end(),
                                [](const UserDevice* d) { return d->DisplayName == "Laser B"; });
    ASSERT_NE(b, prefs->DeviceList.end());
    ASSERT_EQ((*b)->Cameras.size(), 1);
    ASSERT_EQ((*b)->Cameras[0]->LensCalibrations.size(), 1);
    EXPECT_EQ((*b)->Cameras[0]->LensCalibrations[0]->name, "Ordinary");
}

// More entries than an export writes: nothing is read, the tree stays empty
// and a warning says why. The same for a manifest array that long, for
// entries that state more than a bundle may hold together, and for an archive
// whose end records could name two directories.
TEST_F(BundleImportDialogTest, BundlesTooLargeOrOfUnclearDirectoryLeaveTheTreeEmptyWithAWarning)
{
    const HostileBundles bundles = writeHostileBundles(path("hostile"), appVersionText());
    if (!bundles.missing.isEmpty())
        GTEST_SKIP() << bundles.missing.toStdString();
    ASSERT_TRUE(bundles.failure.isEmpty()) << bundles.failure.toStdString();
    const QString tooMany = "This bundle is too large to be read: it holds more than 10,000 entries.";
    const QString tooLarge = "This bundle is too large to be read: its entries come to more than 8 GiB.";
    const QString unclear = "This bundle cannot be read: its archive holds more than one directory, or one that "
                            "cannot be followed.";
    for (const auto& [name, warning] : {std::pair{"many.qvzip", tooMany}, std::pair{"long-manifest.qvzip", tooMany},
                                        std::pair{"claims.qvzip", tooLarge}, std::pair{"two-ends.qvzip", unclear},
                                        std::pair{"zip64-decoy.qvzip", unclear}}) {
        SCOPED_TRACE(name);
        MessageBoxDriver boxes({MessageBoxDriver::key(Qt::Key_Return)});
        openImport(bundles.path(name));
        ASSERT_EQ(boxes.seen().size(), 1);
        EXPECT_EQ(boxes.seen()[0].title, "Bundle Import");
        EXPECT_EQ(boxes.seen()[0].text, warning);
        EXPECT_EQ(importModel().rowCount(), 0);
        importer.reset();
    }
}

// Each hostile bundle beside its good items: the bad ones show "error" and
// stay unchecked, everything checked imports (what fails is named once), and
// the home gains only the good items' files. The user's own device and
// history stay; the bundle's devices come only through device entries.
TEST_F(BundleImportDialogTest, HostileBundlesImportOnlyTheirGoodItems)
{
    const HostileBundles bundles = writeHostileBundles(path("hostile"), appVersionText());
    if (!bundles.missing.isEmpty())
        GTEST_SKIP() << bundles.missing.toStdString();
    ASSERT_TRUE(bundles.failure.isEmpty()) << bundles.failure.toStdString();
    becomeFreshUser();
    device("GRBL", "My Laser", "G-MINE");
    prefs->RecentFiles = {path("mine.qvpj")};
    prefs->LastImportPath = path("imports");

    const QString libraries = "Documents/Corvane/MaterialLibraries";
    const auto numbered = [](const QString& name, int first, int last) {
        QStringList names;
        for (int number = first; number <= last; ++number)
            names.append(name + ' ' + QString::number(number));
        return names;
    };
    const struct Case {
        const char* bundle;
        QStringList errors;
        QStringList failed;
        QStringList added; // below HOME, beside the data folders themselves
        QStringList devices;
    } cases[] = {
        {"names.qvzip",
         {"named ../x.clb", "named /x.clb", "named sub/x.clb", "named ..", "source-1.clb", "source-2.clb",
          "source-3.clb", "source-4.clb", "Art Source"},
         {},
         {libraries + "/Steel.clb"},
         {}},
        // Their Steel.clb is the one stored already ("done").
        {"link.qvzip", {"Linked.clb"}, {}, {}, {}},
        {"bomb.qvzip", {}, {"Bomb.clb: its entry inflates to another size than the bundle states"}, {}, {}},
        // Each art library names why nothing of it was written.
        {"overlap.qvzip",
         {},
         {"Art One: its entry shares its data with another entry", "Art Two: its entry shares its data with another entry",
          "Art Three: its entry shares its data with another entry"},
         {},
         {}},
        {"inflates.qvzip", {}, {"Big Art: its entry inflates to another size than the bundle states"}, {}, {}},
        {"settings.qvzip", {}, {}, {}, {"Bundle Laser"}},
        {"correction.qvzip", {}, {}, {"<3 correction files>"}, {"Hostile Galvo", "Autostart Galvo", "Good Galvo"}},
        // One entry named by many items serves the first: the others name an entry already named.
        {"named-many.qvzip", numbered("Shared", 2, 50), {}, {libraries + "/Shared.clb"}, {}},
        {"padded.qvzip", numbered("Padded", 2, 20), {}, {libraries + "/Padded.clb"}, {}},
    };
    QStringList devices{"My Laser"};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bundle);
        const QStringList before = homeFolders->listing();
        openImport(bundles.path(c.bundle));
        QStringList errors;
        forEachBundleItem(importModel().root(), [&](ZipAction& item) {
            if (item.values.value("status") == "error") {
                errors.append(item.values.value("name").toString());
                EXPECT_FALSE(item.values.value("checked").toBool());
            }
        });
        EXPECT_EQ(importLines(errors), importLines(c.errors));
        // The question before the settings are replaced, or the message naming what failed.
        QString shown;
        ModalDialogDriver answers({ModalDialogDriver::on<QMessageBox>("the one box", [&](QMessageBox& box) {
            shown = box.text();
            if (!c.failed.isEmpty())
                QTest::keyClick(&box, Qt::Key_Return);
            else
                road::clickMessageButton(box, "Yes");
        }), ModalDialogDriver::on<QMessageBox>("no further box", [&](QMessageBox& box) {
            ADD_FAILURE() << box.text().toStdString();
            box.close();
        })});
        QTest::mouseClick(importButton("pbImport"), Qt::LeftButton);
        const bool asked = std::string(c.bundle) == "settings.qvzip" || !c.failed.isEmpty();
        EXPECT_EQ(answers.taken().size(), asked ? 1 : 0) << shown.toStdString();
        EXPECT_EQ(importer->result(), QDialog::Accepted);
        EXPECT_EQ(importLines(importer->failedItems()), importLines(c.failed));
        importer.reset();

        QStringList added;
        int corrections = 0;
        for (const QString& name : homeFolders->addedSince(before)) {
            if (name.startsWith("Documents/Corvane/CorFiles/"))
                ++corrections;
            else if (name != "Documents/Corvane" && !QFileInfo(homeFolders->home() + "/" + name).isDir())
                added.append(name);
        }
        if (corrections)
            added.append(QString("<%1 correction files>").arg(corrections));
        EXPECT_EQ(importLines(added), importLines(c.added));
        devices << c.devices;
        QStringList names;
        for (const UserDevice* record : prefs->DeviceList)
            names.append(record->DisplayName);
        EXPECT_EQ(importLines(names), importLines(devices));
    }
    EXPECT_EQ(prefs->DeviceList.first()->GUID, "G-MINE");
    EXPECT_EQ(prefs->DefaultFontName, "Hostile Bundle Font") << "the settings' portable key is taken";
    EXPECT_EQ(prefs->RecentFiles, QStringList{path("mine.qvpj")});
    EXPECT_EQ(prefs->LastImportPath, path("imports"));
    EXPECT_FALSE(QFileInfo::exists(homeFolders->home() + "/.config/autostart"));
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
