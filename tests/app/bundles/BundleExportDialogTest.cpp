// The bundle export dialog driven as a user drives it (offscreen): what it
// lists and checks, and the bundle it writes, read back with unzip, jq,
// base64 and cmp.
#include "app/bundles/BundleExportFixture.h"
#include "app/messages/MessageBoxDriver.h"

#include "context/MachineSession.h"
#include "devices/DevicesDialog.h"
#include "theme/BuildVersion.h"

#include "document/ArtLibrary.h"

#include "NextModalDialog.h"

#include <QListWidget>

namespace {

const QStringList everyDefaultRow{"Application",      "  Settings [x]",     "  Hotkeys [x]",
                                  "Devices",          "  Laser A [x]",      "  Laser B [x]",
                                  "Material Libraries", "  Steel (shop) [x]", "  Steel (home) [x]"};

} // namespace

class BundleExportDialogTest : public BundleExportFixture
{
};

TEST_F(BundleExportDialogTest, TheWrittenBundleReadsInDebiansTools)
{
    if (const QString missing = toolMissing(); !missing.isEmpty())
        GTEST_SKIP() << missing.toStdString();
    open(false);
    EXPECT_EQ(dialog->windowTitle(), "Export Bundle");
    EXPECT_EQ(exportButton()->text(), "Export");
    EXPECT_EQ(rows(), everyDefaultRow) << "of two devices named Laser A only the first is listed";
    EXPECT_TRUE(saveScreenshot(*dialog, "BundleExportDialog"));

    const QString archive = path("exports/all.qvzip");
    ASSERT_TRUE(QDir().mkpath(path("exports")));
    exportTo(archive);
    ASSERT_EQ(dialog->result(), QDialog::Accepted);
    ASSERT_EQ(files.requests.size(), 1);
    EXPECT_EQ(files.requests.first().filters, QStringList{"Corvane Bundle (*.qvzip)"});
    EXPECT_EQ(files.requests.first().caption, "Export Corvane Bundle");
    EXPECT_EQ(files.requests.first().startFolder, path("exports"));

    EXPECT_EQ(runDebianTool("unzip", {"-tq", archive}).exitCode, 0);
    EXPECT_EQ(runDebianTool("unzip", {"-Z1", archive}).output,
              "settings.qvprefs\nhotkeys.json\nG-A.qvdev\nG-B.cor\nG-B.qvdev\nSteel.clb\nSteel_1.clb\nCorvaneSoftware.json\n");
    const QString unpacked = unpack(archive);
    const QString manifest = unpacked + "/CorvaneSoftware.json";
    EXPECT_EQ(jq(".CorvaneSoftware.version", manifest),
              QString("{\"Bundle\":\"1.0\",\"Corvane\":\"%1\"}").arg(appVersionText()));
    EXPECT_EQ(jq("[.CorvaneSoftware.manifest[] | keys[]] | unique", manifest),
              "[\"action\",\"filename\",\"group\",\"icon\",\"link-filename\",\"link-name\",\"name\",\"size\",\"source\"]");
    EXPECT_EQ(jq("[.CorvaneSoftware.manifest[] | select(.action == \"import-cutlib\") | [.filename, .source, .name]]",
                 manifest),
              "[[\"Steel.clb\",\"Steel.clb\",\"Steel (shop)\"],[\"Steel_1.clb\",\"Steel.clb\",\"Steel (home)\"]]");
    EXPECT_EQ(jq("[.CorvaneSoftware.manifest[] | select(.action == \"import-device\") | [.filename, .icon, "
                 ".\"link-name\", .\"link-filename\"]]",
                 manifest),
              "[[\"G-A.qvdev\",\"protocol:GRBL\",\"Steel (home)\",\"Steel_1.clb\"],[\"G-B.qvdev\",\"protocol:GRBL\",null,null]]");
    EXPECT_EQ(jq(".CorvaneSoftware.guid | test(\"^[A-Za-z0-9]{10}$\")", manifest), "true");

    const QString settings = unpacked + "/settings.qvprefs";
    EXPECT_EQ(jq("[keys[] | select(IN(\"ArtLibraries\", \"DeviceList\", \"LastArtLibraryPath\", \"LastCSVPath\", "
                 "\"LastExportPath\", \"LastImportPath\", \"LastLibraryPath\", \"LastMachineSettingsPath\", "
                 "\"LastProjectPath\", \"LastUpdateCheck\", \"RecentFiles\", \"RecentTemplates\", \"WindowPosX\", "
                 "\"WindowPosY\", \"WindowSizeX\", \"WindowSizeY\", \"WindowState\"))]",
                 settings),
              "[]");
    EXPECT_EQ(jq(".DefaultFontName", settings), "\"Bundle Sans\"");
    EXPECT_EQ(jq(".MaterialLibraries | length", settings), "2");

    const QString deviceB = unpacked + "/G-B.qvdev";
    EXPECT_EQ(jq(".DeviceList | length", deviceB), "1");
    // The correction file (over a megabyte) is an entry of its own beside the device's.
    EXPECT_EQ(jq(".DeviceList[0].Settings | [.CorrectionFile, .CorrectionEntry, has(\"CorrectionData\"), "
                 "has(\"WifiPassword\")]",
                 deviceB),
              "[\"lens.cor\",\"G-B.cor\",false,false]");
    EXPECT_LT(QFileInfo(deviceB).size(), 64 * 1024);
    EXPECT_GT(QFileInfo(path("lens.cor")).size(), 1024 * 1024);
    EXPECT_EQ(runDebianTool("cmp", {unpacked + "/G-B.cor", path("lens.cor")}).exitCode, 0);
    EXPECT_EQ(jq(".DeviceList[0] | [.LastDevLibraryPath, has(\"LastMachineExportPath\")]", unpacked + "/G-A.qvdev"),
              "[\"Steel.clb\",false]");
    const DebianToolRun everything = runDebianTool("unzip", {"-p", archive});
    EXPECT_FALSE(everything.output.contains("hunter2")) << "a password reached the bundle";
}

