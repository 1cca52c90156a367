// The bundle import's item actions: what each application item and library
// of a bundle would change (its status and destination) and what its import
// writes. Bundles are written by the export's own writer, or by Python's
// zipfile (tests/data/make_hostile_bundles.py) where they attack the import.
#include "app/bundles/HomeFolders.h"
#include "app/bundles/HostileBundles.h"
#include "app/context/FakeAppContext.h"
#include "app/messages/MessageBoxDriver.h"
#include "app/prefs/SettingsFolderFixture.h"

#include "ScopedFileSizeLimit.h"
#include "TestFiles.h"

#include "bundles/BundleImportActions.h"
#include "bundles/BundleWriting.h"
#include "bundles/ZipWriterAction.h"
#include "hotkeys/HotkeySet.h"
#include "io/ZipActionModel.h"
#include "io/ZipReader.h"

#include "device/UserDevice.h"
#include "document/ArtLibrary.h"
#include "document/BundleManifest.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QSignalSpy>

namespace import_actions_test {

// The window's side of an import, as the actions see it.
class ImportContext : public FakeAppContext
{
public:
    bool savePreferences() override
    {
        ++saves;
        return saveSucceeds;
    }
    void artLibraryLoaded(ArtLibrary* library) override { loadedLibraries.append(library); }
    void materialLibrariesChanged() override { ++libraryListChanges; }
    HotkeySet* hotkeys() const override { return registry; }

    bool saveSucceeds = true;
    int saves = 0;
    QList<ArtLibrary*> loadedLibraries;
    int libraryListChanges = 0;
    HotkeySet* registry = nullptr;
};

// One entry of a test bundle: its action, entry name, the name it is
// stored under ("source"; the entry name when empty) and its bytes.
struct Entry {
    QString action;
    QString filename;
    QByteArray bytes;
    QString source = {};
};

class Fixture : public SettingsFolderFixture
{
protected:
    static QByteArray json(const QJsonObject& object) { return QJsonDocument(object).toJson(QJsonDocument::Indented); }
    static QJsonObject jsonOf(const QByteArray& bytes) { return QJsonDocument::fromJson(bytes).object(); }

    void TearDown() override
    {
        reader.reset();
        model.reset();
        SettingsFolderFixture::TearDown();
    }

    // Writes the entries as a bundle with the export's writer and opens it:
    // the import's items, one per entry, in the dialog's model.
    QList<ZipAction*> open(const QList<Entry>& entries)
    {
        ZipActionModel written;
        for (const Entry& entry : entries) {
            auto item = ZipWriterDataAction(entry.filename, entry.filename, entry.filename, {}, entry.bytes);
            item->values.insert("action", entry.action);
            if (!entry.source.isEmpty())
                item->values.insert("source", entry.source);
            findOrAddBundleItem(written, std::move(item), "Items");
        }
        const QString archive = path(QString("bundle-%1.qvzip").arg(++bundles));
        const BundleWriteResult result = writeBundle(archive, bundleEntries(written), {}, {});
        EXPECT_TRUE(result.written) << result.failedEntry.toStdString();
        return openArchive(archive);
    }

    QList<ZipAction*> openArchive(const QString& archive)
    {
        reader = std::make_unique<ZipReader>(archive);
        model = std::make_unique<ZipActionModel>();
        const std::optional<BundleManifest> manifest =
            BundleManifest::fromJson(reader->readEntry(bundle::manifestEntryName, bundle::smallEntryLimit));
        EXPECT_TRUE(manifest.has_value());
        QList<ZipAction*> items;
        for (const QJsonObject& entry : manifest ? manifest->entries : QList<QJsonObject>()) {
            auto item = std::make_unique<ZipAction>(readBundleEntry(entry));
            item->values.insert("class", "reader");
            items.append(model->item(findOrAddBundleItem(*model, std::move(item), "Items")));
        }
        return items;
    }

    // Evaluates the item as the dialog does when it opens the bundle.
    QString evaluate(ZipAction& item)
    {
        const QString status = evaluateBundleItem(*reader, *model, item, {}, prefs.get());
        item.values.insert("status", status);
        return status;
    }

    ZipAction& only(const Entry& entry)
    {
        items = open({entry});
        EXPECT_EQ(items.size(), 1);
        return *items.first();
    }

