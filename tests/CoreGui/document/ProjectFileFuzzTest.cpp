#include "document/ProjectFile.h"

#include "shapes/ArrayShape.h"
#include "cutsettings/CutSetting.h"
#include "GlobalStateFixture.h"
#include "HostileProjectFiles.h"
#include "shapes/GroupShape.h"
#include "cutsettings/LayerTables.h"
#include "MessageCapture.h"
#include "shapes/path/PathShape.h"
#include "shapes/PolygonShape.h"
#include "document/ProjectDocument.h"
#include "base/ProjectLoadWarnings.h"
#include "shapes/RectShape.h"
#include "image/ImageAllocationLimit.h"

#include <QBuffer>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <gtest/gtest.h>


// Damaged and hostile project files: each must load with warnings or fail
// cleanly, never crash or hang (the suite runs under the sanitizers).

namespace {

class ProjectFileFuzzTest : public GlobalStateFixture
{
protected:
    void SetUp() override
    {
        GlobalStateFixture::SetUp();
        resetLayerTables();
        ProjectLoadWarnings::clear();
    }
    void TearDown() override
    {
        ProjectLoadWarnings::clear();
        resetLayerTables();
        GlobalStateFixture::TearDown();
    }

    static bool load(ProjectDocument& doc, const QByteArray& bytes)
    {
        QBuffer buffer;
        buffer.setData(bytes);
        buffer.open(QIODevice::ReadOnly);
        return doc.LoadProject(buffer);
    }

    // A project with shared paths, a group and an array, in both formats.
    static QByteArray sample(int version)
    {
        ProjectDocument doc;
        doc.setGeometrySharing(true);
        for (int i = 0; i < 3; ++i) {
            auto* p = new PathShape;
            p->verts = PooledVertList({PathVert(Point2{0, 0}), PathVert(Point2{10, 0}, Point2{1, 1}, Point2{2, 2}),
                                       PathVert(Point2{5, 8})});
            p->prims = PooledPrimList({{1, 0, 1}, {0, 1, 2}, {0, 2, 0}});
            doc.AddShape(p, true);
        }
        auto* rect = new RectShape;
        rect->halfSize = {3, 4};
        auto* group = new GroupShape;
        group->AddChild(rect, false);
        doc.AddShape(group, true);
        auto* array = new ArrayShape;
        doc.AddShape(array, true);
        array->AddSources({static_cast<Shape*>(doc.shapes.head)});
        QBuffer buffer;
        buffer.open(QIODevice::WriteOnly);
        doc.SaveProject(buffer, version, QString());
        return buffer.data();
    }

    static QByteArray project(const QByteArray& body, int version = 1)
    {
        return "<CorvaneProject FormatVersion=\"" + QByteArray::number(version) + "\" AppVersion=\"1.0.0\">" + body
               + "</CorvaneProject>";
    }
};

} // namespace

TEST_F(ProjectFileFuzzTest, TruncatedAndCorruptedFiles)
{
    MessageCapture quiet; // malformed path tokens are logged
    for (int version : {0, 1}) {
        const QByteArray full = sample(version);
        ASSERT_GT(full.size(), 500);
        const qsizetype rootEnd = full.indexOf('>', full.indexOf("<CorvaneProject"));
        const qsizetype notes = full.indexOf("<Notes"); // reading stops there
        for (int cut = 0; cut < 60; ++cut) {
            const QByteArray part = full.left(full.size() * cut / 60);
            ProjectDocument doc;
            doc.setGeometrySharing(cut % 2 == 0);
            const bool ok = load(doc, part);
            if (part.size() > rootEnd && part.size() < notes) {
                EXPECT_TRUE(ok && doc.loadIncomplete) << version << " cut " << cut;
            }
            ProjectLoadWarnings::clear();
        }
        QRandomGenerator random(1234 + version);
        for (int round = 0; round < 60; ++round) {
            QByteArray damaged = full;
            for (int i = 0; i < 8; ++i)
                damaged[random.bounded(int(damaged.size()))] = char(random.bounded(256));
            ProjectDocument doc;
            doc.setGeometrySharing(round % 2 == 0);
            load(doc, damaged);
            ProjectLoadWarnings::clear();
        }
    }
}

