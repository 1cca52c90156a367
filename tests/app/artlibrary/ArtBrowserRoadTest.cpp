#include "app/artlibrary/ArtBrowserFixture.h"

#include "DebianTool.h"
#include "Screenshots.h"
#include "ScopedFileSizeLimit.h"
#include "TestPaths.h"

#include "canvas/EditWindow.h"
#include "editing/ClipboardController.h"
#include "messages/AlertBox.h"

#include "shapes/text/TextShape.h"
#include "shapes/text/TextFont.h"
#include "undo/UndoHistory.h"

#include <QClipboard>
#include <QDataStream>
#include <QDir>
#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QSlider>

#include <gtest/gtest.h>

namespace {

using ArtBrowserRoad = ArtBrowserFixture;

Point2 centreOf(const QList<Shape*>& shapes)
{
    const Rect2 box = shapeListBounds(shapes);
    return Point2(box.x + box.w / 2, box.y + box.h / 2);
}

} // namespace

TEST_F(ArtBrowserRoad, TheDockShowsThePreferencesLibrariesSearchesAndSizesIcons)
{
    const QString shapes = writeLibrary("Shapes", {"Part10", "Star", "Part2", "Logo"});
    const QString empty = writeLibrary("Empty", {});
    EXPECT_EQ(window->dockWidgetArea(art), Qt::LeftDockWidgetArea);
    EXPECT_EQ(art->objectName(), "ArtBrowser");
    EXPECT_TRUE(rowTexts().isEmpty()) << "no rows before the preferences are applied";

    loadFromPreferences({shapes, empty});
    ASSERT_EQ(rowTexts(), (QStringList{"Empty", "Shapes"}));
    EXPECT_EQ(libs().topLevelItem(1)->toolTip(0), shapes);
    EXPECT_TRUE(libs().selectedItems().isEmpty());
    EXPECT_FALSE(button("pbImportFromFile").isEnabled());
    clickRow(1);
    EXPECT_EQ(art->currentLibraryPath(), shapes);
    EXPECT_TRUE(button("pbImportFromFile").isEnabled());
    EXPECT_TRUE(button("pbUnloadLibrary").isEnabled());
    EXPECT_EQ(itemTexts(), (QStringList{"Logo", "Part2", "Part10", "Star"}));
    EXPECT_FALSE(graphics().item(0)->icon().isNull());
    // Logo is the fourth rectangle written: 25 x 8 mm.
    EXPECT_TRUE(graphics().item(0)->toolTip().endsWith("Logo - 25.00 x 8.00")) << graphics().item(0)->toolTip().right(40).toStdString();

    // Icon sizes: 64 at start, 256 at the slider's end.
    auto* label = art->findChild<QLabel*>("lblIconSize");
    auto* slider = art->findChild<QSlider*>("hsIconSize");
    EXPECT_EQ(label->text(), "64 x 64");
    EXPECT_EQ(graphics().iconSize(), QSize(64, 64));
    slider->setValue(8);
    EXPECT_EQ(label->text(), "256 x 256");
    EXPECT_EQ(graphics().iconSize(), QSize(256, 256));
    slider->setValue(4);

    clickGraphic("Part2");
    EXPECT_EQ(art->findChild<QLabel*>("lblGraphicInfo")->text(), "Part2 - 20mm x 8mm");
    ASSERT_TRUE(saveScreenshot(*art, "art-library-dock"));

    auto* search = art->findChild<QLineEdit*>("leSearch");
    QTest::keyClicks(search, "zzz");
    for (int k = 0; k < libs().topLevelItemCount(); ++k)
        EXPECT_TRUE(libs().topLevelItem(k)->isHidden()) << k;
    for (int k = 0; k < graphics().count(); ++k)
        EXPECT_TRUE(graphics().item(k)->isHidden()) << k;
    search->clear();
    EXPECT_TRUE(libs().topLevelItem(0)->isHidden()) << "a library without graphics stays hidden";
    EXPECT_FALSE(libs().topLevelItem(1)->isHidden());
    for (int k = 0; k < graphics().count(); ++k)
        EXPECT_FALSE(graphics().item(k)->isHidden()) << k;
    QTest::keyClicks(search, "part");
    EXPECT_EQ(graphics().item(0)->isHidden(), true);
    EXPECT_EQ(graphics().item(1)->isHidden(), false);
    EXPECT_EQ(graphics().item(3)->isHidden(), true);
}