    // The preferences as the export writes them.
    QJsonObject exportedSettings() const { return exportedPreferences(prefs->toJson()); }

    QString documentsFolder(const QString& sub) const { return home.documents() + "/Corvane/" + sub; }
    QString presetsFile() const { return path("presets/image_presets.qvimg"); }

    HomeFolders home;
    std::unique_ptr<ZipReader> reader;
    std::unique_ptr<ZipActionModel> model;
    QList<ZipAction*> items;
    ImportContext context;
    int bundles = 0;
};

} // namespace import_actions_test

using BundleImportActions = import_actions_test::Fixture;

// Settings.

TEST_F(BundleImportActions, SettingsChangeOnlyWhereAKeyOfTheUsersDiffers)
{
    // What the export leaves out: secrets, the device list, the history.
    prefs->Misc = QJsonObject{{"WebTool_Nest", QJsonObject{{"token", "mine"}, {"zoom", 1}}}};
    prefs->RecentFiles = {path("mine.qvpj")};
    const QString ownLibrary = path("own.clb");
    writeTestFile(ownLibrary, "own");
    prefs->MaterialLibraries = {ownLibrary};
    selectNewDevice()->GUID = "MINE";
    const struct {
        const char* what;
        std::function<void(QJsonObject&)> edit;
        const char* status;
    } cases[] = {
        {"every key as the user has it", [](QJsonObject&) {}, "done"},
        {"a key the user's preferences do not write", [](QJsonObject& s) { s.insert("FutureOption", 7); }, "done"},
        {"only this computer's keys differ",
         [](QJsonObject& s) {
             s.insert("RecentFiles", QJsonArray{"/elsewhere/a.qvpj"});
             s.insert("LastImportPath", "/elsewhere");
             s.insert("DeviceList", QJsonArray{QJsonObject{{"GUID", "OTHER"}}});
             s.insert("DefaultDevice", 3);
         },
         "done"},
        {"only a secret differs", [](QJsonObject& s) { s.insert("UploadToken", "theirs"); }, "done"},
        {"only libraries this computer lacks",
         [&](QJsonObject& s) { s.insert("MaterialLibraries", QJsonArray{"/elsewhere/missing.clb", ownLibrary}); },
         "done"},
        {"another font", [](QJsonObject& s) { s.insert("DefaultFontName", "Other Sans"); }, "merge"},
        {"not an object", nullptr, "error"},
    };
    for (const auto& c : cases) {
        QJsonObject settings = exportedSettings();
        if (c.edit)
            c.edit(settings);
        ZipAction& item = only({"import-settings", "settings.qvprefs", c.edit ? json(settings) : "[1, 2]"});
        EXPECT_EQ(evaluate(item), c.status) << c.what;
    }
}