TEST_F(ProjectFileFuzzTest, HostileContent)
{
    MessageCapture quiet;
    QByteArray nested;
    for (int i = 0; i < 500; ++i)
        nested += "<Shape Type=\"Group\"><Children>";
    nested += "<Shape Type=\"Rect\" W=\"1\" H=\"1\"/>";
    for (int i = 0; i < 500; ++i)
        nested += "</Children></Shape>";

    struct Case {
        const char* name;
        QByteArray body;
        int version;
        int shapes; // top-level shapes after reading
        const char* warning; // part of some warning, or empty
    };
    const Case cases[] = {
        {"deep nesting", nested, 1, 1, "nested too deeply"},
        {"array member is the group around it",
         R"(<Shape Type="Group" VArrayID="0"><Children><Shape Type="Rect" W="1" H="1"/>
            <Shape Type="VirtualArray" VArrayID="0" numCols="2"/></Children></Shape>)",
         1, 1, "contains the array"},
        {"two arrays share an id",
         R"(<Shape Type="Rect" W="1" H="1" VArrayID="4"/><Shape Type="VirtualArray" VArrayID="4" numCols="2"/>
            <Shape Type="VirtualArray" VArrayID="4" numCols="3"/>)",
         1, 3, "member of another array"},
        {"array of arrays",
         R"(<Shape Type="VirtualArray" VArrayID="0" numCols="2"/><Shape Type="VirtualArray" VArrayID="1" numCols="2"
            VArrayID2="0"/><Shape Type="Group" VArrayID="1"><Children><Shape Type="VirtualArray" VArrayID="7"/></Children></Shape>)",
         1, 3, "contains a virtual array"},
        {"primitive list of a larger path",
         R"(<Shape Type="Path" PrimID="0"><VertList>V0 0V1 0V2 0V3 0</VertList><PrimList>L0 1L2 3</PrimList></Shape>
            <Shape Type="Path" PrimID="0"><VertList>V0 0V1 1</VertList></Shape>)",
         1, 2, "bad vert index"},
        {"unknown pool ids", R"(<Shape Type="Path" VertID="77" PrimID="-5"><PrimList>LineOpen</PrimList></Shape>)", 1,
         0, ""},
        {"huge counts", R"(<Shape Type="Polygon" Rx="1" Ry="1" N="2000000000"/><Shape Type="Star" N="-7"/>
            <Shape Type="VirtualArray" VArrayID="0" numCols="2000000000" numRows="2"/>
            <Shape Type="Rect" W="1" H="1" VArrayID="0"/>)",
         1, 4, "too large"},
        {"numbers that are not", R"(<Shape Type="Rect" W="nan" H="1e999" Cr="inf" CutIndex="99999999999"
            PowerScale="-inf"><XForm>nan 0  1 inf 5</XForm><Tabs>1,2,3 ,, 4,5 x,y</Tabs></Shape>)",
         1, 1, ""},
        {"shape ids", R"(<Shape Type="Rect" W="1" H="1" ShapeID="1"/><Shape Type="Path" ShapeID="1"/>
            <Shape Type="Rect" W="1" H="1" ShapeID="-3"/>)",
         1, 2, ""},
        {"legacy link to itself", R"(<Shape Type="Rect" W="1" H="1" UsedByShape="3" UsesShape="3"/>
            <Shape Type="Rect" W="1" H="1" UsesShape="3"/><Shape Type="Rect" W="1" H="1" UsesShape="3"/>)",
         0, 3, ""},
        {"version 2 geometry", R"(<Shape Type="Path"><VertList>V0 0V1 0</VertList><PrimList>LineOpen</PrimList></Shape>)",
         2, 0, ""},
        {"long tokens", "<Shape Type=\"Path\"><VertList>V" + QByteArray(100000, '7') + " 1V" + QByteArray(5000, '.')
                            + "</VertList><PrimList>L0 1L" + QByteArray(300, '1') + " 0</PrimList></Shape>",
         1, 1, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ProjectLoadWarnings::clear();
        for (bool sharing : {false, true}) {
            ProjectDocument doc;
            doc.setGeometrySharing(sharing);
            ASSERT_TRUE(load(doc, project(c.body, c.version)));
            EXPECT_EQ(int(doc.shapes.count), c.shapes);
            if (*c.warning) {
                EXPECT_TRUE(ProjectLoadWarnings::lines().join('\n').contains(c.warning))
                    << ProjectLoadWarnings::lines().join('\n').toStdString();
            }
            for (Shape* s : doc.AllShapes(true)) {
                s->Bounds();
                if (s->GetType() == ShapeKind::VirtualArray)
                    static_cast<ArrayShape*>(s)->Placements();
            }
            // What was read can be written and read again.
            QBuffer out;
            out.open(QIODevice::WriteOnly);
            EXPECT_TRUE(doc.SaveProject(out, 1, QString()));
            ProjectDocument again;
            EXPECT_TRUE(load(again, out.data()));
        }
    }
}