TEST_F(ArtBrowserRoad, LibrariesAreMadeLoadedAndUnloadedAndTheListIsKeptInNameOrder)
{
    const QString zebra = writeLibrary("Zebra", {"Stripe"});
    loadFromPreferences({zebra});

    // New writes the empty library and shows it.
    const QString made = path("Alpha.qvart");
    fileAnswers = {{made}};
    QTest::mouseClick(&button("pbNewLibrary"), Qt::LeftButton);
    EXPECT_EQ(fileRequests.value(0), "Create new Library");
    const QString expected = path("empty-library");
    {
        QFile out(expected);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(QByteArray::fromHex("0000000800000000"));
    }
    ASSERT_EQ(debianToolMissing("cmp"), QString());
    EXPECT_EQ(runDebianTool("cmp", {made, expected}).exitCode, 0);
    EXPECT_EQ(bytesOf(made), QByteArray::fromHex("0000000800000000"));
    EXPECT_EQ(rowTexts(), (QStringList{"Alpha", "Zebra"}));
    EXPECT_EQ(art->currentLibraryPath(), made);
    EXPECT_EQ(prefs->LastArtLibraryPath, temp.path());
    // The path of a loaded library changes nothing: not written over, no second row.
    const QByteArray zebraBytes = bytesOf(zebra);
    fileAnswers = {{zebra}};
    QTest::mouseClick(&button("pbNewLibrary"), Qt::LeftButton);
    EXPECT_EQ(bytesOf(zebra), zebraBytes);
    EXPECT_EQ(rowTexts(), (QStringList{"Alpha", "Zebra"}));
    const QString other = writeLibrary("Middle", {"M"});

    // Load takes several files; one already loaded and one unreadable are passed over.
    fileAnswers = {{other, zebra, path("missing.qvart")}};
    QTest::mouseClick(&button("pbLoadLibrary"), Qt::LeftButton);
    EXPECT_EQ(rowTexts(), (QStringList{"Alpha", "Middle", "Zebra"}));
    EXPECT_EQ(prefs->ArtLibraries, (QStringList{made, other, zebra})) << "name order, not opening order";

    clickRow(2);
    QTest::mouseClick(&button("pbUnloadLibrary"), Qt::LeftButton);
    EXPECT_EQ(rowTexts(), (QStringList{"Alpha", "Middle"}));
    EXPECT_TRUE(QFile::exists(zebra)) << "unloading keeps the file";
    EXPECT_EQ(prefs->ArtLibraries, (QStringList{made, other}));

    // A restart shows the same rows.
    art = nullptr;
    window.reset();
    window = std::make_unique<MainWindow>();
    auto* again = qobject_cast<ArtBrowser*>(windowParts(*window).artBrowserDock());
    ASSERT_NE(again, nullptr);
    auto* rows = again->findChild<QTreeWidget*>("twLibs");
    ASSERT_EQ(rows->topLevelItemCount(), 2);
    EXPECT_EQ(rows->topLevelItem(0)->text(0), "Alpha");
    EXPECT_EQ(rows->topLevelItem(1)->text(0), "Middle");
}

