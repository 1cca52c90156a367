#include "app/MainWindowFixture.h"
#include "app/messages/MessageBoxDriver.h"
#include "app/messages/ModalDialogDriver.h"

#include "CoreGui/shapes/GroupFixtures.h"
#include "DocumentSnapshot.h"
#include "Screenshots.h"

#include "context/ProjectSession.h"
#include "cutlibrary/CutLibraryMergeWidget.h"
#include "cutlibrary/CutLibraryWidget.h"
#include "dialogs/CutSettingEdit.h"
#include "dialogs/CutSettingEditorBase.h"
#include "FakeGalvoDriver.h"
#include "NextModalDialog.h"
#include "layers/LayerPanel.h"
#include "widgets/FileDialog.h"
#include "widgets/QNumEntry.h"

#include "AppStartupRecord.h"
#include "base/DisplayUnits.h"
#include "base/LaserEvent.h"
#include "cutsettings/CutLibrary.h"
#include "cutsettings/CutType.h"
#include "cutsettings/LayerTables.h"
#include "document/ProjectDocument.h"
#include "laser/gcode/Protocol_GRBL.h"
#include "shapes/BitmapShape.h"
#include "undo/UndoHistory.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFile>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QTreeWidget>

namespace {

CutSetting settingOfType(int type, float speed)
{
    CutSetting setting;
    setting.Params().type = type;
    setting.Params().speed = speed;
    return setting;
}

QByteArray contents(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// "--noout" succeeds only for well-formed XML.
QString xmllintErrors(const QString& path)
{
    QProcess xmllint;
    xmllint.start(QStringLiteral("/usr/bin/xmllint"), {QStringLiteral("--noout"), path});
    if (!xmllint.waitForFinished() || xmllint.exitCode() != 0)
        return QStringLiteral("xmllint failed: ") + QString::fromLocal8Bit(xmllint.readAllStandardError());
    return QString();
}

bool sameFiles(const QString& a, const QString& b)
{
    return QProcess::execute(QStringLiteral("/usr/bin/cmp"), {QStringLiteral("-s"), a, b}) == 0;
}

// The "Material Library" dock of a real main window, in front, with a GRBL
// driver and a selected device record, a file dialog that answers from a
// script (an empty answer cancels), and layers put into the list on demand.
class CutLibraryWidgetTest : public MainWindowFixture
{
protected:
    void SetUp() override
    {
        MainWindowFixture::SetUp();
        setCurrentProtocol(&grbl);
        device = selectNewDevice();
        setFileDialogRunner([this](const FileDialogRequest& request) -> std::optional<FileDialogAnswer> {
            captions.append(request.caption);
            const QString answer = answers.isEmpty() ? QString() : answers.takeFirst();
            if (answer.isEmpty())
                return std::nullopt;
            return FileDialogAnswer{{answer}, 0};
        });
        dock().raise();
        ASSERT_TRUE(QTest::qWaitFor([&] { return dock().isVisible(); }));
    }
    void TearDown() override
    {
        setFileDialogRunner({});
        setCurrentProtocol(nullptr);
        MainWindowFixture::TearDown();
    }

    CutLibraryWidget& dock() { return *qobject_cast<CutLibraryWidget*>(windowParts(*window).cutLibraryDock()); }
    template <class T = QWidget>
    T* child(const char* name)
    {
        T* found = dock().findChild<T*>(QLatin1String(name));
        EXPECT_NE(found, nullptr) << name;
        return found;
    }
    QTreeWidget* tree() { return child<QTreeWidget>("twCuts"); }
    void click(const char* button) { QTest::mouseClick(child<QPushButton>(button), Qt::LeftButton); }
    bool enabled(const char* button) { return child<QPushButton>(button)->isEnabled(); }

    static CutSetting* lineLayer() { return layerSettingAt(0, false); }
    static CutSetting* otherLineLayer() { return layerSettingAt(1, false); }
    static CutSetting* imageLayer() { return layerSettingAt(0, true); }

    // Puts a shape on the layer, so the list shows it, and selects its row.
    void selectLayer(CutSetting* layer)
    {
        if (layer->useCount == 0) {
            Shape* shape = nullptr;
            if (layer->IsImage()) {
                shape = new BitmapShape;
            } else {
                shape = groupfix::square(20.0f * float(++shapes), 0.0f, 10.0f);
            }
            shape->cutSetting = layer;
            currentDocument()->AddShape(shape, true);
            sendLaserEvent(LE_LayerListChanged);
        }
        QTreeWidget* layers = form().tvCutSettings;
        layers->clearSelection();
        for (int row = 0; row < layers->topLevelItemCount(); ++row)
            {
                layers->topLevelItem(row)->setSelected(true);
                if (windowParts(*window).layerPanel()->selectedCutSetting() == layer)
                    return;
                layers->topLevelItem(row)->setSelected(false);
            }
        ADD_FAILURE() << "layer not in the list";
    }

    void selectEntry(const QString& description)
    {
        const QList<QTreeWidgetItem*> found =
            tree()->findItems(description, Qt::MatchExactly | Qt::MatchRecursive);
        ASSERT_EQ(found.size(), 1) << description.toStdString();
        tree()->clearSelection();
        found.first()->setSelected(true);
    }

    QString file(const QString& name) const { return temp.filePath(name); }

    // A library file with Birch 3 mm Cut (line, speed 10), Photo (image, no
    // thickness) and a locked Oak entry, opened in the dock.
    QString openSampleLibrary(const QString& name = QStringLiteral("a.clb"))
    {
        CutLibrary library;
        library.addEntry(QStringLiteral("Birch"), 3.0f, QStringLiteral("Cut"), QString(),
                         settingOfType(CutType_Cut, 10), false);
        library.addEntry(QStringLiteral("Birch"), CutLibraryEntry::noThickness, QStringLiteral("Photo"), QString(),
                         settingOfType(CutType_Image, 200), false);
        library.addEntry(QStringLiteral("Oak"), 6.0f, QStringLiteral("Cut"), QString(), settingOfType(CutType_Cut, 4),
                         true);
        EXPECT_TRUE(library.save(file(name)));
        dock().openLibrary(file(name));
        EXPECT_EQ(cutLibrary().filePath, file(name));
        return file(name);
    }

    CutLibraryEntry* entry(const QString& linkPath) { return cutLibrary().findEntry(linkPath); }

    Protocol_GRBL grbl;
    UserDevice* device = nullptr;
    QStringList answers;
    QStringList captions;
    int shapes = 0;
};

TEST_F(CutLibraryWidgetTest, CreateFromLayerThenLinkAndEditTheEntry)
{
    const QString path = file(QStringLiteral("woods.clb"));
    ASSERT_TRUE(CutLibrary().save(path));
    dock().openLibrary(path);
    lineLayer()->Params().type = CutType_Cut;
    lineLayer()->Params().speed = 25;
    selectLayer(lineLayer());
    ASSERT_TRUE(enabled("pbCreate"));

    click("pbCreate");
    EXPECT_FALSE(child<QCheckBox>("cbNoThickness")->isChecked()) << "a line layer has a thickness";
    EXPECT_FALSE(tree()->isEnabled());
    QTest::keyClicks(child("leMaterial"), QStringLiteral("Birch"));
    auto* thickness = child<QNumEntry>("neThickness");
    thickness->selectAll();
    QTest::keyClicks(thickness, QStringLiteral("3"));
    QTest::keyClicks(child("leDescription"), QStringLiteral("Cut"));
    click("pbOK");

    EXPECT_TRUE(tree()->isEnabled());
    CutLibraryEntry* created = entry(QStringLiteral("Birch/3.0000/Cut"));
    ASSERT_NE(created, nullptr);
    EXPECT_EQ(created->settings.Params().speed, 25.0f);
    EXPECT_FALSE(cutLibrary().modified) << "saved at once";
    EXPECT_EQ(xmllintErrors(path), QString());
    const QByteArray saved = contents(path);
    EXPECT_TRUE(saved.contains(R"(<Material name="Birch">)")) << saved.constData();
    EXPECT_TRUE(saved.contains(R"(<Entry Thickness="3.0000" Desc="Cut">)")) << saved.constData();
    EXPECT_TRUE(saved.contains("<LinkPath>Birch/3.0000/Cut</LinkPath>") ||
                saved.contains(R"(LinkPath="Birch/3.0000/Cut")") || saved.contains("Birch/3.0000/Cut"));

    // Link another layer to it.
    otherLineLayer()->Params().type = CutType_Cut;
    otherLineLayer()->Params().speed = 99;
    selectLayer(otherLineLayer());
    selectEntry(QStringLiteral("Cut"));
    ASSERT_TRUE(enabled("pbLink"));
    click("pbLink");
    EXPECT_EQ(otherLineLayer()->LinkPath, "Birch/3.0000/Cut");
    EXPECT_EQ(otherLineLayer()->Effective(), &created->settings);

    // Edit Cut: the nested editor changes the speed, and the linked layer follows.
    ModalDialogDriver driver({ModalDialogDriver::on<CutSettingEdit>(
        QStringLiteral("editor"), [](CutSettingEdit& editor) {
            auto* speed = editor.findChild<QDoubleSpinBox*>(QStringLiteral("sbSpeed"));
            speed->setFocus();
            speed->selectAll();
            QTest::keyClicks(speed, QStringLiteral("60"));
            QTest::keyClick(speed, Qt::Key_Tab);
            QTest::mouseClick(editor.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok), Qt::LeftButton);
        })});
    click("pbEditMat");
    EXPECT_TRUE(driver.finished()) << driver.pending().toStdString();
    EXPECT_EQ(created->settings.Params().speed, 60.0f);
    EXPECT_EQ(created->settings.LinkPath, "Birch/3.0000/Cut");
    EXPECT_EQ(otherLineLayer()->Effective()->ConstParams().speed, 60.0f);
    EXPECT_EQ(otherLineLayer()->Params().speed, 25.0f) << "the layer's own copy stays as linked";
    CutLibrary reread;
    ASSERT_TRUE(reread.load(path));
    EXPECT_EQ(reread.findEntry(QStringLiteral("Birch/3.0000/Cut"))->settings.Params().speed, 60.0f);
}

TEST_F(CutLibraryWidgetTest, CreateWithShortNamesAsksAndNoLeavesWithoutEntry)
{
    openSampleLibrary();
    selectLayer(imageLayer());
    click("pbCreate");
    EXPECT_TRUE(child<QCheckBox>("cbNoThickness")->isChecked()) << "an image layer has no thickness";
    EXPECT_FALSE(child("neThickness")->isEnabled());
    EXPECT_TRUE(child("leNoThickTitle")->isEnabled());
    child<QLineEdit>("leMaterial")->setText(QStringLiteral("X"));
    child<QLineEdit>("leDescription")->setText(QStringLiteral("Photo"));
    const size_t before = cutLibrary().entries.size();
    MessageBoxDriver boxes({MessageBoxDriver::clickButton(QStringLiteral("&Yes")),
                            MessageBoxDriver::clickButton(QStringLiteral("&No"))});
    click("pbOK");
    EXPECT_EQ(child<QStackedWidget>("swPanes")->currentWidget(), child("pgEdit")) << "Yes goes back";
    click("pbOK");
    EXPECT_EQ(child<QStackedWidget>("swPanes")->currentWidget(), child("pgButtons"));
    ASSERT_EQ(boxes.seen().size(), 2);
    EXPECT_EQ(boxes.seen().first().title, "Missing name or description");
    EXPECT_EQ(cutLibrary().entries.size(), before);
}

TEST_F(CutLibraryWidgetTest, AssignIsOneUndoStepWithTheMaterialHeight)
{
    openSampleLibrary();
    lineLayer()->Params().type = CutType_Cut;
    lineLayer()->Params().speed = 77;
    selectLayer(lineLayer());
    currentDocument()->MaterialHeight = 1.5f;
    const DocumentSnapshot before = DocumentSnapshot::take(*currentDocument(), &window->selection());
    const int steps = int(undoHistory().undoList().count);

    // An image entry never lands on a vector layer.
    selectEntry(QStringLiteral("Photo"));
    EXPECT_FALSE(enabled("pbAssign"));
    EXPECT_FALSE(enabled("pbLink"));
    QMetaObject::invokeMethod(&dock(), "on_pbAssign_clicked");
    EXPECT_EQ(int(undoHistory().undoList().count), steps);
    EXPECT_EQ(lineLayer()->Params().speed, 77.0f);

    tree()->clearSelection();
    const auto birch = tree()->findItems(QStringLiteral("Birch"), Qt::MatchExactly).first();
    birch->child(1)->child(0)->setSelected(true); // Birch > 3.00mm > Cut (no-thickness row first)
    ASSERT_TRUE(enabled("pbAssign"));
    click("pbAssign");
    EXPECT_EQ(int(undoHistory().undoList().count), steps + 1);
    EXPECT_EQ(undoHistory().undoText(), "Set Material Height");
    EXPECT_EQ(lineLayer()->Params().speed, 10.0f);
    EXPECT_TRUE(lineLayer()->LinkPath.isEmpty()) << "Assign copies without the link";
    EXPECT_EQ(currentDocument()->MaterialHeight, 3.0f);

    undoHistory().undo();
    EXPECT_EQ(DocumentSnapshot::take(*currentDocument(), &window->selection()), before);
    EXPECT_EQ(lineLayer()->Params().speed, 77.0f);
    EXPECT_EQ(currentDocument()->MaterialHeight, 1.5f);
}

TEST_F(CutLibraryWidgetTest, UpdateKeepsTheEntrysPathAndType)
{
    openSampleLibrary();
    CutLibraryEntry* birch = entry(QStringLiteral("Birch/3.0000/Cut"));
    lineLayer()->Params().type = CutType_Cut;
    lineLayer()->Params().speed = 33;
    lineLayer()->LinkPath.clear();
    lineLayer()->name = QStringLiteral("Layer name");
    selectLayer(lineLayer());
    tree()->clearSelection();
    ASSERT_NE(tree()->findItems(QStringLiteral("Cut"), Qt::MatchExactly | Qt::MatchRecursive).size(), 0);
    for (QTreeWidgetItem* item : tree()->findItems(QStringLiteral("Cut"), Qt::MatchExactly | Qt::MatchRecursive))
        if (item->data(0, Qt::UserRole).toInt() == birch->id)
            item->setSelected(true);
    ASSERT_TRUE(enabled("pbUpdateFromSelectedLayer"));
    click("pbUpdateFromSelectedLayer");
    EXPECT_EQ(birch->settings.Params().speed, 33.0f);
    EXPECT_EQ(birch->settings.LinkPath, "Birch/3.0000/Cut") << "not the layer's empty path";
    EXPECT_NE(birch->settings.name, "Layer name");
    ASSERT_NE(birch->settings.layer, nullptr);
    EXPECT_TRUE(birch->settings.layer->owned) << "the entry keeps its own record, not the palette slot";

    click("pbLink");
    EXPECT_EQ(lineLayer()->Effective(), &birch->settings);

    // An image layer cannot turn the line entry into an image entry.
    selectLayer(imageLayer());
    for (QTreeWidgetItem* item : tree()->findItems(QStringLiteral("Cut"), Qt::MatchExactly | Qt::MatchRecursive))
        item->setSelected(item->data(0, Qt::UserRole).toInt() == birch->id);
    EXPECT_FALSE(enabled("pbUpdateFromSelectedLayer"));
    QMetaObject::invokeMethod(&dock(), "on_pbUpdateFromSelectedLayer_clicked");
    EXPECT_EQ(birch->settings.ConstParams().type, CutType_Cut);
    EXPECT_EQ(lineLayer()->Effective(), &birch->settings);
}

TEST_F(CutLibraryWidgetTest, EditDescKeepsTheEntryItOpenedFor)
{
    openSampleLibrary();
    CutLibraryEntry* birch = entry(QStringLiteral("Birch/3.0000/Cut"));
    const int id = birch->id;
    for (QTreeWidgetItem* item : tree()->findItems(QStringLiteral("Cut"), Qt::MatchExactly | Qt::MatchRecursive))
        item->setSelected(item->data(0, Qt::UserRole).toInt() == id);
    click("pbEditDesc");
    EXPECT_FALSE(tree()->isEnabled()) << "the tree waits for Ok or Cancel";
    // Another entry selected meanwhile (as a program change could) is not renamed.
    tree()->clearSelection();
    selectEntry(QStringLiteral("Photo"));
    child<QLineEdit>("leDescription")->setText(QStringLiteral("Through"));
    QTest::keyClick(child("leDescription"), Qt::Key_Return);
    EXPECT_EQ(cutLibrary().entryById(id)->description, "Through");
    EXPECT_EQ(entry(QStringLiteral("Birch/-1.0000/Photo"))->description, "Photo");
    EXPECT_EQ(cutLibrary().findEntry(QStringLiteral("Birch/3.0000/Cut")), birch) << "indexed by its former path";
    CutLibrary reread;
    ASSERT_TRUE(reread.load(cutLibrary().filePath));
    EXPECT_NE(reread.findEntry(QStringLiteral("Birch/3.0000/Through")), nullptr);
}

TEST_F(CutLibraryWidgetTest, UnloadSavesOnlyAChangedLibraryAndAsksWhenThatFails)
{
    const QString path = openSampleLibrary();
    const QString copy = file(QStringLiteral("copy.clb"));
    ASSERT_TRUE(QFile::copy(path, copy));
    EXPECT_EQ(device->LastDevLibraryPath, path);
    {
        // No device uses the file any more: it may leave the list.
        MessageBoxDriver boxes({MessageBoxDriver::clickButton(QStringLiteral("&No"))});
        click("pbUnload");
        ASSERT_EQ(boxes.seen().size(), 1);
        EXPECT_EQ(boxes.seen().first().title, "Unload Material Library");
    }
    EXPECT_TRUE(device->LastDevLibraryPath.isEmpty());
    EXPECT_TRUE(prefs->MaterialLibraries.contains(path));
    EXPECT_TRUE(sameFiles(path, copy)) << "an unchanged library is not written";
    EXPECT_TRUE(cutLibrary().entries.empty());
    EXPECT_TRUE(cutLibrary().filePath.isEmpty());

    dock().openLibrary(path);
    cutLibrary().setFileWriter([](const CutLibrary&, QIODevice&) { return false; });
    cutLibrary().modified = true; // an edit whose save failed
    const size_t entries = cutLibrary().entries.size();
    {
        MessageBoxDriver boxes({MessageBoxDriver::clickButton(QStringLiteral("OK")),
                                MessageBoxDriver::clickButton(QStringLiteral("&Cancel"))});
        click("pbUnload");
        ASSERT_EQ(boxes.seen().size(), 2);
        EXPECT_EQ(boxes.seen().at(0).title, "Library save failed");
        EXPECT_EQ(boxes.seen().at(0).text, "The library failed to save");
        EXPECT_EQ(boxes.seen().at(1).title, "Library Not Saved");
    }
    EXPECT_EQ(cutLibrary().entries.size(), entries) << "Cancel keeps the library";
    EXPECT_EQ(cutLibrary().filePath, path);
    EXPECT_TRUE(cutLibrary().modified);
    EXPECT_TRUE(sameFiles(path, copy));

    // Discard lets it go.
    {
        MessageBoxDriver boxes({MessageBoxDriver::clickButton(QStringLiteral("OK")),
                                MessageBoxDriver::clickButton(QStringLiteral("&Discard")),
                                MessageBoxDriver::clickButton(QStringLiteral("&Yes"))});
        click("pbUnload");
        EXPECT_EQ(boxes.seen().size(), 3);
    }
    EXPECT_TRUE(cutLibrary().entries.empty());
    EXPECT_FALSE(prefs->MaterialLibraries.contains(path)) << "Yes took it off the list";
    cutLibrary().setFileWriter([](const CutLibrary& library, QIODevice& device) { return library.write(device); });
}

TEST_F(CutLibraryWidgetTest, SaveAsWithoutDeviceMovesTheLibraryToTheNewFile)
{
    appStartupRecord().device = nullptr;
    const QString a = openSampleLibrary();
    const QByteArray before = contents(a);
    const QString b = file(QStringLiteral("b"));
    answers = {b};
    dock().findChild<QAction*>(QStringLiteral("actionSave_Library_As"))->trigger();
    EXPECT_EQ(captions.value(0), "Save Cut Library");
    EXPECT_EQ(cutLibrary().filePath, b + QStringLiteral(".clb")) << "the typed name gets its extension";
    EXPECT_EQ(xmllintErrors(b + QStringLiteral(".clb")), QString());

    selectEntry(QStringLiteral("Photo"));
    click("pbDuplicate");
    click("pbOK");
    CutLibrary reread;
    ASSERT_TRUE(reread.load(b + QStringLiteral(".clb")));
    EXPECT_NE(reread.findEntry(QStringLiteral("Birch/-1.0000/Photo_copy")), nullptr) << "the edit went to b.clb";
    EXPECT_EQ(contents(a), before);
}

TEST_F(CutLibraryWidgetTest, SaveToAFolderThatCannotBeWrittenNamesTheProtectedFolder)
{
    openSampleLibrary();
    const QString locked = file(QStringLiteral("locked"));
    ASSERT_TRUE(QDir().mkpath(locked));
    ASSERT_TRUE(QFile::setPermissions(locked, QFile::ReadOwner | QFile::ExeOwner));
    if (QFileInfo(locked).isWritable())
        GTEST_SKIP() << "running as a user who can write anywhere";
    answers = {locked + QStringLiteral("/x.CLB")};
    MessageBoxDriver boxes({MessageBoxDriver::clickButton(QStringLiteral("OK"))});
    EXPECT_FALSE(dock().saveLibrary(true));
    ASSERT_EQ(boxes.seen().size(), 1);
    EXPECT_TRUE(boxes.seen().first().text.contains("protected folder"));
    EXPECT_EQ(cutLibrary().filePath, file(QStringLiteral("a.clb")));
    QFile::setPermissions(locked, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

TEST_F(CutLibraryWidgetTest, ShiftDeleteRemovesWithoutAsking)
{
    const QString path = openSampleLibrary();
    selectEntry(QStringLiteral("Photo"));
    // What the project's followers hear, in order.
    QStringList told;
    QObject listener;
    ProjectSession& project = window->project();
    QObject::connect(&project, &ProjectSession::shapesAddedRemoved, &listener, [&] { told << "shapes"; });
    QObject::connect(&project, &ProjectSession::layerListChanged, &listener, [&] { told << "layers"; });
    {
        // Without Shift it asks; No keeps the entry, but linked layers are told anyway.
        MessageBoxDriver boxes({MessageBoxDriver::clickButton(QStringLiteral("&No"))});
        click("pbDelete");
        ASSERT_EQ(boxes.seen().size(), 1);
        EXPECT_EQ(boxes.seen().first().title, "Delete Library Entry");
    }
    EXPECT_NE(entry(QStringLiteral("Birch/-1.0000/Photo")), nullptr);
    EXPECT_EQ(told, (QStringList{"shapes", "layers"}));
    QTest::mouseClick(child<QPushButton>("pbDelete"), Qt::LeftButton, Qt::ShiftModifier);
    QTest::keyRelease(window.get(), Qt::Key_Shift, Qt::NoModifier);
    EXPECT_EQ(entry(QStringLiteral("Birch/-1.0000/Photo")), nullptr);
    CutLibrary reread;
    ASSERT_TRUE(reread.load(path));
    EXPECT_EQ(reread.findEntry(QStringLiteral("Birch/-1.0000/Photo")), nullptr);
    EXPECT_TRUE(tree()->findItems(QStringLiteral("Photo"), Qt::MatchExactly | Qt::MatchRecursive).isEmpty());
    EXPECT_EQ(tree()->findItems(QStringLiteral("Birch"), Qt::MatchExactly).first()->childCount(), 1)
        << "the emptied thickness row goes";
}

TEST_F(CutLibraryWidgetTest, LockedEntriesCanOnlyBeAppliedAndDuplicated)
{
    openSampleLibrary();
    lineLayer()->Params().type = CutType_Cut;
    selectLayer(lineLayer());
    const QList<QTreeWidgetItem*> oak = tree()->findItems(QStringLiteral("Oak"), Qt::MatchExactly);
    ASSERT_EQ(oak.size(), 1);
    tree()->clearSelection();
    oak.first()->child(0)->child(0)->setSelected(true);
    for (const char* button : {"pbAssign", "pbLink", "pbDuplicate", "pbCreate"})
        EXPECT_TRUE(enabled(button)) << button;
    for (const char* button : {"pbEditMat", "pbEditDesc", "pbDelete", "pbUpdateFromSelectedLayer"})
        EXPECT_FALSE(enabled(button)) << button;
}

// Merge with a changed copy of the current file: the dialog lists the four
// modes' results with their colours; Save writes the chosen file, which
// becomes the current library.
TEST_F(CutLibraryWidgetTest, MergeShowsEachModeAndSavesTheResult)
{
    const QString mine = openSampleLibrary();
    const QString theirs = file(QStringLiteral("theirs.clb"));
    {
        CutLibrary changed;
        ASSERT_TRUE(changed.load(mine));
        changed.findEntry(QStringLiteral("Birch/3.0000/Cut"))->settings.Params().speed = 20;
        changed.addEntry(QStringLiteral("Pine"), 4.0f, QStringLiteral("Engrave"), QString(),
                         settingOfType(CutType_Cut, 300), false);
        ASSERT_TRUE(changed.save(theirs));
    }
    const QString merged = file(QStringLiteral("merged.clb"));
    answers = {theirs, merged};
    struct Row {
        QString background;
        QString tooltip;
    };
    QList<QMap<QString, Row>> listed;
    const auto readRows = [&](CutLibraryMergeWidget& dialog) {
        QMap<QString, Row> rows;
        auto* list = dialog.findChild<QTreeWidget*>(QStringLiteral("twLibrary"));
        for (int i = 0; i < list->topLevelItemCount(); ++i) {
            const QTreeWidgetItem* item = list->topLevelItem(i);
            const QBrush brush = item->background(0);
            rows.insert(item->text(0), {brush.style() == Qt::NoBrush ? QStringLiteral("none") : brush.color().name(),
                                        item->toolTip(0)});
        }
        listed.append(rows);
    };
    ModalDialogDriver driver({ModalDialogDriver::on<CutLibraryMergeWidget>(
        QStringLiteral("merge"), [&](CutLibraryMergeWidget& dialog) {
            ASSERT_TRUE(QTest::qWaitFor([&] { return dialog.merge.result != nullptr; }));
            readRows(dialog);
            for (const char* mode : {"rbKeepOriginal", "rbRenameNew", "rbRenameOriginal"}) {
                QTest::mouseClick(dialog.findChild<QRadioButton*>(QLatin1String(mode)), Qt::LeftButton);
                readRows(dialog);
            }
            saveScreenshot(dialog, QStringLiteral("CutLibraryMergeWidget"));
            QTest::mouseClick(dialog.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Save), Qt::LeftButton);
        })});
    dock().findChild<QAction*>(QStringLiteral("actionMerge_Library_With"))->trigger();
    ASSERT_TRUE(driver.finished());
    EXPECT_EQ(captions, (QStringList{"Merge Cut Library", "Save Merged Cut Library"}));
    ASSERT_EQ(listed.size(), 4);

    const QString mineTip = "This is a material from your library";
    const QString newTip = "This is a material from the new library";
    const QString birch = "Birch > 3.0000mm > Cut";
    EXPECT_EQ(listed[0].value(birch).background, "#ffc0c0"); // replaced by the new one: red
    EXPECT_EQ(listed[0].value(birch).tooltip, newTip);
    EXPECT_EQ(listed[0].value("Pine > 4.0000mm > Engrave").background, "#e0ffe0");
    EXPECT_EQ(listed[0].value("Oak > 6.0000mm > Cut").background, "none");
    EXPECT_EQ(listed[1].value(birch).background, "#c0ffc0"); // kept the original: green
    EXPECT_EQ(listed[1].value(birch).tooltip, mineTip);
    EXPECT_EQ(listed[2].value(birch).background, "none"); // renamed the new one
    EXPECT_EQ(listed[2].value("Birch_New > 3.0000mm > Cut").background, "#ffc0c0");
    EXPECT_EQ(listed[3].value(birch).background, "#e0ffe0"); // renamed the original
    EXPECT_EQ(listed[3].value("Birch_Orig > 3.0000mm > Cut").background, "#c0ffc0");
    EXPECT_EQ(listed[3].value("Birch_Orig > 3.0000mm > Cut").tooltip, mineTip);

    EXPECT_EQ(xmllintErrors(merged), QString());
    EXPECT_EQ(cutLibrary().filePath, merged);
    ASSERT_NE(entry(QStringLiteral("Birch_Orig/3.0000/Cut")), nullptr);
    EXPECT_EQ(entry(QStringLiteral("Birch_Orig/3.0000/Cut"))->settings.Params().speed, 10.0f);
    EXPECT_EQ(entry(QStringLiteral("Birch/3.0000/Cut"))->settings.Params().speed, 20.0f);
    EXPECT_EQ(tree()->findItems(QStringLiteral("Birch_Orig"), Qt::MatchExactly).size(), 1);
}

TEST_F(CutLibraryWidgetTest, CancellingTheMergedSaveChangesNothing)
{
    const QString mine = openSampleLibrary();
    const QByteArray before = contents(mine);
    const QString theirs = file(QStringLiteral("theirs.clb"));
    ASSERT_TRUE(QFile::copy(mine, theirs));
    answers = {theirs, QString()}; // the save dialog is cancelled
    ModalDialogDriver driver({ModalDialogDriver::on<CutLibraryMergeWidget>(
        QStringLiteral("merge"), [](CutLibraryMergeWidget& dialog) {
            QTest::mouseClick(dialog.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Save), Qt::LeftButton);
        })});
    const size_t entries = cutLibrary().entries.size();
    dock().findChild<QAction*>(QStringLiteral("actionMerge_Library_With"))->trigger();
    EXPECT_TRUE(driver.finished());
    EXPECT_EQ(cutLibrary().filePath, mine);
    EXPECT_EQ(cutLibrary().entries.size(), entries);
    EXPECT_EQ(contents(mine), before);
    EXPECT_EQ(tree()->topLevelItemCount(), 2);
}

// Each device names its own library: a switch opens it, a file that cannot be
// read is reported (the library stays), and a device without one unloads it.
TEST_F(CutLibraryWidgetTest, DeviceSwitchFollowsEachDevicesLibrary)
{
    const QString a = openSampleLibrary();
    auto* broken = new UserDevice;
    broken->LastDevLibraryPath = file(QStringLiteral("missing.clb"));
    auto* none = new UserDevice;
    prefs->DeviceList.append({broken, none});
    dock().openStartupLibrary();
    EXPECT_EQ(cutLibrary().filePath, a);

    const QString missing = broken->LastDevLibraryPath;
    prefs->MaterialLibraries.append(missing);
    appStartupRecord().device = broken;
    {
        // "Unlink Library" clears the device's path and offers to drop the file.
        MessageBoxDriver boxes({MessageBoxDriver::clickButton(QStringLiteral("Unlink Library")),
                                MessageBoxDriver::clickButton(QStringLiteral("&Yes"))});
        dock().followDevice();
        ASSERT_EQ(boxes.seen().size(), 2);
        EXPECT_EQ(boxes.seen().first().title, "Library load failed");
        EXPECT_EQ(boxes.seen().first().text, QStringLiteral("The library failed to load (%1)").arg(missing));
        EXPECT_EQ(boxes.seen().last().title, "Unload Material Library");
    }
    EXPECT_EQ(cutLibrary().filePath, a) << "the current library stays";
    EXPECT_TRUE(broken->LastDevLibraryPath.isEmpty());
    EXPECT_FALSE(prefs->MaterialLibraries.contains(missing));
    EXPECT_FALSE(dock().inDeviceChange);
    EXPECT_FALSE(dock().loadFailureShown);

    appStartupRecord().device = none;
    dock().followDevice();
    EXPECT_TRUE(cutLibrary().filePath.isEmpty());
    EXPECT_TRUE(cutLibrary().entries.empty());
    EXPECT_EQ(child<QComboBox>("cmbLibraryChoice")->currentText(), "<No Library>");

    appStartupRecord().device = device;
    dock().followDevice();
    EXPECT_EQ(cutLibrary().filePath, a);
    EXPECT_EQ(tree()->topLevelItemCount(), 2);
}

TEST_F(CutLibraryWidgetTest, ClosingWithAChangedLibraryAsksAndCancelKeepsTheWindow)
{
    openSampleLibrary();
    cutLibrary().modified = true;
    MessageBoxDriver boxes({MessageBoxDriver::clickButton(QStringLiteral("&Cancel"))});
    EXPECT_FALSE(window->close());
    ASSERT_EQ(boxes.seen().size(), 1);
    EXPECT_EQ(boxes.seen().first().title, "Save Library?");
    EXPECT_TRUE(window->isVisible());
    EXPECT_TRUE(cutLibrary().modified);
}

TEST_F(CutLibraryWidgetTest, RenameChangesTheShownNameAndNoLibraryUnloadsWithoutAsking)
{
    const QString path = openSampleLibrary();
    auto* selector = child<QComboBox>("cmbLibraryChoice");
    EXPECT_EQ(selector->currentText(), "a");
    click("pbRename");
    auto* name = child<QLineEdit>("txtLibName");
    EXPECT_TRUE(name->isVisible());
    EXPECT_FALSE(selector->isVisible());
    EXPECT_FALSE(tree()->isEnabled());
    EXPECT_EQ(child<QPushButton>("pbRename")->text(), "Save");
    name->setText(QStringLiteral("Workshop woods"));
    QTest::keyClick(name, Qt::Key_Return);
    EXPECT_TRUE(selector->isVisible());
    EXPECT_TRUE(tree()->isEnabled());
    EXPECT_EQ(selector->currentText(), "Workshop woods");
    EXPECT_TRUE(contents(path).contains(R"(DisplayName="Workshop woods")"));

    // An empty name: the save fills in the file's base name.
    click("pbRename");
    name->clear();
    click("pbRename");
    EXPECT_EQ(cutLibrary().displayName, "a");
    EXPECT_EQ(selector->currentText(), "a");

    // "<No Library>" unloads without the list question (a question would stay open and fail).
    selector->setCurrentIndex(0);
    EXPECT_TRUE(cutLibrary().filePath.isEmpty());
    EXPECT_TRUE(prefs->MaterialLibraries.contains(path));
    EXPECT_FALSE(enabled("pbUnload"));
    // Choosing the file again opens it.
    selector->setCurrentIndex(selector->findData(path));
    EXPECT_EQ(cutLibrary().filePath, path);
    EXPECT_EQ(tree()->topLevelItemCount(), 2);
}

TEST_F(CutLibraryWidgetTest, ThicknessTextsFollowTheControlUnits)
{
    CutLibrary library;
    for (float mm : {3.175f, 38.1f, 50.8f, 3.0f})
        library.addEntry(QStringLiteral("Acrylic"), mm, QStringLiteral("Cut"), QString(), settingOfType(CutType_Cut, 5),
                         false);
    library.addEntry(QStringLiteral("Acrylic"), CutLibraryEntry::noThickness, QStringLiteral("Mark"),
                     QStringLiteral("Surface"), settingOfType(CutType_Scan, 5), false);
    ASSERT_TRUE(library.save(file(QStringLiteral("units.clb"))));
    dock().openLibrary(file(QStringLiteral("units.clb")));
    tree()->expandAll();
    const auto rows = [&] {
        QStringList texts;
        const QTreeWidgetItem* acrylic = tree()->topLevelItem(0);
        for (int i = 0; i < acrylic->childCount(); ++i)
            texts.append(acrylic->child(i)->text(0));
        return texts;
    };
    EXPECT_EQ(rows(), (QStringList{"Surface", "3.00mm", "3.17mm", "38.10mm", "50.80mm"}));
    EXPECT_TRUE(saveScreenshot(dock(), QStringLiteral("CutLibraryWidget-mm")));

    controlUnits().setMode(2);
    sendLaserEvent(LE_ControlUnitsChanged);
    EXPECT_EQ(rows(), (QStringList{"Surface", "0.1181 in", "1/8 in", "1.5000 in", "2 in"}));
    EXPECT_EQ(child<QLabel>("lblUnits")->text(), controlUnits().unitAbbrev);
    EXPECT_EQ(child<QNumEntry>("neThickness")->units(), int(QNumEntry::Inches));
    EXPECT_TRUE(saveScreenshot(dock(), QStringLiteral("CutLibraryWidget-inch")));

    controlUnits().setMode(0);
    sendLaserEvent(LE_ControlUnitsChanged);
    EXPECT_EQ(rows().value(1), "3.00mm");
}

} // namespace

