// A settings bundle on its way from one user to another, through the
// program's window as a user goes: exported from one home (its own settings
// and documents folders), then opened in a second, fresh home by
// File > Bundles > Import Bundle, a drop, a paste, Import Preferences and the
// device list's Import.
#include "app/MainWindowFixture.h"
#include "app/job/ScriptedFileChoice.h"
#include "app/road/RoadSteps.h"

#include "Screenshots.h"
#include "TestFiles.h"

#include "bundles/BundleExportDialog.h"
#include "bundles/BundleImportActions.h"
#include "bundles/BundleImportDialog.h"
#include "context/MachineSession.h"
#include "devices/DevicesDialog.h"
#include "editing/ClipboardController.h"
#include "io/ZipActionModel.h"
#include "prefs/Preferences.h"
#include "shell/SupportData.h"

#include "AppStartupRecord.h"
#include "cutsettings/CutLibrary.h"
#include "device/UserDevice.h"
#include "document/ArtLibrary.h"

#include <QComboBox>
#include <QDirIterator>
#include <QDropEvent>
#include <QMenuBar>
#include <QMessageBox>
#include <QMimeData>
#include <QSignalSpy>
#include <QTreeWidget>
#include <QUrl>

#include <optional>

using namespace road;

namespace {

// A list as lines, so that a failure shows it readably.
std::string roadLines(const QStringList& list)
{
    return list.join('\n').toStdString();
}


// The rows of an import dialog's tree: "name [x] status" (groups bare).
QStringList rowsOf(const BundleImportDialog& dialog)
{
    QStringList shown;
    forEachBundleItem(dialog.itemModel()->root(), [&](ZipAction& item) {
        const QVariantMap& v = item.values;
        if (v.value("class").toString() == "group")
            shown.append(v.value("name").toString());
        else
            shown.append("  " + v.value("name").toString() + (v.value("checked").toBool() ? " [x] " : " [ ] ") +
                         v.value("status").toString());
    });
    return shown;
}

// The import dialog's step: its rows noted, then Import clicked.
ModalDialogDriver::Step importStep(const QString& name, QStringList& rows)
{
    return ModalDialogDriver::on<BundleImportDialog>(name, [&rows](BundleImportDialog& d) {
        rows = rowsOf(d);
        click(d.findChild<QPushButton*>("pbImport"));
    });
}

// The preferences as a bundle carries them: no secrets, none of this
// computer's own keys.
QJsonObject portablePreferences(const QJsonObject& all)
{
    QJsonObject portable = withoutSecrets(all);
    for (const QString& key : localPreferenceKeys())
        portable.remove(key);
    return portable;
}

// Every path below folder (folders end in "/"), links included.
QStringList listing(const QString& folder)
{
    QStringList paths;
    QDirIterator it(folder, QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QFileInfo entry(it.next());
        paths.append(QDir(folder).relativeFilePath(entry.filePath()) +
                     (entry.isDir() && !entry.isSymLink() ? "/" : ""));
    }
    paths.sort();
    return paths;
}

} // namespace

// The first user's home exports a bundle (settings, hotkeys, a device linked
// to a material library, an art library); the window then runs in a second,
// fresh home whose user has one device of their own.
class BundleImportRoad : public MainWindowFixture
{
protected:
    void SetUp() override
    {
        source.emplace();
        exportFirstUsersBundle();
        if (HasFatalFailure())
            return;
        home.emplace();
        MainWindowFixture::SetUp();
        appStartupRecord().settingsFolderCache = home->filePath("settings");
        ASSERT_TRUE(QDir().mkpath(home->filePath("settings")));
        auto* own = new UserDevice;
        own->Name = "GRBL";
        own->DisplayName = "Home Laser";
        own->GUID = "G-HOME";
        own->ConnectionKind = 0;
        prefs->DeviceList.append(own);
    }
    void TearDown() override
    {
        MainWindowFixture::TearDown();
        home.reset();
        source.reset();
    }