TEST_F(BundleImportActions, SettingsReplaceTheUsersButNeverTheirDevicesHistoryOrSecrets)
{
    const QString ownLibrary = path("own.clb");
    const QString existing = path("existing.clb");
    writeTestFile(ownLibrary, "own");
    writeTestFile(existing, "here");
    prefs->MaterialLibraries = {ownLibrary};
    prefs->RecentFiles = {path("mine.qvpj")};
    prefs->LastImportPath = path("imports");
    prefs->Misc = QJsonObject{{"WebTool_Nest", QJsonObject{{"token", "mine"}, {"zoom", 1}}}};
    UserDevice* own = selectNewDevice();
    own->DisplayName = "My Laser";
    own->GUID = "MINE";
    prefs->DefaultDevice = 0;

    QJsonObject settings = exportedSettings();
    settings.insert("DefaultDevice", 4);
    settings.insert("DefaultFontName", "Bundle Sans");
    settings.insert("DeviceList", QJsonArray{QJsonObject{{"GUID", "THEIRS"}, {"Name", "GRBL"}}});
    settings.insert("RecentFiles", QJsonArray{"/elsewhere/theirs.qvpj"});
    settings.insert("LastImportPath", "/elsewhere");
    settings.insert("MaterialLibraries", QJsonArray{"/elsewhere/missing.clb", existing, ownLibrary});
    settings.insert("Misc", QJsonObject{{"WebTool_Nest", QJsonObject{{"token", "theirs"}, {"zoom", 2}}},
                                        {"Extra", QJsonObject{{"password", "theirs"}}}});
    ZipAction& item = only({"import-settings", "settings.qvprefs", json(settings)});
    ASSERT_EQ(evaluate(item), "merge");

    QSignalSpy changes(prefs.get(), &Preferences::changed);
    EXPECT_EQ(importSettingsItem(*reader, item, context), ItemImportResult::Imported);
    EXPECT_EQ(context.saves, 1);
    ASSERT_EQ(changes.size(), 1);
    EXPECT_EQ(changes[0][0].toString(), QString()) << "the record was read anew: every key";
    EXPECT_EQ(prefs->DefaultFontName, "Bundle Sans");
    ASSERT_EQ(prefs->DeviceList.size(), 1);
    EXPECT_EQ(prefs->DeviceList.first()->GUID, "MINE");
    EXPECT_EQ(prefs->DeviceList.first()->DisplayName, "My Laser");
    EXPECT_EQ(prefs->DefaultDevice, 0);
    EXPECT_EQ(currentDevice(), nullptr); // the records were replaced by copies
    EXPECT_EQ(prefs->RecentFiles, QStringList{path("mine.qvpj")});
    EXPECT_EQ(prefs->LastImportPath, path("imports"));
    EXPECT_EQ(prefs->MaterialLibraries, (QStringList{ownLibrary, existing}));
    EXPECT_EQ(prefs->Misc, (QJsonObject{{"WebTool_Nest", QJsonObject{{"token", "mine"}, {"zoom", 2}}},
                                        {"Extra", QJsonObject{}}}));
}

TEST_F(BundleImportActions, SettingsAreNotReplacedWithoutTheWindowsBackup)
{
    prefs->DefaultFontName = "Mine";
    QJsonObject settings = exportedSettings();
    settings.insert("DefaultFontName", "Bundle Sans");
    ZipAction& item = only({"import-settings", "settings.qvprefs", json(settings)});
    ASSERT_EQ(evaluate(item), "merge");
    context.saveSucceeds = false;
    QSignalSpy changes(prefs.get(), &Preferences::changed);
    EXPECT_EQ(importSettingsItem(*reader, item, context), ItemImportResult::Failed);
    EXPECT_EQ(prefs->DefaultFontName, "Mine");
    EXPECT_TRUE(changes.isEmpty());
}

TEST_F(BundleImportActions, DragHandleFlagsFollowOnlyWhenTheBundleKeepsThem)
{
    for (const bool keeps : {false, true}) {
        prefs->SaveDragHandleStates = true;
        prefs->ShowScaleHandles = prefs->ShowMoveHandles = prefs->ShowRotateHandles = prefs->ShowShearHandles = true;
        QJsonObject settings = exportedSettings();
        settings.insert("SaveDragHandleStates", keeps);
        for (const char* key : {"ShowScaleHandles", "ShowMoveHandles", "ShowRotateHandles", "ShowShearHandles"})
            settings.insert(key, false);
        ZipAction& item = only({"import-settings", "settings.qvprefs", json(settings)});
        ASSERT_EQ(evaluate(item), "merge");
        ASSERT_EQ(importSettingsItem(*reader, item, context), ItemImportResult::Imported);
        EXPECT_EQ(prefs->SaveDragHandleStates, keeps);
        const QList<bool> flags{prefs->ShowScaleHandles, prefs->ShowMoveHandles, prefs->ShowRotateHandles,
                                prefs->ShowShearHandles};
        EXPECT_EQ(flags, QList<bool>(4, !keeps)) << "SaveDragHandleStates " << keeps;
    }
}

// Hotkeys.

namespace {
// An action of the window under an object name, with its default shortcut.
QAction* addNamedAction(QWidget& window, const char* name, const char* text, const char* key = "")
{
    auto* action = new QAction(QString::fromLatin1(text), &window);
    action->setObjectName(QString::fromLatin1(name));
    action->setShortcut(QKeySequence(QString::fromLatin1(key)));
    window.addAction(action);
    return action;
}
} // namespace

