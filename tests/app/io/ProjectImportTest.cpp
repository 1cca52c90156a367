#include "app/io/TranslatorSetup.h"
#include "CoreGui/document/ProjectFileFixtures.h"
#include "GlobalStateFixture.h"
#include "ImportedShapes.h"

#include "cutsettings/LayerTables.h"
#include "document/ProjectDocument.h"
#include "io/Translator.h"
#include "clipboard/TranslatorDescriptor.h"
#include "shapes/GroupShape.h"
#include "shapes/RectShape.h"
#include "shapes/path/PathShape.h"
#include "shapes/text/TextFont.h"
#include "shapes/text/TextShape.h"
#include "undo/UndoAttachment.h"
#include "undo/UndoImportShape.h"

#include <gtest/gtest.h>

namespace {

class ProjectImportTest : public GlobalStateFixture
{
protected:
    void SetUp() override
    {
        GlobalStateFixture::SetUp();
        resetLayerTables();
        FontRegistry::instance().addFont(TextFont::systemFont(QStringLiteral("DejaVu Sans")));
    }
    void TearDown() override
    {
        resetLayerTables();
        GlobalStateFixture::TearDown();
    }

    static PathShape* triangle(float x)
    {
        auto* path = new PathShape;
        path->verts = PooledVertList({PathVert(Point2{x, 0}), PathVert(Point2{x + 50, 0}), PathVert(Point2{x + 25, 30})});
        path->prims = PooledPrimList({{0, 0, 1}, {0, 1, 2}, {0, 2, 0}});
        path->cutSetting = layerSettingAt(1, false);
        return path;
    }

    static RectShape* rect(float x)
    {
        auto* r = new RectShape;
        r->SetSize({5, 5});
        r->SetTransform(XForm(Point2{x, 0}));
        r->cutSetting = layerSettingAt(2, false);
        return r;
    }

    // Two shapes and a group of two, in this order.
    static QByteArray twoShapesAndAGroup()
    {
        ProjectDocument doc;
        doc.AddShape(rect(0), true);
        doc.AddShape(triangle(100), true);
        auto* group = new GroupShape;
        group->AddChild(rect(200), false);
        group->AddChild(triangle(300), false);
        doc.AddShape(group, true);
        return projectfix::save(doc, 1);
    }

    static std::unique_ptr<Shape> import(const QString& extension, const QByteArray& bytes)
    {
        std::unique_ptr<Translator> translator(createTranslatorForExtension(extension, TranslatorImport));
        if (translator)
            setUpAsTheProgram(*translator);
        EXPECT_NE(translator, nullptr);
        if (!translator)
            return nullptr;
        return std::unique_ptr<Shape>(translator->Import(bytes.constData(), bytes.size()));
    }
};

} // namespace

TEST_F(ProjectImportTest, ProjectsTemplatesAndSiblingFilesGiveTheirTopLevelShapes)
{
    const QByteArray project = twoShapesAndAGroup();
    QByteArray sibling = project;
    sibling.replace("CorvaneProject", "SorvathProject");
    ASSERT_NE(sibling, project);
    const QList<std::pair<QString, QByteArray>> files{
        {"qvpj", project}, {"qvpj2", project}, {"qvt", project}, {"sorv", sibling}};
    for (const auto& [extension, bytes] : files) {
        SCOPED_TRACE(extension.toStdString());
        std::unique_ptr<Shape> imported = import(extension, bytes);
        ASSERT_NE(imported, nullptr);
        EXPECT_EQ(imported->transform.m11, 1.0f);
        const QList<Shape*> shapes = childShapes(imported.get());
        ASSERT_EQ(shapes.size(), 3);
        EXPECT_EQ(shapes[0]->GetType(), ShapeKind::Rect);
        EXPECT_EQ(shapes[1]->GetType(), ShapeKind::Path);
        EXPECT_EQ(shapes[2]->GetType(), ShapeKind::Group);
        EXPECT_EQ(childShapes(shapes[2]).size(), 2);
        EXPECT_EQ(shapes[0]->cutSetting, layerSettingAt(2, false));
        EXPECT_EQ(shapes[1]->cutSetting, layerSettingAt(1, false));
    }
}

TEST_F(ProjectImportTest, EmptyOrUnreadableFilesGiveNull)
{
    ProjectDocument empty;
    for (const QByteArray& bytes : {projectfix::save(empty, 1), QByteArray("not a project"), QByteArray()}) {
        SCOPED_TRACE(bytes.left(60).toStdString());
        EXPECT_EQ(import("qvpj", bytes), nullptr);
    }
}

TEST_F(ProjectImportTest, FileForAMirroringDeviceComesInMirrored)
{
    ProjectDocument doc;
    doc.AddShape(rect(0), true);
    doc.AddShape(rect(100), true);
    // Saved for a device whose X axis is mirrored; no device is current here.
    QByteArray mirrored = projectfix::save(doc, 1);
    ASSERT_TRUE(mirrored.contains("MirrorX=\"False\""));
    mirrored.replace("MirrorX=\"False\"", "MirrorX=\"True\"");
    std::unique_ptr<Shape> imported = import("qvpj", mirrored);
    const QList<Shape*> shapes = childShapes(imported.get());
    ASSERT_EQ(shapes.size(), 2);
    // Mirrored about the drawing's centre: the two rectangles change places.
    EXPECT_GT(shapes[0]->Bounds().x, shapes[1]->Bounds().x);
}

TEST_F(ProjectImportTest, TextOnAPathKeepsItsLinkThroughUndoAndRedo)
{
    QByteArray bytes;
    {
        ProjectDocument source;
        PathShape* path = triangle(0);
        auto* text = new TextShape;
        text->font = FontRegistry::instance().findFont(QStringLiteral("DejaVu Sans"));
        text->SetText(QStringLiteral("along"));
        text->height = 10.0f;
        text->cutSetting = layerSettingAt(4, false);
        source.AddShape(path, true);
        source.AddShape(text, true);
        attachShape(&source, text, path);
        bytes = projectfix::save(source, 1);
    }
    ProjectDocument target;
    setCurrentDocument(&target);
    std::unique_ptr<Shape> imported = import("qvpj", bytes);
    const QList<Shape*> shapes = childShapes(imported.get());
    ASSERT_EQ(shapes.size(), 2);
    Shape* path = shapes[0];
    Shape* text = shapes[1];
    ASSERT_EQ(text->AttachedShape(), path);
    {
        // The command does its first redo when it is made.
        UndoImportShape command(&target, imported.release(), QStringLiteral("Import"), false, nullptr);
        EXPECT_EQ(target.ShapeCount(), 3);
        EXPECT_EQ(text->AttachedShape(), path);
        EXPECT_EQ(path->attachedOwner, text);
        command.undo();
        command.redo();
        EXPECT_EQ(text->AttachedShape(), path);
        EXPECT_EQ(path->attachedOwner, text);
        EXPECT_EQ(target.ShapeCount(), 3);
        command.undo();
        EXPECT_EQ(target.ShapeCount(), 0);
    }
    setCurrentDocument(nullptr);
}