    void exportFirstUsersBundle()
    {
        Preferences first;
        setGlobalPreferences(&first);
        appStartupRecord().settingsFolderCache = source->filePath("settings");
        ASSERT_TRUE(QDir().mkpath(source->filePath("settings")));
        ASSERT_TRUE(QDir().mkpath(source->filePath("libraries")));
        writeTestFile(source->filePath("settings/hotkeys.json"), "{\"actionSave\": \"Ctrl+Alt+S\"}\n");
        first.DefaultFontName = "Bundle Sans";
        first.RecentFiles = {source->filePath("recent.qvpj")};
        first.LastExportPath = source->filePath("exports");
        CutLibrary cuts;
        cuts.setDisplayName("Steel (shop)");
        const QString library = source->filePath("libraries/Steel.clb");
        ASSERT_TRUE(cuts.save(library));
        first.MaterialLibraries = {library};
        auto* laser = new UserDevice;
        laser->Name = "GRBL";
        laser->DisplayName = "Shop Laser";
        laser->GUID = "G-SHOP";
        laser->ConnectionKind = 0;
        laser->LastDevLibraryPath = library;
        first.DeviceList.append(laser);
        const QString art = source->filePath("libraries/Shapes.qvart");
        ArtLibrary written;
        ASSERT_TRUE(written.saveAs(art));
        ASSERT_TRUE(loadArtLibrary(art));
        firstPreferences = portablePreferences(first.toJson());

        archive = source->filePath("first.qvzip");
        {
            ScriptedFileChoice files;
            files.answer = archive;
            BundleExportDialog exporter(nullptr, false, &first);
            exporter.show();
            QTest::mouseClick(exporter.findChild<QDialogButtonBox*>("buttonBox")->button(QDialogButtonBox::Ok),
                              Qt::LeftButton);
            EXPECT_EQ(exporter.result(), QDialog::Accepted);
        }
        ASSERT_TRUE(QFileInfo(archive).isFile());
        unloadArtLibrary(art);
        // The first user's files are not on the second user's computer.
        ASSERT_TRUE(QFile::remove(library));
        setGlobalPreferences(nullptr);
        appStartupRecord().settingsFolderCache.clear();
    }

    QString documents(const QString& relative) const { return home->filePath("Documents/Corvane/" + relative); }

    std::optional<FreshHome> source;
    std::optional<FreshHome> home;
    QString archive;
    QJsonObject firstPreferences;
};

TEST_F(BundleImportRoad, ImportBundleBringsTheFirstUsersSettingsLibrariesAndDevice)
{
    // A dangling link where the material library would go: taken, never followed.
    ASSERT_TRUE(QDir().mkpath(documents("MaterialLibraries")));
    ASSERT_TRUE(QFile::link(home->filePath("outside/planted.clb"), documents("MaterialLibraries/Steel.clb")));
    const QStringList before = listing(home->root);
    // What the window follows of the import: the device list and the record read anew.
    QSignalSpy profiles(&window->machine(), &MachineSession::deviceProfilesChanged);
    QSignalSpy preferences(window->preferences(), &Preferences::changed);

    ScriptedFileChoice files;
    files.answer = archive;
    QStringList rows;
    QString question;
    ModalDialogDriver steps({
        importStep("the bundle's items", rows),
        ModalDialogDriver::on<QMessageBox>("the replace question",
                                           [&](QMessageBox& box) {
                                               question = box.text();
                                               clickMessageButton(box, "Yes");
                                           }),
    });
    clickMenus(*window->menuBar(), {form().menu_File, form().menuFileBundles}, *form().actionImport_Bundle);
    walk(steps);

    ASSERT_EQ(files.requests.size(), 1);
    EXPECT_EQ(files.requests[0].caption, "Import Bundle");
    EXPECT_EQ(files.requests[0].filters, QStringList{"Corvane Bundle (*.qvzip *.qvvendor)"});
    EXPECT_EQ(roadLines(rows), roadLines({"Application", "  Settings [x] merge", "  Hotkeys [x] merge", "Devices",
                                 "  Shop Laser [x] merge", "Material Libraries", "  Steel (shop) [x] merge",
                                 "Art Libraries", "  Shapes [x] merge"}));
    EXPECT_TRUE(question.contains("Settings")) << question.toStdString();
    EXPECT_FALSE(question.contains("Hotkeys")) << "no hotkeys file of the user's is replaced";

    // The preferences are the first user's, but for this computer's own keys.
    QJsonObject mine = portablePreferences(prefs->toJson());
    QJsonObject theirs = firstPreferences;
    mine.remove("MaterialLibraries");
    theirs.remove("MaterialLibraries");
    for (auto it = theirs.begin(); it != theirs.end(); ++it)
        EXPECT_EQ(mine.value(it.key()), it.value()) << it.key().toStdString();
    EXPECT_EQ(prefs->DefaultFontName, "Bundle Sans");
    EXPECT_TRUE(prefs->RecentFiles.isEmpty()) << "recent files are this computer's";
    EXPECT_EQ(readTestFile(home->filePath("settings/hotkeys.json")), "{\"actionSave\": \"Ctrl+Alt+S\"}\n");

    // The library got a free name beside the link; the link's target stays absent.
    const QString stored = documents("MaterialLibraries/Steel_1.clb");
    EXPECT_TRUE(QFileInfo(stored).isFile());
    EXPECT_TRUE(QFileInfo(documents("MaterialLibraries/Steel.clb")).isSymLink());
    EXPECT_FALSE(QFileInfo::exists(home->filePath("outside")));
    EXPECT_EQ(prefs->MaterialLibraries, QStringList{stored});
    ASSERT_EQ(prefs->DeviceList.size(), 2);
    EXPECT_EQ(prefs->DeviceList[0]->DisplayName, "Home Laser") << "the user's own device stays";
    EXPECT_EQ(prefs->DeviceList[1]->DisplayName, "Shop Laser");
    EXPECT_EQ(prefs->DeviceList[1]->LastDevLibraryPath, stored);

    const QString art = documents("ArtLibraries/Shapes.qvart");
    EXPECT_TRUE(QFileInfo(art).isFile());
    const auto* libs = window->findChild<QTreeWidget*>("twLibs");
    ASSERT_NE(libs, nullptr);
    EXPECT_FALSE(libs->findItems("Shapes", Qt::MatchExactly).isEmpty()) << "the art library dock lists it";
    const auto* materials = window->findChild<QComboBox*>("cmbLibraryChoice");
    ASSERT_NE(materials, nullptr);
    EXPECT_GE(materials->findData(stored), 0) << "the material library dock lists it";

    EXPECT_EQ(profiles.size(), 1);
    int rereads = 0;
    for (const QList<QVariant>& change : std::as_const(preferences))
        rereads += change[0].toString().isEmpty() ? 1 : 0;
    EXPECT_EQ(rereads, 1);

    // Nothing else appeared in the home: the settings backup, the libraries.
    QStringList added;
    for (const QString& entry : listing(home->root))
        if (!before.contains(entry))
            added.append(entry);
    static const QRegularExpression expected(
        R"(^(settings/(prefs\.ini|hotkeys\.json|backup/|backup/prefs/|backup/prefs/[^/]+)|Documents/Corvane/)"
        R"((MaterialLibraries/Steel_1\.clb|ArtLibraries/|ArtLibraries/Shapes\.qvart)|cache/.*|data/.*)$)");
    for (const QString& entry : added)
        EXPECT_TRUE(expected.match(entry).hasMatch()) << "unexpected " << entry.toStdString();
    unloadArtLibrary(art);
}