TEST_F(BundleImportActions, HotkeysReplaceTheFileKeepingTheOldOneAndApplyIt)
{
    QWidget window;
    QAction* save = addNamedAction(window, "actionSave", "Save", "Ctrl+S");
    QAction* open = addNamedAction(window, "actionOpen", "Open", "Ctrl+O");
    const QByteArray old = "{\"actionSave\": \"Ctrl+Shift+S\"}\n";
    writeTestFile(path("hotkeys.json"), old);
    HotkeySet registry;
    registry.registerActions(&window, path("hotkeys.json"));
    context.registry = &registry;
    ASSERT_EQ(save->shortcut(), QKeySequence("Ctrl+Shift+S"));

    const QByteArray offered = "{\n  \"actionOpen\": \"Ctrl+Shift+O\"\n}";
    ZipAction& same = only({"import-hotkeys", "hotkeys.json", old});
    EXPECT_EQ(evaluate(same), "done");
    EXPECT_EQ(importHotkeysItem(*reader, same, context), ItemImportResult::Unchanged);

    ZipAction& item = only({"import-hotkeys", "hotkeys.json", offered});
    ASSERT_EQ(evaluate(item), "merge");
    EXPECT_EQ(item.values.value("path").toString(), path("hotkeys.json"));
    EXPECT_EQ(importHotkeysItem(*reader, item, context), ItemImportResult::Imported);
    EXPECT_EQ(readTestFile(path("hotkeys.json")), offered);
    EXPECT_EQ(readTestFile(path("hotkeys.json.old")), old);
    EXPECT_EQ(save->shortcut(), QKeySequence("Ctrl+S"));
    EXPECT_EQ(open->shortcut(), QKeySequence("Ctrl+Shift+O"));
}

// A bundle that puts Start on the key Save had is told to the user, who
// would otherwise start a job when saving.
TEST_F(BundleImportActions, HotkeysThatPutStartOnAnotherCommandsKeyAreShown)
{
    QWidget window;
    addNamedAction(window, "actionSave", "&Save", "Ctrl+S");
    addNamedAction(window, "actionStartLaser", "Start");
    HotkeySet registry;
    registry.registerActions(&window, path("hotkeys.json"));
    context.registry = &registry;

    for (const auto& [offered, shown] : {std::pair{QByteArray(R"({"actionStartLaser": "Ctrl+S"})"), true},
                                         std::pair{QByteArray(R"({"actionStartLaser": "F9"})"), false}}) {
        ZipAction& item = only({"import-hotkeys", "hotkeys.json", offered});
        ASSERT_EQ(evaluate(item), "merge");
        MessageBoxDriver boxes({MessageBoxDriver::key(Qt::Key_Return)});
        EXPECT_EQ(importHotkeysItem(*reader, item, context), ItemImportResult::Imported);
        ASSERT_EQ(boxes.seen().size(), shown ? 1 : 0) << offered.toStdString();
        if (shown) {
            EXPECT_TRUE(boxes.seen()[0].text.contains("Start: Ctrl+S, which Save had"))
                << boxes.seen()[0].text.toStdString();
        }
    }
}

TEST_F(BundleImportActions, HotkeysWithoutAFileOfTheUsersLeaveNoOldCopy)
{
    ZipAction& item = only({"import-hotkeys", "hotkeys.json", "{}"});
    ASSERT_EQ(evaluate(item), "merge");
    EXPECT_EQ(importHotkeysItem(*reader, item, context), ItemImportResult::Imported);
    EXPECT_EQ(readTestFile(path("hotkeys.json")), "{}");
    EXPECT_FALSE(QFileInfo::exists(path("hotkeys.json.old")));
}

// Presets.

TEST(BundlePresetNames, TheSmallestFreeNumberUpToTheLimit)
{
    const QJsonObject presets{{"Photo", 1}, {"Photo (1)", 2}, {"Photo (3)", 3}, {"Logo", 4}};
    EXPECT_EQ(freePresetName(presets, "Text", 999), "Text");
    EXPECT_EQ(freePresetName(presets, "Logo", 999), "Logo (1)");
    EXPECT_EQ(freePresetName(presets, "Photo", 999), "Photo (2)");
    EXPECT_EQ(freePresetName(presets, "Photo", 1), "");
}

