#include "FilesFixture.h"
#include "FifoWatchdog.h"
#include "TestPaths.h"

#include "CoreGui/shapes/GroupFixtures.h"
#include "TestFiles.h"
#include "app/context/FakeAppContext.h"
#include "cutsettings/LayerTables.h"
#include "device/WorkspaceExtents.h"
#include "files/FileFilters.h"
#include "files/ImportCommands.h"
#include "shapes/BitmapShape.h"

#include <stdexcept>

namespace {

// What the fake translators were given, for the last import.
qint64 bytesSeen = -1;

// A group of `count` squares, each on the first layer.
Shape* squares(int count)
{
    auto* group = new GroupShape;
    for (int i = 0; i < count; ++i) {
        PathShape* square = groupfix::square(20.0f * i, 0.0f, 10.0f);
        square->cutSetting = layerSettingAt(0, false);
        group->AddChild(square, false);
    }
    return group;
}

class TwoSquaresTranslator : public Translator
{
public:
    QString GetName() const override { return "Two squares"; }
    Shape* Import(const char*, qint64 size) override
    {
        bytesSeen = size;
        return squares(2);
    }
};

class OneSquareTranslator : public Translator
{
public:
    QString GetName() const override { return "One square"; }
    Shape* Import(const char*, qint64) override { return squares(1); }
};

class ThrowingTranslator : public Translator
{
public:
    QString GetName() const override { return "Throws"; }
    Shape* Import(const char*, qint64) override { throw std::runtime_error("damaged"); }
};

class EmptyTranslator : public Translator
{
public:
    QString GetName() const override { return "Empty"; }
    Shape* Import(const char*, qint64) override { return nullptr; }
};

template <typename T>
Translator* make()
{
    return new T;
}

class ImportCommands : public FilesFixture
{
protected:
    void SetUp() override
    {
        FilesFixture::SetUp();
        context.openProject = document.get();
    }

    QString pictureFile(const QString& name)
    {
        EXPECT_TRUE(testPicture().save(path(name)));
        return path(name);
    }
    int undoSteps() const { return int(undoHistory().undoList().count); }

    // Notes the projects it was asked to open.
    struct RecordingOpener : ProjectOpener {
        void openProject(const QString& path) override { opened.append(path); }
        QStringList opened;
    };

    FakeAppContext context;
    RecordingOpener opener;
    const ScopedTranslator twoSquares{"Two", {"two"}, true, false, make<TwoSquaresTranslator>};
    const ScopedTranslator oneSquare{"One", {"one"}, true, false, make<OneSquareTranslator>};
    const ScopedTranslator throwing{"Throws", {"boom"}, true, false, make<ThrowingTranslator>};
    const ScopedTranslator empty{"Empty", {"none"}, true, false, make<EmptyTranslator>};
};

} // namespace

TEST_F(ImportCommands, APngIsOneUndoStepNamedAfterItsFile)
{
    const QString file = pictureFile("Logo.png");
    ASSERT_TRUE(importFile(context, opener, file, Point2(40.0f, 30.0f), true, false));

    ASSERT_EQ(document->ShapeCount(), 1);
    auto* bitmap = static_cast<BitmapShape*>(document->FirstShape());
    ASSERT_EQ(bitmap->GetType(), ShapeKind::Bitmap);
    EXPECT_EQ(bitmap->cutSetting, layerSettingAt(0, true)) << "the image layer of the current layer";
    const Rect2& bounds = bitmap->Bounds();
    EXPECT_NEAR(bounds.x + bounds.w / 2.0f, 40.0f, 1e-3f);
    EXPECT_NEAR(bounds.y + bounds.h / 2.0f, 30.0f, 1e-3f);
    EXPECT_EQ(selection.list.shapes, QList<Shape*>({bitmap})) << "SelectImportedShapes is on";
    EXPECT_EQ(undoSteps(), 1);
    EXPECT_EQ(undoHistory().undoText(), "Import Logo");

    undoHistory().undo();
    EXPECT_EQ(document->ShapeCount(), 0);
    EXPECT_TRUE(selection.list.isEmpty());
}