TEST_F(ProjectFileFuzzTest, PartlyReadProjectIsSavedOnlyUnderANewName)
{
    QTemporaryDir dir;
    const QString damagedPath = dir.filePath("damaged.qvpj2");
    const QByteArray full = sample(1);
    const QByteArray damaged = full.left(full.size() * 2 / 3);
    {
        QFile f(damagedPath);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(damaged);
    }
    ProjectDocument doc;
    doc.setGeometrySharing(true);
    ASSERT_TRUE(loadProjectFile(doc, damagedPath).ok);
    EXPECT_TRUE(doc.loadIncomplete);
    EXPECT_TRUE(ProjectLoadWarnings::lines().join('\n').contains("read only in part"));

    const ProjectFileResult refused = saveProjectFile(doc, damagedPath, QString());
    EXPECT_FALSE(refused.ok);
    EXPECT_FALSE(refused.error.isEmpty());
    QFile original(damagedPath);
    ASSERT_TRUE(original.open(QIODevice::ReadOnly));
    EXPECT_EQ(original.readAll(), damaged); // untouched

    const QString copyPath = dir.filePath("rescued.qvpj");
    EXPECT_TRUE(saveProjectFile(doc, copyPath, QString()).ok);
    EXPECT_FALSE(doc.loadIncomplete);
    QFile copy(copyPath);
    ASSERT_TRUE(copy.open(QIODevice::ReadOnly));
    EXPECT_TRUE(copy.readAll().contains("FormatVersion=\"0\""));

    EXPECT_FALSE(loadProjectFile(doc, dir.filePath("missing.qvpj")).ok);
}

// One case each, so that the large ones run side by side.
class HandMadeHostileFile : public ProjectFileFuzzTest, public ::testing::WithParamInterface<HostileFile>
{
};

TEST_P(HandMadeHostileFile, LoadsWithAWarningAndLosesNothingElse)
{
    const HostileFile& hostile = GetParam();
    MessageCapture quiet;
    const int previousLimit = imageAllocationLimitMb();
    setImageAllocationLimit(programImageAllocationLimitMb);
    QTemporaryDir dir;
    const QString path = dir.filePath("hostile.qvpj2");
    ASSERT_TRUE(writeHostileProject(path, hostile));
    ProjectDocument doc;
    doc.setGeometrySharing(true);
    ASSERT_TRUE(loadProjectFile(doc, path).ok);
    setImageAllocationLimit(previousLimit);
    const QString warnings = ProjectLoadWarnings::lines().join('\n');
    EXPECT_TRUE(warnings.contains(hostile.warning)) << warnings.left(2000).toStdString();
    EXPECT_FALSE(doc.loadIncomplete);
    QList<float> rectWidths;
    for (Shape* s : doc.AllShapes(false)) {
        const float halfWidth = s->GetType() == ShapeKind::Rect ? static_cast<RectShape*>(s)->halfSize.x : 0.0f;
        if (halfWidth > 5.0f)
            rectWidths << halfWidth * 2.0f;
    }
    EXPECT_EQ(rectWidths, (QList<float>{11.0f, 22.0f}));
    EXPECT_EQ(doc.Notes, "kept");
    EXPECT_EQ(layerSettingAt(9, false)->Params().maxPower, 33.0f);
    if (hostile.refusedSpeeds) {
        // The refused speeds kept the default, the rest of each setting was read.
        for (int index = 1; index <= 3; ++index) {
            EXPECT_EQ(layerSettingAt(index, false)->Params().speed, 100.0f) << index;
            EXPECT_EQ(layerSettingAt(index, false)->Params().maxPower, 42.0f) << index;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(ProjectFileFuzzTest, HandMadeHostileFile, ::testing::ValuesIn(hostileProjectFiles()),
                         [](const ::testing::TestParamInfo<HostileFile>& info) {
                             return std::string(info.param.id);
                         });
