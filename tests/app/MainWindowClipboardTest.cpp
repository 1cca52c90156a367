#include "app/io/TranslatorSetup.h"
#include "ShapesWindowFixture.h"

#include "prefs/Preferences.h"
#include "VirtualDisplay.h"
#include "clipboard/PasteFormats.h"
#include "device/UserDevice.h"
#include "canvas/EditWindow.h"
#include "editing/ClipboardController.h"
#include "base/CriticalMessage.h"
#include "io/AITranslator.h"
#include "shapes/GroupShape.h"

#include "document/ShapesBlock.h"
#include "shapes/path/PathShape.h"
#include "shapes/text/TextShape.h"
#include "window/StatusBarControls.h"

#include <QBuffer>
#include <QClipboard>
#include <QDoubleSpinBox>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QMimeData>
#include <QProcess>
#include <QUrl>

#include <memory>

#include <gtest/gtest.h>

namespace {

bool onX11()
{
    return QGuiApplication::platformName() == u"xcb";
}

class MainWindowClipboard : public ShapesWindowFixture
{
protected:
    void SetUp() override
    {
        ShapesWindowFixture::SetUp();
        QGuiApplication::clipboard()->clear();
    }
    void TearDown() override
    {
        QGuiApplication::clipboard()->clear();
        ShapesWindowFixture::TearDown();
    }

    void useSystemClipboard(bool on) { globalPreferences()->UseSystemClipboard = on; }

    // The pointer over the menu bar: inside the window, outside the canvas.
    void pointerOutsideCanvas() { QCursor::setPos(window->mapToGlobal(QPoint(2, 2))); }
    void pointerOnCanvasAt(const QPointF& documentPoint)
    {
        EditWindow* canvas = form().ewEdit;
        QCursor::setPos(canvas->mapToGlobal(canvas->mapToWidget(documentPoint).toPoint()));
    }
    static Point2 centreOf(Shape* shape)
    {
        const Rect2& b = shape->Bounds();
        return Point2(b.x + b.w / 2.0f, b.y + b.h / 2.0f);
    }
};

TEST_F(MainWindowClipboard, InternalCopyLeavesTheSystemClipboardAndPastesIndependentUnlockedCopies)
{
    useSystemClipboard(false);
    QGuiApplication::clipboard()->setText(QStringLiteral("another program's text"));
    RectShape* original = addRect(10, 10, 20, 10);
    original->stateFlags |= Shape::Locked;
    select({original});
    form().actionCopy->trigger();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("another program's text"));

    pointerOutsideCanvas();
    form().actionPaste->trigger();
    ASSERT_EQ(shapes().size(), 2);
    Shape* first = shapes().last();
    EXPECT_FALSE(first->stateFlags & Shape::Locked) << "a pasted copy is never locked";
    EXPECT_EQ(window->selection().selectedShapes(), QList<Shape*>{first});
    EXPECT_FLOAT_EQ(first->Bounds().x, original->Bounds().x + 5.0f) << "5 mm right of the original";
    EXPECT_FLOAT_EQ(first->Bounds().y, original->Bounds().y);

    form().actionPaste->trigger();
    ASSERT_EQ(shapes().size(), 3);
    Shape* second = shapes().last();
    EXPECT_NE(second, first);
    EXPECT_EQ(window->selection().selectedShapes(), QList<Shape*>{second});
    // Changing the original after the copy does not change what is pasted.
    original->Translate(Point2(100, 0));
    undoHistory().undo();
    undoHistory().undo();
    windowParts(*window).clipboard().pasteInPlace();
    EXPECT_FLOAT_EQ(shapes().last()->Bounds().x, 10.0f);
}

TEST_F(MainWindowClipboard, PasteInPlaceLandsExactlyOverTheOriginalsFromEitherClipboard)
{
    for (bool system : {false, true}) {
        useSystemClipboard(system);
        RectShape* original = addRect(31.5f, 12.25f, 8, 4);
        select({original});
        form().actionCopy->trigger();
        pointerOnCanvasAt(QPointF(150, 150));
        form().actionPaste_in_place->trigger();
        Shape* copy = shapes().last();
        ASSERT_NE(copy, original) << "system " << system;
        EXPECT_EQ(copy->Bounds().x, original->Bounds().x) << "system " << system;
        EXPECT_EQ(copy->Bounds().y, original->Bounds().y) << "system " << system;
        EXPECT_EQ(copy->Bounds().w, original->Bounds().w) << "system " << system;
    }
}