TEST_F(CutLibraryWidgetTest, EditCutOpensTheEditorOfTheDriversKind)
{
    openSampleLibrary();
    CutLibraryEntry* birch = entry(QStringLiteral("Birch/3.0000/Cut"));
    FakeGalvoDriver marker;
    struct Case {
        Protocol* driver;
        const char* editor;
    };
    for (const Case& c : {Case{&grbl, "CutSettingEdit"}, Case{&marker, "CutSettingEditGalvo"}}) {
        setCurrentProtocol(c.driver);
        for (QTreeWidgetItem* item : tree()->findItems(QStringLiteral("Cut"), Qt::MatchExactly | Qt::MatchRecursive))
            item->setSelected(item->data(0, Qt::UserRole).toInt() == birch->id);
        ASSERT_TRUE(enabled("pbEditMat"));
        QString opened;
        onNextModalDialog<CutSettingEditorBase>([&](CutSettingEditorBase& editor) {
            opened = QString::fromLatin1(editor.metaObject()->className());
            editor.reject();
        });
        click("pbEditMat");
        ASSERT_TRUE(QTest::qWaitFor([&] { return !opened.isEmpty() && !QApplication::activeModalWidget(); }));
        EXPECT_EQ(opened, QLatin1String(c.editor));
    }
    setCurrentProtocol(&grbl);
}