TEST_F(ImportCommands, AnImageExtensionInCapitalsIsReadAsABitmap)
{
    const QString file = pictureFile("SCAN.PNG");
    ASSERT_TRUE(importFile(context, opener, file, Point2(), true, false));
    ASSERT_EQ(document->ShapeCount(), 1);
    EXPECT_EQ(document->FirstShape()->GetType(), ShapeKind::Bitmap);
}

TEST_F(ImportCommands, AnImportedGroupIsUngroupedInTheSameStep)
{
    writeTestFile(path("art.two"), "content of seven");
    ASSERT_TRUE(importFile(context, opener, path("art.two"), Point2(), true, false));
    EXPECT_EQ(bytesSeen, 16) << "the translator gets the whole file";
    EXPECT_EQ(document->ShapeCount(), 2);
    EXPECT_EQ(document->FirstShape()->GetType(), ShapeKind::Path);
    EXPECT_EQ(undoSteps(), 1);
    EXPECT_EQ(undoHistory().undoText(), "Import art");
    ASSERT_FALSE(context.messages.isEmpty());
    const QString& reported = context.messages.last().second;
    EXPECT_TRUE(reported.startsWith("File imported in ")) << reported.toStdString();

    undoHistory().undo();
    EXPECT_EQ(document->ShapeCount(), 0);
}

TEST_F(ImportCommands, GroupImportedShapesKeepsTheGroupAndUnwrapsASingleChild)
{
    prefs->GroupImportedShapes = true;
    writeTestFile(path("art.two"), "x");
    writeTestFile(path("art.one"), "x");
    ASSERT_TRUE(importFile(context, opener, path("art.two"), Point2(), true, false));
    ASSERT_TRUE(importFile(context, opener, path("art.one"), Point2(), true, false));
    ASSERT_EQ(document->shapes.count, 2u);
    EXPECT_EQ(document->FirstShape()->GetType(), ShapeKind::Group);
    EXPECT_EQ(document->LastShape()->GetType(), ShapeKind::Path) << "a group of one child gives the child";
    EXPECT_EQ(undoSteps(), 2);
}

TEST_F(ImportCommands, OpeningAnArtFileAddsItWithoutAnUndoStep)
{
    writeTestFile(path("art.two"), "x");
    ASSERT_TRUE(importFile(context, opener, path("art.two"), Point2(), false, false));
    EXPECT_EQ(document->shapes.count, 2u) << "always ungrouped";
    EXPECT_TRUE(selection.list.isEmpty());
    EXPECT_EQ(undoSteps(), 0);
}

TEST_F(ImportCommands, CentreImportedShapesPutsEveryImportAtTheWorkspaceCentre)
{
    prefs->CenterImportedShapes = true;
    workspaceExtents().workAreaSize = Point2(300.0f, 200.0f);
    ASSERT_TRUE(importFile(context, opener, pictureFile("a.png"), Point2(5.0f, 5.0f), true, true));
    const Rect2& bounds = document->FirstShape()->Bounds();
    EXPECT_NEAR(bounds.x + bounds.w / 2.0f, 150.0f, 1e-3f);
    EXPECT_NEAR(bounds.y + bounds.h / 2.0f, 100.0f, 1e-3f);
}

// A context with sessions of its own keeps the import to itself: the undo
// step and the workspace are its project's, the program's stay as they were.
TEST_F(ImportCommands, AContextWithItsOwnSessionsLeavesTheProgramsStateAlone)
{
    prefs->CenterImportedShapes = true;
    workspaceExtents().workAreaSize = Point2(300.0f, 200.0f);
    FakeAppContext own(SessionState::Own);
    own.openProject = document.get();
    own.project().workspace().workAreaSize = Point2(80.0f, 60.0f);
    ASSERT_TRUE(importFile(own, opener, pictureFile("a.png"), Point2(5.0f, 5.0f), true, true));
    const Rect2& bounds = document->FirstShape()->Bounds();
    EXPECT_NEAR(bounds.x + bounds.w / 2.0f, 40.0f, 1e-3f) << "centred in the context's own workspace";
    EXPECT_NEAR(bounds.y + bounds.h / 2.0f, 30.0f, 1e-3f);
    EXPECT_EQ(own.undo().undoList().count, 1u);
    EXPECT_EQ(undoSteps(), 0) << "the program's undo history is untouched";
    own.undo().undo();
    EXPECT_EQ(document->ShapeCount(), 0);
}