TEST_F(MainWindowClipboard, PasteCentresOnThePointerOrTheViewCentre)
{
    struct Case {
        bool system;
        bool overCanvas;
    };
    for (const Case& c : {Case{false, true}, Case{true, true}, Case{true, false}}) {
        useSystemClipboard(c.system);
        RectShape* original = addRect(0, 0, 10, 10);
        select({original});
        form().actionCopy->trigger();
        const QPointF target(60, 40);
        if (c.overCanvas)
            pointerOnCanvasAt(target);
        else
            pointerOutsideCanvas();
        form().actionPaste->trigger();
        const Point2 centre = centreOf(shapes().last());
        const QPointF expected = c.overCanvas ? target : form().ewEdit->viewCentre();
        // The pointer is whole pixels: within one pixel of the target.
        const double pixel = 1.0 / form().ewEdit->zoom();
        EXPECT_NEAR(centre.x, expected.x(), pixel) << c.system << c.overCanvas;
        EXPECT_NEAR(centre.y, expected.y(), pixel) << c.system << c.overCanvas;
    }
}

TEST_F(MainWindowClipboard, SystemCopyOffersOnlyAShapesDocumentThatXmllintAccepts)
{
    useSystemClipboard(true);
    select({addRect(0, 0, 10, 10), addRect(20, 0, 5, 5)});
    form().actionCopy->trigger();
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    ASSERT_TRUE(data);
    EXPECT_EQ(data->formats(), QStringList{shapeListMimeType});
    const QString file = path(QStringLiteral("shapes.xml"));
    QFile out(file);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(data->data(shapeListMimeType));
    out.close();
    QProcess xmllint;
    xmllint.start(QStringLiteral("xmllint"), {QStringLiteral("--noout"), file});
    ASSERT_TRUE(xmllint.waitForFinished());
    EXPECT_EQ(xmllint.exitCode(), 0) << xmllint.readAllStandardError().toStdString();
}

TEST_F(MainWindowClipboard, ShapesCopiedOnAYMirroredDeviceComeOutMirroredAfterTheSwitch)
{
    useSystemClipboard(true);
    // A right triangle with its right angle at the origin.
    auto* triangle = new PathShape;
    triangle->cutSetting = layerSettingAt(0, false);
    triangle->addLine({0, 0}, {10, 0});
    triangle->addLine({10, 0}, {0, 10});
    triangle->addLine({0, 10}, {0, 0});
    currentDocument()->AddShape(triangle, true);
    // Copied on a machine whose Y axis is mirrored, pasted on one without.
    UserDevice* mirrored = selectNewDevice();
    mirrored->MirrorY = true;
    globalPreferences()->setMirror(false, true);
    select({triangle});
    form().actionCopy->trigger();
    selectNewDevice();
    globalPreferences()->setMirror(false, false);
    form().actionPaste_in_place->trigger();
    Shape* copy = shapes().last();
    ASSERT_NE(copy, triangle);
    // The right angle moves from the bottom to the top of the same bounds.
    const std::unique_ptr<PathShape> flat(copy->ToFlattenedOutline(0.01f));
    ASSERT_TRUE(flat && !flat->verts.isEmpty());
    EXPECT_NEAR(flat->verts.at(0).pos().x, 0.0f, 1e-4f);
    EXPECT_NEAR(flat->verts.at(0).pos().y, 10.0f, 1e-4f);
    EXPECT_EQ(copy->Bounds().y, triangle->Bounds().y);
}

TEST_F(MainWindowClipboard, CopyWithTheFocusInANumberBoxCopiesTheBoxText)
{
    useSystemClipboard(true);
    select({addRect(0, 0, 10, 10)});
    QDoubleSpinBox* speed = form().sbSpeed;
    // The quick settings wait for a device; the box only needs to take keys.
    form().dwCuts->show();
    form().dwCuts->raise();
    speed->setEnabled(true);
    speed->setFocus();
    ASSERT_TRUE(QTest::qWaitFor([speed] { return speed->hasFocus(); }));
    speed->selectAll();
    const QString text = speed->text();
    ASSERT_FALSE(text.isEmpty());
    QTest::keyClick(speed, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), text);
    EXPECT_FALSE(QGuiApplication::clipboard()->mimeData()->hasFormat(shapeListMimeType));
    // The menu command reaches the box too.
    QGuiApplication::clipboard()->clear();
    form().actionCopy->trigger();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), text);
    EXPECT_FALSE(QGuiApplication::clipboard()->mimeData()->hasFormat(shapeListMimeType));
}

TEST_F(MainWindowClipboard, PastedFilesOpenOnlyArtNeverDeviceFiles)
{
    useSystemClipboard(true);
    const QString device = path(QStringLiteral("machine.qvdev"));
    const QString art = path(QStringLiteral("art.svg"));
    for (const QString& file : {device, art}) {
        QFile out(file);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(R"(<svg xmlns="http://www.w3.org/2000/svg" width="10mm" height="10mm" viewBox="0 0 10 10">)"
                  R"(<rect x="1" y="1" width="8" height="8" fill="none" stroke="black"/></svg>)");
    }
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(device)});
    data.setText(device);
    Point2 offset(5, 0);
    windowParts(*window).clipboard().pasteFromSystemClipboard(&data, Point2(), false, true, offset);
    EXPECT_TRUE(shapes().isEmpty()) << "a device file imports nothing, nor becomes a text";

    data.setUrls({QUrl::fromLocalFile(device), QUrl::fromLocalFile(art)});
    windowParts(*window).clipboard().pasteFromSystemClipboard(&data, Point2(), false, true, offset);
    EXPECT_EQ(shapes().size(), 1) << "the art file beside it is imported";
}