TEST_F(BundleExportDialogTest, ALinkHoldsOnlyWhileItsLibraryIsChecked)
{
    if (const QString missing = toolMissing(); !missing.isEmpty())
        GTEST_SKIP() << missing.toStdString();
    open(false);
    EXPECT_TRUE(linkEnabled("Laser A"));
    clickCheck("Steel (home)");
    EXPECT_FALSE(model().item(row("Steel (home)"))->values.value("checked").toBool());
    EXPECT_FALSE(linkEnabled("Laser A"));
    clickCheck("Steel (home)");
    EXPECT_TRUE(linkEnabled("Laser A"));

    QTest::mouseClick(child("pbSelectNone"), Qt::LeftButton);
    EXPECT_FALSE(linkEnabled("Laser A"));
    EXPECT_FALSE(rows().join("").contains("[x]"));
    QTest::mouseClick(child("pbSelectAll"), Qt::LeftButton);
    EXPECT_TRUE(linkEnabled("Laser A"));
    EXPECT_EQ(rows(), everyDefaultRow);

    clickCheck("Steel (home)");
    const QString unlinked = path("unlinked.qvzip");
    exportTo(unlinked);
    const QString manifest = unpack(unlinked) + "/CorvaneSoftware.json";
    EXPECT_EQ(jq("[.CorvaneSoftware.manifest[] | select(.name == \"Laser A\") | has(\"link-name\", \"link-filename\")]",
                 manifest),
              "[false,false]");
}

TEST_F(BundleExportDialogTest, NothingCheckedWritesAnEmptyManifestAndShowingAgainResetsTheChecks)
{
    if (const QString missing = toolMissing(); !missing.isEmpty())
        GTEST_SKIP() << missing.toStdString();
    open(false);
    QTest::mouseClick(child("pbSelectNone"), Qt::LeftButton);
    const QString empty = path("empty.qvzip");
    exportTo(empty);
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_EQ(runDebianTool("unzip", {"-Z1", empty}).output, "CorvaneSoftware.json\n");
    EXPECT_EQ(jq(".CorvaneSoftware.manifest", unpack(empty) + "/CorvaneSoftware.json"), "[]");

    dialog->show();
    EXPECT_EQ(rows(), everyDefaultRow);
}