TEST_F(ImportCommands, AProjectIntoAnEmptyDocumentAsksFirst)
{
    writeTestFile(path("job.qvpj2"), "<project/>");
    {
        MessageBoxDriver boxes({MessageBoxDriver::clickButton("&Cancel")});
        EXPECT_TRUE(importFile(context, opener, path("job.qvpj2"), Point2(), true, false));
        ASSERT_EQ(boxes.seen().size(), 1);
        EXPECT_EQ(boxes.seen()[0].title, "Import Corvane Project?");
    }
    EXPECT_TRUE(opener.opened.isEmpty());
    {
        MessageBoxDriver boxes({MessageBoxDriver::clickButton("&Open")});
        EXPECT_TRUE(importFile(context, opener, path("job.qvpj2"), Point2(), true, false));
    }
    EXPECT_EQ(opener.opened, QStringList({path("job.qvpj2")}));
    EXPECT_EQ(document->ShapeCount(), 0);
    EXPECT_EQ(undoSteps(), 0);
}

TEST_F(ImportCommands, FailuresAreShownOnceAndChangeNothing)
{
    writeTestFile(path("a.foo"), "x");
    writeTestFile(path("a.boom"), "x");
    writeTestFile(path("a.none"), "x");
    writeTestFile(path("broken.png"), "not a picture");
    struct Case {
        QString file;
        const char* title;  // of the one box, or none
        const char* text;   // part of its text
    };
    const Case cases[] = {
        {path("a.foo"), "Open failed", "doesn't recognize the extension foo"},
        {path("a.boom"), "Import Crash", "The import failed spectacularly."},
        {path("missing.two"), "Open failed", "There was an error opening"},
        {path("broken.png"), "Open failed", "Unable to open image 'broken.png', file is possibly corrupt"},
        {path("a.none"), nullptr, nullptr},
    };
    for (const Case& c : cases) {
        MessageBoxDriver boxes({MessageBoxDriver::key(Qt::Key_Escape)});
        EXPECT_FALSE(importFile(context, opener, c.file, Point2(), true, false)) << c.file.toStdString();
        if (c.title) {
            ASSERT_EQ(boxes.seen().size(), 1) << c.file.toStdString();
            EXPECT_EQ(boxes.seen()[0].title, c.title);
            EXPECT_TRUE(boxes.seen()[0].text.contains(c.text)) << boxes.seen()[0].text.toStdString();
        } else {
            EXPECT_TRUE(boxes.seen().isEmpty());
            ASSERT_FALSE(context.messages.isEmpty());
            EXPECT_EQ(context.messages.last().second, "Nothing imported");
        }
        EXPECT_EQ(document->ShapeCount(), 0);
        EXPECT_EQ(undoSteps(), 0);
    }
}

// The readers open only regular files, judged on the opened file: a FIFO
// named like art or an image is refused without waiting for a writer.
TEST_F(ImportCommands, AFifoNamedLikeArtOrAnImageIsRefusedWithoutWaiting)
{
    for (const char* name : {"pipe.two", "pipe.png"}) {
        FifoWatchdog watchdog(path(name));
        ASSERT_TRUE(watchdog.made()) << name;
        MessageBoxDriver boxes({MessageBoxDriver::key(Qt::Key_Escape), MessageBoxDriver::key(Qt::Key_Escape)});
        EXPECT_FALSE(importFile(context, opener, path(name), Point2(), true, false)) << name;
        EXPECT_FALSE(watchdog.releasedABlockedReader()) << name;
        ASSERT_FALSE(boxes.seen().isEmpty()) << name;
        EXPECT_EQ(boxes.seen().last().title, "Open failed") << name;
        EXPECT_EQ(document->ShapeCount(), 0);
        EXPECT_EQ(undoSteps(), 0);
    }
}

