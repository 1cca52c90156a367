#include "shapes/BitmapShape.h"
#include "CoreGui/image/ImageFixtures.h"
#include "document/ProjectFile.h"
#include "base/ProjectLoadWarnings.h"
#include "document/ProjectPreferences.h"
#include "document/ProjectSaveCommand.h"
#include "base/RenderPreferences.h"
#include "CoreGui/undo/UndoFixture.h"
#include "device/UserDevice.h"
#include "device/WorkspaceExtents.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace {

// The document current and the global tables fresh; a device to mirror for.
class ProjectDocumentStateTest : public UndoFixture
{
protected:
    void SetUp() override
    {
        UndoFixture::SetUp();
        resetLayerTables();
        ProjectLoadWarnings::clear();
        setProjectPreferences(nullptr);
        setDeviceMirror(false, false);
        appStartupRecord().device = &device;
    }
    void TearDown() override
    {
        appStartupRecord().device = nullptr;
        setProjectPreferences(nullptr);
        ProjectLoadWarnings::clear();
        UndoFixture::TearDown();
        resetLayerTables();
    }

    // Saves the document to a real file and opens it in a new document.
    std::unique_ptr<ProjectDocument> reopen(ProjectDocument& from)
    {
        const QString file = dir.filePath(QStringLiteral("p.qvpj2"));
        EXPECT_TRUE(saveProjectFile(from, file, QStringLiteral("Test")).ok);
        auto doc = std::make_unique<ProjectDocument>();
        EXPECT_TRUE(loadProjectFile(*doc, file).ok);
        return doc;
    }

    UserDevice device;
    QTemporaryDir dir;
};

TEST_F(ProjectDocumentStateTest, TheOpenProjectKeepsItsImagesOnceAndLetsGoWhenDeleted)
{
    auto project = std::make_unique<ProjectDocument>();
    project->fileName = dir.filePath(QStringLiteral("job.qvpj2"));
    setCurrentDocument(project.get());
    EXPECT_EQ(currentImageDocument(), project.get());

    const QImage picture = imagefix::grey(30, 20, [](int x, int y) { return x * 8 + y; });
    QFile png(dir.filePath(QStringLiteral("logo.png")));
    ASSERT_TRUE(png.open(QIODevice::WriteOnly));
    png.write(imagefix::encode(picture, "PNG"));
    png.close();
    auto* fromData = new BitmapShape;
    ASSERT_TRUE(fromData->LoadImageData(imagefix::encode(picture, "PNG"), true));
    // A path whose folder is gone: the image beside the project is taken.
    auto* fromFile = new BitmapShape;
    ASSERT_TRUE(fromFile->LoadFile(QStringLiteral("/gone/folder/logo.png")));
    EXPECT_EQ(fromFile->fileName, dir.filePath(QStringLiteral("logo.png")));
    project->AddShape(fromData, true);
    project->AddShape(fromFile, true);

    EXPECT_EQ(project->imageCache.size(), 1);
    EXPECT_EQ(project->imageCache.useCount(fromData->sourceHash), 2);
    EXPECT_EQ(fromData->sourceImage.constBits(), fromFile->sourceImage.constBits());
    project->RemoveShape(fromFile, true);
    delete fromFile;
    EXPECT_EQ(project->imageCache.useCount(fromData->sourceHash), 1);

    project.reset(); // deletes the other image with it (ASan checks the release)
    EXPECT_EQ(currentImageDocument(), nullptr);
    EXPECT_EQ(currentDocument(), nullptr);
    auto* later = new BitmapShape;
    EXPECT_TRUE(later->SetImage(picture, false, false));
    EXPECT_TRUE(later->sourceHash.isEmpty()); // no cache to enter: kept by the shape
    delete later;
}

TEST_F(ProjectDocumentStateTest, NewDocumentTakesTheOptimisationChoicesOfThePreferences)
{
    ProjectPreferences& prefs = projectPreferences();
    prefs.setValue(QStringLiteral("Optimize_ByLayer"), 1);
    prefs.setValue(QStringLiteral("Optimize_ReduceTravel"), false);
    prefs.setValue(QStringLiteral("Optimize_OverlapDist"), 0.5);
    prefs.setValue(QStringLiteral("CutOrigin"), 1);
    const ProjectDocument fresh;
    EXPECT_EQ(fresh.uiPrefs.Optimize_ByLayer, 1);
    EXPECT_FALSE(fresh.uiPrefs.Optimize_ReduceTravel);
    EXPECT_FLOAT_EQ(fresh.uiPrefs.Optimize_OverlapDist, 0.5f);
    EXPECT_EQ(fresh.uiPrefs.cutOrigin(), 1);
}