// However the bundle reaches the window, the import dialog opens (and
// Cancel changes nothing).
TEST_F(BundleImportRoad, ADropAPasteAndImportPreferencesEachOpenTheImport)
{
    const QStringList settingsBefore = listing(home->filePath("settings"));
    ScriptedFileChoice files;
    files.answer = archive;
    const std::pair<const char*, std::function<void()>> ways[] = {
        {"a drop",
         [&] {
             QMimeData data;
             data.setUrls({QUrl::fromLocalFile(archive)});
             QDragEnterEvent enter(QPoint(400, 400), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
             QCoreApplication::sendEvent(window.get(), &enter);
             QDropEvent drop(QPointF(400, 400), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
             QCoreApplication::sendEvent(window.get(), &drop);
         }},
        {"a paste",
         [&] {
             QMimeData data;
             data.setUrls({QUrl::fromLocalFile(archive)});
             Point2 offset(5, 0);
             windowParts(*window).clipboard().pasteFromSystemClipboard(&data, Point2(), false, true, offset);
         }},
        {"Import Preferences",
         [&] {
             clickMenus(*window->menuBar(), {form().menu_File, form().menuFilePrefs}, *form().actionImport_Prefs);
         }},
    };
    for (const auto& [name, way] : ways) {
        SCOPED_TRACE(name);
        QStringList rows;
        ModalDialogDriver steps({ModalDialogDriver::on<BundleImportDialog>("the import", [&](BundleImportDialog& d) {
            rows = rowsOf(d);
            QTest::keyClick(&d, Qt::Key_Escape);
        })});
        way();
        walk(steps);
        EXPECT_EQ(rows.size(), 9) << rows.join(", ").toStdString();
    }
    EXPECT_EQ(prefs->DeviceList.size(), 1);
    EXPECT_EQ(listing(home->filePath("settings")), settingsBefore);
}

// The device list's Import takes a bundle's devices and material libraries
// only, and lists the new device at once.
TEST_F(BundleImportRoad, TheDeviceListImportsOnlyDevicesAndMaterialLibraries)
{
    ScriptedFileChoice files;
    files.answer = archive;
    QStringList rows;
    QStringList entries;
    ModalDialogDriver steps({
        ModalDialogDriver::on<DevicesDialog>("the device list",
                                             [&](DevicesDialog& d) { click(child<QPushButton>(d, "pbImport")); }),
        importStep("the bundle's devices", rows),
        ModalDialogDriver::on<DevicesDialog>("the list after the import",
                                             [&](DevicesDialog& d) {
                                                 for (const auto& device : d.devices())
                                                     entries.append(device->DisplayName);
                                                 clickDialogButton(d, QDialogButtonBox::Ok);
                                             }),
    });
    form().actionDevice_Management->trigger();
    walk(steps);
    ASSERT_EQ(files.requests.size(), 1);
    EXPECT_EQ(files.requests[0].filters, QStringList{"Device Profile (*.qvdev *.qvzip *.qvvendor)"});
    EXPECT_EQ(roadLines(rows), roadLines({"Devices", "  Shop Laser [x] merge", "Material Libraries", "  Steel (shop) [x] merge"}));
    EXPECT_EQ(roadLines(entries), roadLines({"Home Laser", "Shop Laser"}));
    EXPECT_EQ(prefs->DefaultFontName, Preferences().DefaultFontName) << "no settings came with the devices";
    EXPECT_TRUE(QFileInfo(documents("MaterialLibraries/Steel.clb")).isFile());
}