TEST_F(BundleImportActions, PresetsMergeByNameMovingTheUsersAside)
{
    const QJsonObject photo{{"gamma", 1.2}};
    const QJsonObject theirPhoto{{"gamma", 2.0}};
    QJsonObject crowded{{"Photo", photo}};
    for (int n = 1; n <= 999; ++n)
        crowded.insert(QString("Photo (%1)").arg(n), n);
    const struct {
        const char* what;
        QJsonObject user;
        QJsonObject offered;
        const char* status;
        QJsonObject merged;
    } cases[] = {
        {"a new preset", {{"Photo", photo}}, {{"Logo", 1}}, "merge", {{"Photo", photo}, {"Logo", 1}}},
        {"the same preset", {{"Photo", photo}}, {{"Photo", photo}}, "done", {}},
        {"one name, other content",
         {{"Photo", photo}, {"Photo (1)", 5}},
         {{"Photo", theirPhoto}},
         "merge",
         {{"Photo", theirPhoto}, {"Photo (1)", 5}, {"Photo (2)", photo}}},
        {"no free number left", crowded, {{"Photo", theirPhoto}}, "error", {}},
    };
    QDir().mkpath(path("presets"));
    for (const auto& c : cases) {
        writeTestFile(presetsFile(), json(c.user));
        ZipAction& item = only({"import-imagepresets", "image_presets.qvimg", json(c.offered)});
        ASSERT_EQ(evaluate(item), c.status) << c.what;
        EXPECT_EQ(item.values.value("path").toString(), presetsFile());
        if (QString(c.status) != "merge")
            continue;
        EXPECT_EQ(importPresetsItem(*reader, item), ItemImportResult::Imported) << c.what;
        EXPECT_EQ(jsonOf(readTestFile(presetsFile())), c.merged) << c.what;
    }
}

TEST_F(BundleImportActions, APresetFileTheUserLacksIsCopiedAsItIs)
{
    const QByteArray offered = "{\"Logo\":   {\"gamma\": 1}}\n\n";
    ZipAction& item = only({"import-materialtestpresets", "material_test_presets.qvmt", offered});
    ASSERT_EQ(evaluate(item), "merge");
    EXPECT_EQ(importPresetsItem(*reader, item), ItemImportResult::Imported);
    EXPECT_EQ(readTestFile(path("presets/material_test_presets.qvmt")), offered);
}

TEST_F(BundleImportActions, APresetWriteThatFailsLeavesTheOldFile)
{
    QDir().mkpath(path("presets"));
    const QByteArray own = json({{"Photo", QJsonObject{{"gamma", 1}}}});
    writeTestFile(presetsFile(), own);
    QJsonObject offered;
    for (int n = 0; n < 200; ++n)
        offered.insert(QString("Preset %1").arg(n), QString(100, 'x'));
    ZipAction& item = only({"import-imagepresets", "image_presets.qvimg", json(offered)});
    ASSERT_EQ(evaluate(item), "merge");
    {
        const ScopedFileSizeLimit fullDisk(4096);
        EXPECT_EQ(importPresetsItem(*reader, item), ItemImportResult::Failed);
    }
    EXPECT_EQ(readTestFile(presetsFile()), own);
    EXPECT_EQ(QDir(path("presets")).entryList(QDir::Files), QStringList{"image_presets.qvimg"});

    // A presets folder that cannot be: a file in its place.
    QDir(path("presets")).removeRecursively();
    writeTestFile(path("presets"), "a file");
    ZipAction& copied = only({"import-imagepresets", "image_presets.qvimg", json(offered)});
    ASSERT_EQ(evaluate(copied), "merge");
    EXPECT_EQ(importPresetsItem(*reader, copied), ItemImportResult::Failed);
    EXPECT_EQ(readTestFile(path("presets")), "a file");
}

// Libraries.