TEST_F(BundleExportDialogTest, FromTheDeviceListOnlyTheChosenDeviceIsChecked)
{
    MachineSession machine;
    auto list = std::make_unique<DevicesDialog>(machine, *prefs, nullptr, DeviceWizardFactory());
    list->show();
    auto* entries = list->findChild<QListWidget*>("lvDevices");
    ASSERT_EQ(entries->count(), 3);
    entries->setCurrentRow(0);
    QStringList shown;
    bool linkedBefore = true;
    bool linkedAfter = false;
    onNextModalDialog<BundleExportDialog>([&](BundleExportDialog& exporter) {
        dialog.reset(&exporter);
        shown = rows();
        linkedBefore = linkEnabled("Laser A");
        clickCheck("Steel (home)");
        linkedAfter = linkEnabled("Laser A");
        (void)dialog.release();
        exporter.reject();
    });
    QTest::mouseClick(list->findChild<QPushButton*>("pbExport"), Qt::LeftButton);
    EXPECT_EQ(shown, (QStringList{"Application", "  Settings [ ]", "  Hotkeys [ ]", "Devices", "  Laser A [x]",
                                  "Material Libraries", "  Steel (shop) [ ]", "  Steel (home) [ ]"}));
    EXPECT_FALSE(linkedBefore);
    EXPECT_TRUE(linkedAfter);
}

TEST_F(BundleExportDialogTest, AFailedExportNamesTheFileLeavesNoneAndStaysOpen)
{
    open(false);
    const QString locked = path("locked");
    ASSERT_TRUE(QDir().mkpath(locked));
    const QString nowhere = path("no-such-folder/bundle.qvzip");
    {
        MessageBoxDriver boxes({MessageBoxDriver::key(Qt::Key_Return)});
        exportTo(nowhere);
        ASSERT_EQ(boxes.seen().size(), 1);
        EXPECT_TRUE(boxes.seen().first().text.contains(nowhere)) << boxes.seen().first().text.toStdString();
    }
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_FALSE(QFileInfo::exists(nowhere));
    EXPECT_EQ(rows(), everyDefaultRow) << "the checks stay as they were";

    ASSERT_TRUE(QFile::remove(shopLibrary));
    ASSERT_TRUE(QDir().mkpath(shopLibrary)); // no longer a file that can be read
    const QString target = path("bundle.qvzip");
    {
        MessageBoxDriver boxes({MessageBoxDriver::key(Qt::Key_Return)});
        exportTo(target);
        ASSERT_EQ(boxes.seen().size(), 1);
        EXPECT_TRUE(boxes.seen().first().text.contains("Steel (shop)")) << boxes.seen().first().text.toStdString();
    }
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_FALSE(QFileInfo::exists(target));

    clickCheck("Steel (shop)");
    exportTo(target);
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_TRUE(QFileInfo(target).isFile());
}

TEST_F(BundleExportDialogTest, OpenArtLibrariesTravelByteForByte)
{
    if (const QString missing = toolMissing(); !missing.isEmpty())
        GTEST_SKIP() << missing.toStdString();
    ASSERT_TRUE(QDir().mkpath(path("art")));
    ArtLibrary written;
    ASSERT_TRUE(written.saveAs(path("art/Shapes.qvart")));
    ASSERT_TRUE(loadArtLibrary(path("art/Shapes.qvart")));
    open(false);
    QStringList expected = everyDefaultRow;
    expected << "Art Libraries" << "  Shapes [x]";
    EXPECT_EQ(rows(), expected);
    const QString archive = path("art.qvzip");
    exportTo(archive);
    const QString unpacked = unpack(archive);
    EXPECT_EQ(runDebianTool("cmp", {unpacked + "/Shapes.qvart", path("art/Shapes.qvart")}).exitCode, 0);
    EXPECT_EQ(jq("[.CorvaneSoftware.manifest[] | select(.action == \"import-artlib\") | [.name, .group, .icon, .source]]",
                 unpacked + "/CorvaneSoftware.json"),
              "[[\"Shapes\",\"Art Libraries\",\"filetype:art-library\",\"Shapes.qvart\"]]");
}