TEST_F(ArtBrowserRoad, GraphicsAreImportedPlacedRenamedAndDeleted)
{
    const QString file = writeLibrary("Shapes", {"Logo", "Part2", "Part10", "Star", "Moon"});
    loadFromPreferences({file});
    clickRow(0);

    // Import: an SVG becomes a graphic named after the file.
    const QString svg = writeSvg("Badge");
    fileAnswers = {{svg}};
    QTest::mouseClick(&button("pbImportFromFile"), Qt::LeftButton);
    EXPECT_EQ(fileRequests.value(0), "Import Files");
    EXPECT_EQ(itemTexts(), (QStringList{"Badge", "Logo", "Moon", "Part2", "Part10", "Star"}));
    EXPECT_EQ(graphicNamesIn(file), itemTexts());
    EXPECT_EQ(prefs->LastImportPath, temp.path());
    EXPECT_EQ(shapes().size(), 0) << "the import goes to the library, not the project";

    // Placing: centred on the view centre, one undo step each.
    const QPointF view = window->canvas()->viewCentre();
    clickGraphic("Badge");
    const int steps = undoSteps();
    QTest::mouseClick(&button("pbAddToProject"), Qt::LeftButton);
    ASSERT_EQ(shapes().size(), 1);
    EXPECT_EQ(undoSteps(), steps + 1);
    const Point2 placed = centreOf(shapes());
    EXPECT_NEAR(placed.x, view.x(), 0.01);
    EXPECT_NEAR(placed.y, view.y(), 0.01);
    const Rect2 badge = shapeListBounds(shapes());
    EXPECT_NEAR(badge.w, 36.0f, 0.5f);
    const QListWidgetItem* star = graphics().findItems("Star", Qt::MatchExactly).first();
    QTest::mouseClick(graphics().viewport(), Qt::LeftButton, Qt::NoModifier, graphics().visualItemRect(star).center());
    QTest::mouseDClick(graphics().viewport(), Qt::LeftButton, Qt::NoModifier, graphics().visualItemRect(star).center());
    ASSERT_EQ(shapes().size(), 2);
    EXPECT_EQ(undoSteps(), steps + 2);
    undoHistory().undo();
    EXPECT_EQ(shapes().size(), 1);

    // Rename: another letter case keeps the graphic's place; another graphic's name changes nothing.
    const int logoRow = graphics().row(graphics().findItems("Logo", Qt::MatchExactly).first());
    nameAnswers = {"LOGO"};
    chooseFromContextMenu("Logo", "Rename");
    ASSERT_EQ(namePrompts.size(), 1);
    EXPECT_EQ(namePrompts[0].name, "Logo");
    EXPECT_EQ(namePrompts[0].maxLength, 56);
    EXPECT_EQ(graphics().item(logoRow)->text(), "LOGO");
    EXPECT_EQ(graphicNamesIn(file).value(logoRow), "LOGO");
    const QByteArray beforeTaken = bytesOf(file);
    nameAnswers = {"part2"};
    chooseFromContextMenu("LOGO", "Rename");
    EXPECT_EQ(bytesOf(file), beforeTaken);
    EXPECT_EQ(itemTexts(), (QStringList{"Badge", "LOGO", "Moon", "Part2", "Part10", "Star"}));
    nameAnswers = {"Zenith"};
    chooseFromContextMenu("Moon", "Rename");
    EXPECT_EQ(itemTexts(), (QStringList{"Badge", "LOGO", "Part2", "Part10", "Star", "Zenith"}));
    EXPECT_EQ(graphics().currentItem()->text(), "Zenith");
    EXPECT_EQ(graphicNamesIn(file), itemTexts());

    // Delete three after Yes: exactly those three.
    graphics().clearSelection();
    for (const char* name : {"Badge", "Part10", "Zenith"})
        graphics().findItems(name, Qt::MatchExactly).first()->setSelected(true);
    {
        MessageBoxDriver boxes({MessageBoxDriver::clickButton("&Yes")});
        QTest::mouseClick(&button("pbDeleteGraphic"), Qt::LeftButton);
        ASSERT_EQ(boxes.seen().size(), 1);
        EXPECT_EQ(boxes.seen()[0].title, "Delete Graphic?");
        EXPECT_EQ(boxes.seen()[0].text, "Are you sure you want to delete the selected graphics from the library?");
    }
    EXPECT_EQ(itemTexts(), (QStringList{"LOGO", "Part2", "Star"}));
    EXPECT_EQ(graphicNamesIn(file), itemTexts());
    // No leaves them; with Ctrl held nothing is asked.
    clickGraphic("Star");
    {
        MessageBoxDriver boxes({MessageBoxDriver::clickButton("&No")});
        QTest::mouseClick(&button("pbDeleteGraphic"), Qt::LeftButton);
        ASSERT_EQ(boxes.seen().size(), 1);
        EXPECT_EQ(boxes.seen()[0].text, plainAlertText("Are you sure you want to delete 'Star' from the library?"));
    }
    EXPECT_EQ(graphicNamesIn(file).size(), 3);
    {
        MessageBoxDriver boxes({MessageBoxDriver::close()});
        QTest::mouseClick(&button("pbDeleteGraphic"), Qt::LeftButton, Qt::ControlModifier);
        QTest::keyRelease(window.get(), Qt::Key_Control, Qt::NoModifier);
        EXPECT_TRUE(boxes.seen().isEmpty());
    }
    EXPECT_EQ(graphicNamesIn(file), (QStringList{"LOGO", "Part2"}));
}