TEST_F(BundleImportActions, AMaterialLibraryAlreadyInPlaceIsOnlyRegistered)
{
    items = open({{"import-cutlib", "Steel.clb", "steel"}});
    ASSERT_EQ(items.size(), 1);
    const QString stored = documentsFolder("MaterialLibraries/Steel.clb");
    ZipAction& item = *items.first();
    ASSERT_EQ(evaluate(item), "merge");
    EXPECT_FALSE(item.values.value("skip-file").toBool());
    ASSERT_EQ(importCutLibraryItem(*reader, item, context), ItemImportResult::Imported);
    EXPECT_EQ(item.values.value("path").toString(), stored);
    EXPECT_EQ(readTestFile(stored), "steel");
    EXPECT_EQ(prefs->MaterialLibraries, QStringList{stored});
    EXPECT_EQ(context.libraryListChanges, 1);

    // Identical and registered: nothing to do.
    items = open({{"import-cutlib", "Steel.clb", "steel"}});
    EXPECT_EQ(evaluate(*items.first()), "done");

    // Identical but not registered: registered in place, the file left alone.
    prefs->MaterialLibraries.clear();
    items = open({{"import-cutlib", "Steel.clb", "steel"}});
    ASSERT_EQ(evaluate(*items.first()), "merge");
    EXPECT_TRUE(items.first()->values.value("skip-file").toBool());
    EXPECT_EQ(items.first()->values.value("path").toString(), stored);
    EXPECT_EQ(importCutLibraryItem(*reader, *items.first(), context), ItemImportResult::Imported);
    EXPECT_EQ(prefs->MaterialLibraries, QStringList{stored});
    EXPECT_EQ(QDir(documentsFolder("MaterialLibraries")).entryList(QDir::Files), QStringList{"Steel.clb"});

    // Other bytes under that name: a free name, the user's file untouched.
    items = open({{"import-cutlib", "Steel.clb", "other steel"}});
    ASSERT_EQ(evaluate(*items.first()), "merge");
    EXPECT_EQ(importCutLibraryItem(*reader, *items.first(), context), ItemImportResult::Imported);
    EXPECT_EQ(readTestFile(stored), "steel");
    EXPECT_EQ(readTestFile(documentsFolder("MaterialLibraries/Steel_1.clb")), "other steel");
}

TEST_F(BundleImportActions, LibrariesOfOneSourceGetCountersBeforeTheCompleteSuffix)
{
    items = open({{"import-cutlib", "Steel.clb", "one"},
                  {"import-cutlib", "Steel_1.clb", "two", "Steel.clb"},
                  {"import-cutlib", "a.b.clb", "three"},
                  {"import-cutlib", "a_x.b.clb", "four", "a.b.clb"}});
    ASSERT_EQ(items.size(), 4);
    QStringList names;
    for (ZipAction* item : items) {
        EXPECT_EQ(evaluate(*item), "merge");
        names.append(QFileInfo(item->values.value("path").toString()).fileName());
    }
    EXPECT_EQ(names, (QStringList{"Steel.clb", "Steel_1.clb", "a.b.clb", "a_1.b.clb"}));
    for (ZipAction* item : items)
        EXPECT_EQ(importCutLibraryItem(*reader, *item, context), ItemImportResult::Imported);
    EXPECT_EQ(readTestFile(documentsFolder("MaterialLibraries/Steel_1.clb")), "two");
    EXPECT_EQ(readTestFile(documentsFolder("MaterialLibraries/a_1.b.clb")), "four");
    EXPECT_EQ(prefs->MaterialLibraries.size(), 4);
}

TEST_F(BundleImportActions, ALibraryNameThatIsNotPlainIsAnError)
{
    for (const char* source : {"../x.clb", "/x.clb", "sub/x.clb", "..", "a./../../b", "..\\x.clb"}) {
        items = open({{"import-cutlib", "x.clb", "bytes", source}, {"import-artlib", "y.qvart", "bytes", source}});
        ASSERT_EQ(items.size(), 2);
        for (ZipAction* item : items)
            EXPECT_EQ(evaluate(*item), "error") << source;
    }
    // Without its folder a library would land in the working folder.
    QDir(home.documents()).removeRecursively();
    writeTestFile(home.documents(), "a file");
    items = open({{"import-cutlib", "x.clb", "bytes"}});
    EXPECT_EQ(evaluate(*items.first()), "error");
}