TEST_F(ProjectDocumentStateTest, FileLaidOutForAnotherMirroringIsMirroredAboutTheDrawing)
{
    PathShape* left = path(0, 3);  // 0..10
    PathShape* right = path(2, 3); // 40..50
    right->transform = XForm(1, 0, 0, 0.5f, 0, 0);
    ArrayShape* grid = array(5, {right});
    grid->params.rowShift = 2.0f;
    grid->params.colShift = 3.0f;
    const Rect2 before = left->Bounds();
    device.MirrorX = true; // written for a machine that mirrors X
    std::unique_ptr<ProjectDocument> opened = reopen(doc());
    ASSERT_EQ(opened->shapes.count, 3);
    EXPECT_TRUE(opened->hasFileMirror);
    EXPECT_TRUE(opened->MirrorX);

    const QList<Shape*> shapes = opened->AllShapes(true);
    Rect2 all = shapes[0]->Bounds();
    for (Shape* s : shapes)
        all.unite(s->Bounds());
    const float centre = all.x + all.w / 2.0f;

    device.MirrorX = false; // opened on one that does not
    opened->modified = false;
    opened->ApplyDeviceMirror();
    const Rect2 mirrored = shapes[0]->Bounds();
    EXPECT_NEAR(mirrored.x, 2.0f * centre - (before.x + before.w), 1e-4f);
    EXPECT_NEAR(mirrored.y, before.y, 1e-4f);
    EXPECT_LT(shapes[0]->transform.m11, 0.0f);
    auto* arrayRead = static_cast<ArrayShape*>(shapes[2]);
    EXPECT_TRUE(arrayRead->params.colReverseDir);
    EXPECT_FALSE(arrayRead->params.rowReverseDir);
    EXPECT_FLOAT_EQ(arrayRead->params.rowShift, -2.0f);
    EXPECT_FLOAT_EQ(arrayRead->params.colShift, 3.0f);
    EXPECT_FALSE(opened->MirrorX);
    EXPECT_TRUE(opened->modified);

    // Laid out for this device now: a second call changes nothing.
    opened->modified = false;
    const XForm after = shapes[0]->transform;
    opened->ApplyDeviceMirror();
    EXPECT_EQ(shapes[0]->transform, after);
    EXPECT_FALSE(opened->modified);
}

TEST_F(ProjectDocumentStateTest, BackupOutlinesFollowTheFileMirroring)
{
    auto* backup = groupfix::square(1.0f, 2.0f, 3.0f);
    doc().backupPaths = {backup};
    doc().hasFileMirror = true;
    doc().MirrorY = true;
    doc().MirrorSharedGeometry();
    EXPECT_EQ(backup->verts[0].pos(), (Point2{1.0f, -2.0f}));
    EXPECT_EQ(backup->verts[2].pos(), (Point2{4.0f, -5.0f}));
    delete backup;
}

TEST_F(ProjectDocumentStateTest, OlderFilesPairLinkedShapesThroughTheTable)
{
    PathShape* partner = path(1);
    LegacyLinkTable::add(partner, 7);
    LegacyLinkTable::Entry entry;
    EXPECT_FALSE(ProjectDocument::findPendingLink(8, entry));
    ASSERT_TRUE(ProjectDocument::findPendingLink(7, entry));
    EXPECT_EQ(entry.shape, partner);
    ProjectDocument::clearLegacyLinkTable();
    EXPECT_FALSE(ProjectDocument::findPendingLink(7, entry));
}

TEST_F(ProjectDocumentStateTest, DeletingALayerIsOneUndoableStep)
{
    PathShape* onLayer = path(1, 4);
    PathShape* other = path(2, 6);
    PathShape* member = path(3, 4);
    PathShape* keptMember = path(4, 6);
    GroupShape* mixed = group(5, {member, keptMember});
    const DocumentSnapshot before = snap();

    doc().DeleteLayer(layerColorAt(4));
    EXPECT_EQ(doc().AllShapes(true), (QList<Shape*>{other, mixed, keptMember}));
    EXPECT_EQ(layerSettingAt(4, false)->useCount, 0);
    const DocumentSnapshot after = snap();
    undoHistory().undo();
    EXPECT_EQ(snap(), before);
    EXPECT_EQ(doc().AllShapes(true), (QList<Shape*>{onLayer, other, mixed, member, keptMember}));
    undoHistory().redo();
    EXPECT_EQ(snap(), after);
}

TEST_F(ProjectDocumentStateTest, OnlyTheOpenProjectDeletesLayers)
{
    ProjectDocument other;
    auto* shape = groupfix::square(0, 0, 5);
    shape->cutSetting = layerSettingAt(4, false);
    other.AddShape(shape, true);
    other.DeleteLayer(layerColorAt(4));
    EXPECT_EQ(other.shapes.count, 1);
    EXPECT_FALSE(undoHistory().canUndo());
}

} // namespace

TEST_F(ProjectDocumentStateTest, ThumbnailIsAPngOfTheDrawingThatTheFileKeeps)
{
    doc().UpdateThumbnail();
    const QImage empty = QImage::fromData(doc().Thumbnail, "PNG");
    ASSERT_EQ(empty.size(), QSize(256, 256));
    EXPECT_EQ(empty.pixel(128, 128), qRgb(255, 255, 255));

    // Saving makes the picture anew and writes it into the file.
    path(1, 4);
    const QString file = dir.filePath(QStringLiteral("t.qvpj2"));
    ASSERT_TRUE(saveProjectCommand(doc(), file, QString(), {}).ok);
    const QImage drawn = QImage::fromData(doc().Thumbnail, "PNG").convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(drawn.size(), QSize(256, 256));
    int inked = 0;
    for (int y = 0; y < 256; ++y)
        for (int x = 0; x < 256; ++x)
            inked += drawn.pixel(x, y) != qRgb(255, 255, 255);
    EXPECT_GT(inked, 100); // the outline fills most of the picture's width

    QFile saved(file);
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    EXPECT_TRUE(saved.readAll().contains("<Thumbnail Source=\"" + doc().Thumbnail.toBase64() + '"'));
}