TEST_F(MainWindowClipboard, OtherProgramsDataBecomesOneStepOfItsKind)
{
    useSystemClipboard(true);
    const QString svg = QStringLiteral(
        R"(<svg xmlns="http://www.w3.org/2000/svg" width="10mm" height="10mm" viewBox="0 0 10 10">)"
        R"(<rect x="1" y="1" width="8" height="8" fill="none" stroke="black"/></svg>)");
    QString singleQuoted = svg;
    singleQuoted.replace(QStringLiteral("\"http://www.w3.org/2000/svg\""), QStringLiteral("'http://www.w3.org/2000/svg'"));
    QImage image(40, 20, QImage::Format_RGB32);
    image.fill(Qt::gray);
    struct Case {
        const char* label;
        std::function<void(QMimeData&)> fill;
        QString step;      // empty: nothing is pasted
        ShapeKind kind = ShapeKind::Group;
    };
    const QList<Case> cases = {
        {"SVG entry", [&](QMimeData& d) { d.setData(svgMimeType, svg.toUtf8()); }, "Paste SVG", ShapeKind::Group},
        {"SVG as text", [&](QMimeData& d) { d.setText(svg); }, "Paste SVG", ShapeKind::Group},
        {"single quotes are text", [&](QMimeData& d) { d.setText(singleQuoted); }, "Paste Text", ShapeKind::Text},
        {"plain text", [](QMimeData& d) { d.setText(QStringLiteral("Hello")); }, "Paste Text", ShapeKind::Text},
        {"image", [&](QMimeData& d) { d.setImageData(image); }, "Paste Bitmap", ShapeKind::Bitmap},
        {"text above the cap",
         [](QMimeData& d) { d.setText(QString(maxPastedTextLength + 1, QLatin1Char('x'))); }, {}},
        {"image above the cap", [](QMimeData& d) { d.setImageData(QImage(70000, 1, QImage::Format_RGB32)); }, {}},
    };
    for (const Case& c : cases) {
        const int before = undoSteps();
        const qsizetype count = shapes().size();
        QMimeData data;
        c.fill(data);
        Point2 offset(5, 0);
        windowParts(*window).clipboard().pasteFromSystemClipboard(&data, Point2(50, 50), true, true, offset);
        if (c.step.isEmpty()) {
            EXPECT_EQ(undoSteps(), before) << c.label;
            EXPECT_EQ(shapes().size(), count) << c.label;
            EXPECT_FALSE(windowParts(*window).statusBarControls().messageLabel()->text().isEmpty()) << c.label;
            continue;
        }
        ASSERT_EQ(undoSteps(), before + 1) << c.label;
        EXPECT_EQ(undoHistory().undoText(), c.step) << c.label;
        ASSERT_EQ(shapes().size(), count + 1) << c.label;
        Shape* pasted = shapes().last();
        EXPECT_EQ(pasted->GetType(), c.kind) << c.label;
        if (c.kind == ShapeKind::Text)
            EXPECT_EQ(static_cast<TextShape*>(pasted)->text, data.text()) << c.label;
        else
            EXPECT_NEAR(centreOf(pasted).x, 50.0f, 0.01f) << c.label << ": centred on the paste point";
    }
}