TEST_F(BundleImportActions, ADanglingLinkAtTheDestinationIsNotFollowed)
{
    const QString target = path("elsewhere/planted.clb");
    ASSERT_TRUE(QDir().mkpath(documentsFolder("MaterialLibraries")));
    ASSERT_TRUE(QFile::link(target, documentsFolder("MaterialLibraries/Steel.clb")));
    items = open({{"import-cutlib", "Steel.clb", "steel"}});
    ZipAction& item = *items.first();
    ASSERT_EQ(evaluate(item), "merge");
    EXPECT_EQ(item.values.value("path").toString(), documentsFolder("MaterialLibraries/Steel_1.clb"));
    EXPECT_EQ(importCutLibraryItem(*reader, item, context), ItemImportResult::Imported);
    EXPECT_EQ(readTestFile(documentsFolder("MaterialLibraries/Steel_1.clb")), "steel");
    EXPECT_FALSE(QFileInfo::exists(path("elsewhere")));
    EXPECT_EQ(QFileInfo(documentsFolder("MaterialLibraries/Steel.clb")).symLinkTarget(), target);
}

TEST_F(BundleImportActions, ALibraryWhoseExtractionFailsIsNotRegistered)
{
    items = open({{"import-cutlib", "Steel.clb", QByteArray(64 * 1024, 's')}, {"import-artlib", "Art.qvart", "art"}});
    ASSERT_EQ(items.size(), 2);
    for (ZipAction* item : items)
        ASSERT_EQ(evaluate(*item), "merge");
    // An entry the archive lacks reads as missing.
    ZipAction missing(QVariantMap{{"action", "import-cutlib"}, {"filename", "Gone.clb"}, {"class", "reader"}});
    ASSERT_EQ(evaluate(missing), "merge");
    {
        const ScopedFileSizeLimit fullDisk(4096);
        EXPECT_EQ(importCutLibraryItem(*reader, *items.at(0), context), ItemImportResult::Failed);
    }
    EXPECT_EQ(importCutLibraryItem(*reader, missing, context), ItemImportResult::Failed);
    EXPECT_EQ(importArtLibraryItem(*reader, *items.at(1), context), ItemImportResult::Failed); // no art library
    EXPECT_TRUE(prefs->MaterialLibraries.isEmpty());
    EXPECT_EQ(context.libraryListChanges, 0);
    EXPECT_TRUE(context.loadedLibraries.isEmpty());
    EXPECT_EQ(artLibraryCount(), 0);
    EXPECT_EQ(QDir(documentsFolder("MaterialLibraries")).entryList(QDir::Files), QStringList{});
}

TEST_F(BundleImportActions, AnArtLibraryIsStoredThenLoadedAndShown)
{
    ArtLibrary empty;
    ASSERT_TRUE(empty.saveAs(path("Shapes.qvart")));
    const QByteArray bytes = readTestFile(path("Shapes.qvart"));
    const QString stored = documentsFolder("ArtLibraries/Shapes.qvart");

    items = open({{"import-artlib", "Shapes.qvart", bytes}});
    ASSERT_EQ(evaluate(*items.first()), "merge");
    EXPECT_EQ(importArtLibraryItem(*reader, *items.first(), context), ItemImportResult::Imported);
    EXPECT_EQ(readTestFile(stored), bytes);
    ASSERT_EQ(context.loadedLibraries.size(), 1);
    EXPECT_EQ(context.loadedLibraries.first(), findArtLibraryByPath(stored));
    EXPECT_EQ(evaluate(*open({{"import-artlib", "Shapes.qvart", bytes}}).first()), "done");

    // In place but not loaded: only loaded.
    clearArtLibraries();
    items = open({{"import-artlib", "Shapes.qvart", bytes}});
    ASSERT_EQ(evaluate(*items.first()), "merge");
    EXPECT_TRUE(items.first()->values.value("skip-file").toBool());
    EXPECT_EQ(importArtLibraryItem(*reader, *items.first(), context), ItemImportResult::Imported);
    EXPECT_EQ(context.loadedLibraries.size(), 2);
    EXPECT_EQ(QDir(documentsFolder("ArtLibraries")).entryList(QDir::Files), QStringList{"Shapes.qvart"});
}

// The dispatch.

TEST_F(BundleImportActions, UnknownActionsAreErrors)
{
    items = open({{"import-toollib", "tools.json", "{}"}, {"import-everything", "all.bin", "x"}});
    for (ZipAction* item : items)
        EXPECT_EQ(evaluate(*item), "error") << item->values.value("action").toString().toStdString();
}