TEST_F(ArtBrowserRoad, GraphicsDragBetweenLibrariesAndFilesDropOntoTheLists)
{
    const QString a = writeLibrary("A", {"Logo", "Star"});
    const QString b = writeLibrary("B", {"Part2"});
    loadFromPreferences({a, b});
    clickRow(0);
    EXPECT_EQ(graphics().defaultDropAction(), Qt::MoveAction) << "a plain drag moves";

    // Onto its own row, or onto empty space: nothing.
    const QByteArray aBefore = bytesOf(a), bBefore = bytesOf(b);
    dragAndDrop(*libs().viewport(), rowPoint(0), dragData({"Logo"}));
    dragAndDrop(*libs().viewport(), QPoint(5, libs().viewport()->height() - 5), dragData({"Logo"}));
    EXPECT_EQ(bytesOf(a), aBefore);
    EXPECT_EQ(bytesOf(b), bBefore);
    // A drag that did not start in the list is not a graphic.
    dragFromList = false;
    dragAndDrop(*libs().viewport(), rowPoint(1), dragData({"Logo"}));
    dragFromList = true;
    EXPECT_EQ(bytesOf(b), bBefore);

    dragAndDrop(*libs().viewport(), rowPoint(1), dragData({"Logo"}));
    EXPECT_EQ(graphicNamesIn(a), QStringList{"Star"});
    EXPECT_EQ(graphicNamesIn(b), (QStringList{"Logo", "Part2"}));
    EXPECT_EQ(itemTexts(), QStringList{"Star"});
    dragAndDrop(*libs().viewport(), rowPoint(1), dragData({"Star"}), Qt::ControlModifier);
    EXPECT_EQ(graphicNamesIn(a), QStringList{"Star"});
    EXPECT_EQ(graphicNamesIn(b), (QStringList{"Logo", "Part2", "Star"}));

    // Files: an .svg on the graphic list is imported, a .qvart there is not;
    // a .qvart on the library list is loaded.
    const QString c = writeLibrary("C", {"Sun"});
    const QString svg = writeSvg("Badge");
    dragAndDrop(graphics(), graphics().rect().center(), urlData({c}));
    EXPECT_EQ(rowTexts(), (QStringList{"A", "B"}));
    EXPECT_EQ(graphicNamesIn(a), QStringList{"Star"});
    dragAndDrop(graphics(), graphics().rect().center(), urlData({svg}));
    EXPECT_EQ(graphicNamesIn(a), (QStringList{"Badge", "Star"}));
    dragAndDrop(*libs().viewport(), QPoint(5, libs().viewport()->height() - 5), urlData({c, svg}));
    EXPECT_EQ(rowTexts(), (QStringList{"A", "B", "C"}));
    EXPECT_EQ(art->currentLibraryPath(), c);

    // Onto the canvas: centred on the drop point, one undo step.
    const int steps = undoSteps();
    const QPoint onCanvas = window->canvas()->rect().center() + QPoint(60, -40);
    const QPointF target = window->canvas()->mapToDocument(onCanvas);
    QMimeData* data = dragData({"Sun"});
    QDragEnterEvent enter(window->canvas()->mapTo(window.get(), onCanvas), Qt::CopyAction | Qt::MoveAction, data,
                          Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(window.get(), &enter);
    EXPECT_TRUE(enter.isAccepted());
    QDropEvent drop(window->canvas()->mapTo(window.get(), onCanvas), Qt::CopyAction | Qt::MoveAction, data,
                    Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(window.get(), &drop);
    delete data;
    ASSERT_EQ(shapes().size(), 1);
    EXPECT_EQ(undoSteps(), steps + 1);
    EXPECT_NEAR(centreOf(shapes()).x, target.x(), 0.01);
    EXPECT_NEAR(centreOf(shapes()).y, target.y(), 0.01);
}

// The dock's item data on the system clipboard is pasted as a drop places it:
// centred on the pointer over the canvas (on the view's centre otherwise),
// one undo step; data naming no graphic of the shown library pastes nothing.
TEST_F(ArtBrowserRoad, PastedItemDataLandsAsADropDoes)
{
    loadFromPreferences({writeLibrary("A", {"Logo", "Sun"})});
    clickRow(0);
    prefs->UseSystemClipboard = true;
    ClipboardController& clipboard = windowParts(*window).clipboard();
    const QPointF target = window->canvas()->mapToDocument(window->canvas()->rect().center() + QPoint(60, -40));
    const Point2 at(float(target.x()), float(target.y()));

    QGuiApplication::clipboard()->setMimeData(dragData({"Sun"}));
    EXPECT_TRUE(clipboard.offersPaste());
    const int steps = undoSteps();
    Point2 offset;
    clipboard.pasteFromSystemClipboard(QGuiApplication::clipboard()->mimeData(), at, true, true, offset);
    ASSERT_EQ(shapes().size(), 1);
    EXPECT_EQ(undoSteps(), steps + 1);
    EXPECT_NEAR(centreOf(shapes()).x, target.x(), 0.01);
    EXPECT_NEAR(centreOf(shapes()).y, target.y(), 0.01);
    EXPECT_NEAR(shapes().first()->Bounds().w, 15.0f, 0.01f) << "the second graphic: 15 mm wide";

    // Rows past the library's graphics read nothing: nothing is pasted.
    auto* stale = new QMimeData;
    QByteArray rows;
    {
        QDataStream out(&rows, QIODevice::WriteOnly);
        out << qint32(7) << qint32(0) << QMap<int, QVariant>{{Qt::DisplayRole, QStringLiteral("Gone")}};
    }
    stale->setData(QStringLiteral("application/x-qabstractitemmodeldatalist"), rows);
    QGuiApplication::clipboard()->setMimeData(stale);
    clipboard.pasteFromSystemClipboard(QGuiApplication::clipboard()->mimeData(), at, true, true, offset);
    EXPECT_EQ(shapes().size(), 1);
    EXPECT_EQ(undoSteps(), steps + 1);
    QGuiApplication::clipboard()->clear();
}

TEST_F(ArtBrowserRoad, AMoveThatCannotBeWrittenKeepsTheGraphicInItsLibrary)
{
    const QString a = writeLibrary("A", {"Logo"});
    const QString b = writeLibrary("B", {});
    loadFromPreferences({a, b});
    clickRow(0);
    {
        MessageBoxDriver boxes({MessageBoxDriver::clickButton("OK")});
        // A full disk: B's new file cannot grow past its 8 bytes.
        ScopedFileSizeLimit full(8);
        ASSERT_TRUE(full.isActive());
        dragAndDrop(*libs().viewport(), rowPoint(1), dragData({"Logo"}));
        ASSERT_EQ(boxes.seen().size(), 1);
        EXPECT_EQ(boxes.seen()[0].title, "Could not update library");
        EXPECT_TRUE(boxes.seen()[0].text.contains(b)) << boxes.seen()[0].text.toStdString();
    }
    EXPECT_EQ(graphicNamesIn(a), QStringList{"Logo"});
    EXPECT_EQ(itemTexts(), QStringList{"Logo"});
    EXPECT_EQ(bytesOf(b), QByteArray::fromHex("0000000800000000"));
}

TEST_F(ArtBrowserRoad, TakenNamesAreSkippedRenamedOrReplaced)
{
    const QString a = writeLibrary("A", {"Logo"});
    const QString b = writeLibrary("B", {"Star", "Logo"}); // B's Logo is narrower than A's
    loadFromPreferences({a, b});
    clickRow(0);
    auto widthIn = [](const QString& file, const QString& name) {
        ArtLibrary library;
        return library.load(file) && library.findEntryIndex(name) >= 0 ? library.entries[library.findEntryIndex(name)].width
                                                                        : -1.0f;
    };
    const QByteArray aBefore = bytesOf(a), bBefore = bytesOf(b);
    struct Case {
        const char* what;
        QList<MessageBoxDriver::Action> answers;
        QList<QString> names;
        QStringList namesInB;
    };
    const QList<Case> cases = {
        {"Skip", {MessageBoxDriver::clickButton("Skip")}, {}, {"Logo", "Star"}},
        {"Escape skips", {MessageBoxDriver::key(Qt::Key_Escape)}, {}, {"Logo", "Star"}},
        {"Rename to a taken name asks again", {MessageBoxDriver::clickButton("Rename"), MessageBoxDriver::clickButton("Skip")},
         {"star"}, {"Logo", "Star"}},
    };
    for (const Case& c : cases) {
        MessageBoxDriver boxes(c.answers);
        nameAnswers = c.names;
        dragAndDrop(*libs().viewport(), rowPoint(1), dragData({"Logo"}), Qt::ControlModifier);
        EXPECT_EQ(boxes.seen().size(), c.answers.size()) << c.what;
        EXPECT_EQ(boxes.seen().value(0).title, "Name already in use") << c.what;
        EXPECT_EQ(graphicNamesIn(b), c.namesInB) << c.what;
        EXPECT_EQ(bytesOf(a), aBefore) << c.what;
        EXPECT_EQ(bytesOf(b), bBefore) << c.what;
    }
    {
        MessageBoxDriver boxes({MessageBoxDriver::clickButton("Rename")});
        nameAnswers = {"Logo copy"};
        dragAndDrop(*libs().viewport(), rowPoint(1), dragData({"Logo"}), Qt::ControlModifier);
        EXPECT_EQ(graphicNamesIn(b), (QStringList{"Logo", "Logo copy", "Star"}));
        EXPECT_EQ(namePrompts.last().maxLength, 52);
    }
    {
        MessageBoxDriver boxes({MessageBoxDriver::clickButton("Replace")});
        dragAndDrop(*libs().viewport(), rowPoint(1), dragData({"Logo"}), Qt::ControlModifier);
        EXPECT_EQ(graphicNamesIn(b), (QStringList{"Logo", "Logo copy", "Star"}));
        EXPECT_FLOAT_EQ(widthIn(b, "Logo"), widthIn(a, "Logo"));
    }

    // Replace while the addition fails (nothing selected): the old graphic stays in the file.
    clickRow(1);
    const QByteArray bKept = bytesOf(b);
    art->setSelectionAvailable(true);
    nameAnswers = {"Star"};
    {
        MessageBoxDriver boxes({MessageBoxDriver::clickButton("&Yes"), MessageBoxDriver::clickButton("OK")});
        QTest::mouseClick(&button("pbImportFromProject"), Qt::LeftButton);
        ASSERT_EQ(boxes.seen().size(), 2);
        EXPECT_EQ(boxes.seen()[0].title, "Entry already exists");
        EXPECT_EQ(boxes.seen()[1].title, "Could not update library");
    }
    EXPECT_EQ(bytesOf(b), bKept);
    EXPECT_EQ(itemTexts(), (QStringList{"Logo", "Logo copy", "Star"}));
}

TEST_F(ArtBrowserRoad, TheCanvasCommandsAddTheSelectionInTheLibraryFormat)
{
    const QString file = writeLibrary("Signs", {});
    loadFromPreferences({file});
    QAction* current = form().actionAdd_To_Current_Art_Library;
    QAction* fresh = form().actionAdd_To_New_Art_Library;
    windowParts(*window).commandTable().refreshStates();
    EXPECT_FALSE(current->isEnabled());
    EXPECT_FALSE(fresh->isEnabled());

    RectShape* box = addRect(10, 10, 40, 20);
    auto* text = new TextShape;
    text->font = TextFont::systemFont(QStringLiteral("DejaVu Sans"));
    text->height = 10.0f;
    text->SetText(QStringLiteral("Hello"));
    text->transform.translate({20, 60});
    text->invalidate();
    currentDocument()->AddShape(text, true);
    select({box, text});
    windowParts(*window).commandTable().refreshStates();
    EXPECT_FALSE(current->isEnabled()) << "no library shown";
    EXPECT_TRUE(fresh->isEnabled());
    clickRow(0);
    windowParts(*window).commandTable().refreshStates();
    ASSERT_TRUE(current->isEnabled());
    EXPECT_TRUE(button("pbImportFromProject").isEnabled());

    const QString longName = QString(60, u'n');
    nameAnswers = {"Sign", longName};
    current->trigger();
    current->trigger();
    EXPECT_EQ(namePrompts.value(0).title, "Enter a name for your graphic");
    EXPECT_EQ(itemTexts(), (QStringList{QString(52, u'n'), "Sign"}));

    // The file as a reader of the format sees it.
    const QString reader = testpaths::testData("artlibrary/read-qvart.py");
    QDir out(path("xml"));
    ASSERT_TRUE(out.mkpath("."));
    ASSERT_EQ(debianToolMissing("xmllint"), QString());
    // Debian's Python, with nothing but its standard library.
    const DebianToolRun read = runDebianTool("/usr/bin/python3", {reader, file, out.path()});
    ASSERT_EQ(read.exitCode, 0) << read.errors.toStdString();
    const QJsonObject layout = QJsonDocument::fromJson(read.output).object();
    const QJsonArray entries = layout["entries"].toArray();
    ASSERT_EQ(entries.size(), 2);
    qint64 sizes = 0;
    for (const QJsonValue& value : entries) {
        const QJsonObject e = value.toObject();
        sizes += e["thumbnailSize"].toInteger() + e["dataSize"].toInteger();
        EXPECT_EQ(e["dataOffset"].toInteger(), e["thumbnailOffset"].toInteger() + e["thumbnailSize"].toInteger());
        EXPECT_TRUE(e["thumbnailIsPng"].toBool());
        EXPECT_EQ(e["statedSize"].toInteger(), e["inflatedSize"].toInteger());
        const QString xml = e["xml"].toString();
        EXPECT_EQ(runDebianTool("xmllint", {"--noout", xml}).exitCode, 0) << xml.toStdString();
        EXPECT_TRUE(bytesOf(xml).contains("FormatVersion=\"1\"")) << xml.toStdString();
    }
    EXPECT_EQ(layout["tableOffset"].toInteger(), 8 + sizes);
    EXPECT_EQ(layout["fileSize"].toInteger(), layout["tableOffset"].toInteger() + 136 * 2);
    EXPECT_EQ(entries[0].toObject()["name"].toString(), QString(52, u'n'));
    const QJsonObject sign = entries[1].toObject();
    EXPECT_EQ(sign["name"].toString(), "Sign");
    const Rect2 both = shapeListBounds({box, text});
    EXPECT_NEAR(sign["width"].toDouble(), both.w, 0.01);
    EXPECT_NEAR(sign["height"].toDouble(), both.h, 0.01);
    EXPECT_TRUE(bytesOf(path("xml/1.xml")).contains("Hello"));

    // New: a new library, then the selection added to it.
    const QString made = path("Fresh.qvart");
    fileAnswers = {{made}};
    nameAnswers = {"Pair"};
    fresh->trigger();
    EXPECT_EQ(graphicNamesIn(made), QStringList{"Pair"});
    EXPECT_EQ(art->currentLibraryPath(), made);
    EXPECT_EQ(graphicNamesIn(file), (QStringList{QString(52, u'n'), "Sign"}));

    window->selection().setSelection({});
    sendLaserEvent(LE_SelectionChanged);
    windowParts(*window).commandTable().refreshStates();
    EXPECT_FALSE(current->isEnabled());
    EXPECT_FALSE(fresh->isEnabled());
    EXPECT_FALSE(button("pbImportFromProject").isEnabled());
}