TEST_F(ImportCommands, TheImportCommandImportsEachChosenFileAsItsOwnStep)
{
    answer({pictureFile("one.png"), pictureFile("two.png")});
    runImportCommand(context, opener);
    ASSERT_EQ(requests.size(), 1);
    EXPECT_EQ(requests[0].caption, "Import a file");
    EXPECT_EQ(requests[0].filters, importFileFilter());
    EXPECT_EQ(requests[0].filterIndex, 0);
    EXPECT_EQ(requests[0].mode, OpenManyFiles);
    EXPECT_EQ(prefs->LastImportPath, temp.path());
    EXPECT_EQ(document->ShapeCount(), 2);
    EXPECT_EQ(undoSteps(), 2);
    EXPECT_EQ(undoHistory().undoText(), "Import two");
}

// Opening a project in place of its import replaces the document: the files
// chosen after it go into the project then current, not the one it replaced.
TEST_F(ImportCommands, FilesAfterAProjectOpenedInsteadGoIntoTheOpenedProject)
{
    struct ReplacingOpener : ProjectOpener {
        void openProject(const QString&) override { context.openProject = &opened; }
        FakeAppContext& context;
        ProjectDocument opened;
        explicit ReplacingOpener(FakeAppContext& context) : context(context) {}
    } replacing(context);
    writeTestFile(path("job.qvpj2"), "<project/>");
    answer({path("job.qvpj2"), pictureFile("after.png")});
    {
        MessageBoxDriver boxes({MessageBoxDriver::clickButton("&Open")});
        runImportCommand(context, replacing);
        EXPECT_EQ(boxes.seen().size(), 1);
    }
    EXPECT_EQ(document->ShapeCount(), 0);
    EXPECT_EQ(replacing.opened.ShapeCount(), 1);
    // The opened project goes before the fixture's.
    selection.list.clear();
    undoHistory().clear();
}

TEST_F(ImportCommands, TheImageChooserOffersTheImageFilter)
{
    prefs->LastImportPath = temp.path();
    answer({path("a.png")});
    EXPECT_EQ(chooseImageFile(nullptr, prefs.get()), path("a.png"));
    ASSERT_EQ(requests.size(), 1);
    EXPECT_EQ(requests[0].filters, QStringList({"Image files (" + imageFilePatterns() + ")"}));
    EXPECT_EQ(requests[0].startFolder, temp.path());
    EXPECT_EQ(requests[0].mode, OpenOneFile);
    EXPECT_EQ(chooseImageFile(nullptr, prefs.get()), QString()) << "cancelled";
}

TEST_F(ImportCommands, ADxfDrawingIsImportedThroughItsRegisteredTranslator)
{
    QFile source(testpaths::testData(QStringLiteral("dxf/r2000.dxf")));
    ASSERT_TRUE(source.open(QIODevice::ReadOnly));
    writeTestFile(path("drawing.dxf"), source.readAll());
    ASSERT_TRUE(importFile(context, opener, path("drawing.dxf"), Point2(), true, false));
    EXPECT_GE(document->ShapeCount(), 10);
    EXPECT_EQ(undoHistory().undoText(), "Import drawing");
    for (MinNode* node = document->shapes.head; node; node = node->next) {
        auto* shape = static_cast<Shape*>(node);
        const QList<Shape*> leaves =
            shape->GetType() == ShapeKind::Group ? static_cast<GroupShape*>(shape)->FlattenChildren() : QList<Shape*>{shape};
        for (Shape* leaf : leaves)
            EXPECT_NE(leaf->cutSetting, nullptr) << leaf->TypeName().toStdString();
    }
    undoHistory().undo();
    EXPECT_EQ(document->ShapeCount(), 0);
}