// Hostile bundles: the bad items are errors, the good ones import, and
// nothing lands anywhere but in the data folders.

TEST_F(BundleImportActions, HostileLibrariesAreErrorsAndOnlyTheGoodOnesAreStored)
{
    const HostileBundles bundles = writeHostileBundles(path("hostile"));
    if (!bundles.missing.isEmpty())
        GTEST_SKIP() << bundles.missing.toStdString();
    ASSERT_TRUE(bundles.failure.isEmpty()) << bundles.failure.toStdString();
    const struct {
        const char* bundle;
        QStringList errors; // by "name"
        QStringList failed; // evaluated, but the import fails
        QStringList added;  // below the home folder
    } cases[] = {
        {"names.qvzip",
         {"named ../x.clb", "named /x.clb", "named sub/x.clb", "named ..", "source-1.clb", "source-2.clb",
          "source-3.clb", "source-4.clb", "Art Source"},
         {},
         {"Documents/Corvane", "Documents/Corvane/ArtLibraries", "Documents/Corvane/MaterialLibraries",
          "Documents/Corvane/MaterialLibraries/Steel.clb"}},
        // Steel.clb is in place from here on: only registered again.
        {"link.qvzip", {"Linked.clb"}, {}, {}},
        {"bomb.qvzip", {}, {"Bomb.clb"}, {}},
    };
    for (const auto& c : cases) {
        const QStringList before = home.listing();
        items = openArchive(bundles.path(c.bundle));
        QStringList errors, failed, stored;
        for (ZipAction* item : items) {
            const QString name = item->values.value("name").toString();
            if (evaluate(*item) == "error") {
                errors.append(name);
                continue;
            }
            const ItemImportResult result = item->values.value("action") == "import-artlib"
                                                ? importArtLibraryItem(*reader, *item, context)
                                                : importCutLibraryItem(*reader, *item, context);
            (result == ItemImportResult::Failed ? failed : stored).append(name);
        }
        EXPECT_EQ(errors, c.errors) << c.bundle;
        EXPECT_EQ(failed, c.failed) << c.bundle;
        EXPECT_EQ(stored, QStringList{"Steel.clb"}) << c.bundle;
        EXPECT_EQ(home.addedSince(before), c.added) << c.bundle;
        prefs->MaterialLibraries.clear();
    }
    EXPECT_EQ(QDir(documentsFolder("MaterialLibraries")).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
              QStringList{"Steel.clb"});
    EXPECT_FALSE(QFileInfo::exists(home.documents() + "/Corvane/x.clb"));
    EXPECT_FALSE(QFileInfo::exists(home.documents() + "/x.qvart"));
}

TEST_F(BundleImportActions, HostileSettingsReplaceNeitherDevicesNorHistory)
{
    const HostileBundles bundles = writeHostileBundles(path("hostile"));
    if (!bundles.missing.isEmpty())
        GTEST_SKIP() << bundles.missing.toStdString();
    ASSERT_TRUE(bundles.failure.isEmpty()) << bundles.failure.toStdString();
    selectNewDevice()->DisplayName = "My Laser";
    prefs->RecentFiles = {path("mine.qvpj")};
    prefs->LastImportPath = path("imports");
    prefs->WindowPosX = 40.0f;
    items = openArchive(bundles.path("settings.qvzip"));
    ZipAction* settings = findBundleItem(model->root(), "action", "import-settings");
    ASSERT_NE(settings, nullptr);
    ASSERT_EQ(evaluate(*settings), "merge");
    EXPECT_EQ(importSettingsItem(*reader, *settings, context), ItemImportResult::Imported);
    EXPECT_EQ(prefs->DefaultFontName, "Hostile Bundle Font");
    ASSERT_EQ(prefs->DeviceList.size(), 1);
    EXPECT_EQ(prefs->DeviceList.first()->DisplayName, "My Laser");
    EXPECT_EQ(prefs->RecentFiles, QStringList{path("mine.qvpj")});
    EXPECT_EQ(prefs->LastImportPath, path("imports"));
    EXPECT_EQ(prefs->WindowPosX, 40.0f);
}