// Illustrator data of another program, here our own export of a 20 x 10 mm
// rectangle and a line, comes through the system clipboard as one "Paste AI"
// group: centred on the pointer by Paste, where the importer put it by Paste
// in place, and gone again with one undo.
TEST_F(MainWindowClipboard, IllustratorDataPastesAsOneGroupOfItsShapes)
{
    useSystemClipboard(true);
    addRect(10, 10, 20, 10);
    addLine(Point2(10, 30), Point2(30, 30));
    QBuffer exported;
    exported.open(QIODevice::WriteOnly);
    ASSERT_TRUE(AITranslator().Export(shapes(), &exported));
    clearDrawing();
    AITranslator reference;
    setUpAsTheProgram(reference);
    const std::unique_ptr<Shape> asImported(reference.Import(exported.data().constData(), exported.data().size()));
    ASSERT_NE(asImported, nullptr);
    const Rect2 importedBounds = asImported->Bounds();

    const QPointF target(60, 40);
    const double pixel = 1.0 / form().ewEdit->zoom();
    struct Case {
        const char* label;
        QAction* action;
    };
    for (const Case& c : {Case{"Paste", form().actionPaste}, Case{"Paste in place", form().actionPaste_in_place}}) {
        SCOPED_TRACE(c.label);
        clearDrawing();
        auto* data = new QMimeData;
        data->setData(illustratorMimeType, exported.data());
        QGuiApplication::clipboard()->setMimeData(data);
        pointerOnCanvasAt(target);
        const DocumentSnapshot before = snapshot();
        c.action->trigger();
        ASSERT_EQ(undoSteps(), 1);
        EXPECT_EQ(undoHistory().undoText(), "Paste AI");
        ASSERT_EQ(shapes().size(), 1);
        Shape* pasted = shapes().first();
        ASSERT_EQ(pasted->GetType(), ShapeKind::Group);
        const QList<Shape*> paths = static_cast<GroupShape*>(pasted)->FlattenChildren();
        ASSERT_EQ(paths.size(), 2);
        for (Shape* path : paths)
            EXPECT_EQ(path->cutSetting, layerSettingAt(0, false)) << "on the layer of its colour";
        EXPECT_EQ(window->selection().selectedShapes(), QList<Shape*>{pasted});
        const Rect2 b = pasted->Bounds();
        EXPECT_NEAR(b.w, 20.0f, 0.01f);
        EXPECT_NEAR(b.h, 20.0f, 0.01f) << "the rectangle's lower edge to the line";
        if (c.action == form().actionPaste) {
            EXPECT_NEAR(centreOf(pasted).x, target.x(), pixel);
            EXPECT_NEAR(centreOf(pasted).y, target.y(), pixel);
        } else {
            EXPECT_NEAR(b.x, importedBounds.x, 1e-4f);
            EXPECT_NEAR(b.y, importedBounds.y, 1e-4f);
        }
        const DocumentSnapshot after = snapshot();
        undoHistory().undo();
        EXPECT_EQ(snapshot(), before);
        undoHistory().redo();
        EXPECT_EQ(snapshot(), after);
    }
}

// Clipboard art that its importer cannot read is refused on the status line:
// no message box, no undo step, the document as it was.
TEST_F(MainWindowClipboard, UnreadableArtIsRefusedOnTheStatusLineAndChangesNothing)
{
    useSystemClipboard(true);
    addRect(0, 0, 10, 10);
    QStringList boxes;
    setCriticalMessageHandler([&](const QString& title, const QString&) { boxes.append(title); });
    const struct {
        const char* label;
        QString format;
        QByteArray bytes;
    } cases[] = {
        {"binary noise", illustratorMimeType, QByteArray("\x01\x02\x03\x04\x05\x06\x07\x08\x09garbage", 16)},
        {"PostScript that is not Illustrator", illustratorMimeType, "%!PS-Adobe-3.0\n%%EOF\n"},
        {"encrypted PDF", illustratorMimeType,
         "%PDF-1.4\n1 0 obj\n<< /Type /Catalog /Pages 2 0 R >>\nendobj\ntrailer\n<< /Root 1 0 R /Encrypt 5 0 R >>\n"},
        {"broken SVG", svgMimeType, R"(<svg xmlns="http://www.w3.org/2000/svg"><rect)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        windowParts(*window).statusBarControls().messageLabel()->clear();
        const DocumentSnapshot before = snapshot();
        const int steps = undoSteps();
        QMimeData data;
        data.setData(c.format, c.bytes);
        data.setText(QStringLiteral("not pasted either"));
        Point2 offset(5, 0);
        windowParts(*window).clipboard().pasteFromSystemClipboard(&data, Point2(50, 50), true, true, offset);
        EXPECT_EQ(undoSteps(), steps);
        EXPECT_EQ(snapshot(), before);
        EXPECT_FALSE(windowParts(*window).statusBarControls().messageLabel()->text().isEmpty());
    }
    setCriticalMessageHandler({});
    EXPECT_TRUE(boxes.isEmpty()) << boxes.join(", ").toStdString();
}

// The cases above on a real X server: the system clipboard of X.
TEST(MainWindowClipboardUnderXvfb, RunsTheClipboardCasesOnAVirtualDisplay)
{
    if (onX11())
        GTEST_SKIP() << "already on X";
    const VirtualDisplayRun run = runOnVirtualDisplay(QStringLiteral("MainWindowClipboard.*"));
    ASSERT_TRUE(run.displayStarted) << "Xvfb gave no display";
    ASSERT_TRUE(run.finished) << run.output.toStdString();
    EXPECT_EQ(run.exitCode, 0) << run.output.toStdString();
    EXPECT_TRUE(run.output.contains("[  PASSED  ]")) << run.output.toStdString();
    EXPECT_FALSE(run.output.contains("FAILED")) << run.output.toStdString();
}

} // namespace
