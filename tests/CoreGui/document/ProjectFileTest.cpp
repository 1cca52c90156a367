#include "document/ProjectFile.h"

#include "shapes/ArrayShape.h"
#include "CorvaneVersion.h"
#include "cutsettings/CutSetting.h"
#include "shapes/EllipseShape.h"
#include "GlobalStateFixture.h"
#include "shapes/GroupShape.h"
#include "cutsettings/LayerTables.h"
#include "shapes/path/PathShape.h"
#include "shapes/PolygonShape.h"
#include "document/ProjectDocument.h"
#include "CoreGui/document/ProjectFileFixtures.h"
#include "base/ProjectLoadWarnings.h"
#include "document/ProjectPreferences.h"
#include "document/ShapeLinkResolution.h"
#include "shapes/RectShape.h"
#include "shapes/StarShape.h"

#include <QBuffer>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

PathShape* makePath(const QList<PathVert>& verts, const QList<PathPrim>& prims)
{
    auto* p = new PathShape;
    p->verts = PooledVertList(verts);
    p->prims = PooledPrimList(prims);
    p->cutSetting = layerSettingAt(3, false);
    return p;
}

PathShape* triangle()
{
    return makePath({PathVert(Point2{0, 0}), PathVert(Point2{10, 0}), PathVert(Point2{5, 8.25f})},
                    {{0, 0, 1}, {0, 1, 2}, {0, 2, 0}});
}

template <typename T>
T* outline(float w, float h, int layer = 5)
{
    auto* s = new T;
    s->halfSize = {w, h};
    s->cutSetting = layerSettingAt(layer, false);
    return s;
}

// One line per shape, children indented, with everything a round trip must keep.
void describe(Shape* s, const QList<Shape*>& top, QStringList& out, const QString& indent = {})
{
    QString line = indent + s->TypeName();
    line += QStringLiteral(" layer=%1 order=%2 power=%3 locked=%4").arg(s->LayerRecord() ? s->LayerRecord()->index : -1)
                .arg(s->cutOrder).arg(s->powerScale).arg(bool(s->stateFlags & Shape::Locked));
    const XForm& m = s->transform;
    line += QStringLiteral(" xf=%1,%2,%3,%4,%5,%6").arg(m.m11).arg(m.m12).arg(m.m21).arg(m.m22).arg(m.dx).arg(m.dy);
    for (const Point2& t : s->activeTabs())
        line += QStringLiteral(" tab=%1,%2").arg(t.x).arg(t.y);
    if (auto* o = dynamic_cast<OutlineShape*>(s))
        line += QStringLiteral(" size=%1,%2").arg(o->halfSize.x).arg(o->halfSize.y);
    if (auto* r = dynamic_cast<RectShape*>(s))
        line += QStringLiteral(" cr=%1").arg(r->cornerRadius);
    if (auto* p = dynamic_cast<PolygonShape*>(s))
        line += QStringLiteral(" sides=%1").arg(p->sides);
    if (auto* st = dynamic_cast<StarShape*>(s))
        line += QStringLiteral(" star=%1,%2,%3").arg(st->points).arg(st->bulge).arg(st->ratio);
    if (auto* d = dynamic_cast<DualStarShape*>(s))
        line += QStringLiteral(" ratio2=%1").arg(d->ratio2);
    if (PathShape* path = s->GetType() == ShapeKind::Group || s->GetType() == ShapeKind::VirtualArray ? nullptr
                                                                                                     : s->GetPath())
        line += QStringLiteral(" start=%1 dir=%2").arg(path->StartV).arg(path->Direction);
    if (s->GetType() == ShapeKind::Path) {
        auto* p = static_cast<PathShape*>(s);
        for (const PathVert& v : p->verts)
            line += QStringLiteral(" v%1,%2,%3,%4,%5,%6,%7").arg(v.vx).arg(v.vy).arg(v.c0x).arg(v.c0y).arg(v.c1x)
                        .arg(v.c1y).arg(v.sm);
        for (const PathPrim& pr : p->prims)
            line += QStringLiteral(" p%1:%2-%3").arg(pr.type).arg(pr.p0).arg(pr.p1);
    }
    if (auto* a = dynamic_cast<ArrayShape*>(s)) {
        line += QStringLiteral(" grid=%1x%2 space=%3").arg(a->params.numCols).arg(a->params.numRows).arg(a->params.colSpace);
        for (Shape* src : a->sources)
            line += QStringLiteral(" src=%1").arg(top.indexOf(src));
    }
    out << line;
    if (auto* g = dynamic_cast<GroupShape*>(s)) {
        for (MinNode* n = g->children.head; n; n = n->next)
            describe(static_cast<Shape*>(n), top, out, indent + "  ");
    }
}

std::string describe(const ProjectDocument& doc)
{
    QList<Shape*> top;
    for (MinNode* n = doc.shapes.head; n; n = n->next)
        top << static_cast<Shape*>(n);
    QStringList out;
    for (Shape* s : top)
        describe(s, top, out);
    return out.join('\n').toStdString();
}

QByteArray save(ProjectDocument& doc, int version)
{
    return projectfix::save(doc, version, "Test device");
}

using projectfix::load;
using projectfix::wellFormed;

class ProjectFileTest : public GlobalStateFixture
{
protected:
    void SetUp() override
    {
        GlobalStateFixture::SetUp();
        resetLayerTables();
        ProjectLoadWarnings::clear();
        setProjectPreferences(nullptr);
    }
    void TearDown() override
    {
        ProjectLoadWarnings::clear();
        resetLayerTables();
        GlobalStateFixture::TearDown();
    }

    // Paths (two sharing geometry, one with curves, start and direction),
    // every parametric kind, nested groups and a virtual array.
    static void fill(ProjectDocument& doc)
    {
        doc.setGeometrySharing(true);
        PathShape* curve = makePath({PathVert(Point2{1, 2}, Point2{3, 4}, Point2{-1.5f, 0}, true),
                                     PathVert(Point2{20, 2}), PathVert(Point2{20, 30}, Point2{0, 0}, Point2{7, 7})},
                                    {{1, 0, 1}, {0, 1, 2}});
        curve->StartV = 1;
        curve->Direction = 1;
        curve->cutOrder = 4;
        curve->powerScale = 0.755f;
        curve->SetTabs({{1, 2}, {3.5f, 4}}, true);
        doc.AddShape(curve, true);
        PathShape* first = triangle();
        first->transform = XForm(2, 0, 0, 2, 100, 50);
        first->stateFlags |= Shape::Locked;
        doc.AddShape(first, true);
        doc.AddShape(triangle(), true);

        auto* rect = outline<RectShape>(5, 2);
        rect->cornerRadius = 1;
        doc.AddShape(rect, true);
        doc.AddShape(outline<EllipseShape>(3, 0), true);
        auto* polygon = outline<PolygonShape>(4, 4);
        polygon->sides = 7;
        doc.AddShape(polygon, true);
        auto* star = outline<StarShape>(6, 6);
        star->bulge = 0.25f;
        doc.AddShape(star, true);
        auto* dual = outline<DualStarShape>(6, 5, 30);
        dual->ratio = 0.3f;
        dual->ratio2 = 0.9f;
        doc.AddShape(dual, true);

        auto* inner = new GroupShape;
        inner->AddChild(triangle(), false);
        inner->AddChild(outline<EllipseShape>(1, 1), false);
        auto* outer = new GroupShape;
        // A group may carry a layer or none (an imported group); both survive.
        outer->cutSetting = layerSettingAt(0, false);
        outer->AddChild(outline<RectShape>(2, 2), false);
        outer->AddChild(inner, false);
        outer->transform = XForm(Point2{-5, 5});
        doc.AddShape(outer, true);

        auto* array = new ArrayShape;
        array->params.numCols = 3;
        array->params.colSpace = 12.5f;
        doc.AddShape(array, true);
        array->AddSources({rect, polygon});
    }
};

} // namespace

TEST_F(ProjectFileTest, RoundTripInBothFormats)
{
    for (int version : {0, 1}) {
        SCOPED_TRACE(version);
        ProjectDocument doc;
        fill(doc);
        doc.MaterialHeight = 2.5f;
        doc.SetNotes("Cut slowly & \"carefully\"");
        doc.SetShowNotesOnLoad(1);
        const QByteArray bytes = save(doc, version);
        EXPECT_TRUE(wellFormed(bytes));
        EXPECT_EQ(bytes.count("<VertList>"), version == 1 ? 2 : 0); // the three equal triangles share one
        EXPECT_EQ(bytes.count("<V "), version == 0 ? 12 : 0);

        ProjectDocument back;
        back.setGeometrySharing(true);
        ASSERT_TRUE(load(back, bytes));
        EXPECT_TRUE(ProjectLoadWarnings::lines().isEmpty()) << ProjectLoadWarnings::lines().join('\n').toStdString();
        EXPECT_EQ(describe(back), describe(doc));
        EXPECT_EQ(back.FormatVersion, version);
        EXPECT_EQ(back.MaterialHeight, 2.5f);
        EXPECT_EQ(back.Notes, doc.Notes);
        EXPECT_EQ(back.ShowOnLoad, 1);
        EXPECT_FALSE(back.loadIncomplete);
        auto* t1 = static_cast<PathShape*>(back.shapes.head->next);
        auto* t2 = static_cast<PathShape*>(t1->next);
        EXPECT_TRUE(t1->verts.sharesItemsWith(t2->verts));
    }
}

TEST_F(ProjectFileTest, SharedGeometryReachesADocumentWithoutSharing)
{
    ProjectDocument doc;
    fill(doc);
    const QByteArray bytes = save(doc, 1);
    ProjectDocument back; // sharing off: lists by id
    ASSERT_TRUE(load(back, bytes));
    EXPECT_EQ(describe(back), describe(doc));
}

TEST_F(ProjectFileTest, BadTypesAndIndicesAreReported)
{
    const QByteArray file = R"(<?xml version="1.0"?>
<CorvaneProject FormatVersion="0" AppVersion="1.0.0">
<Shape Type="path"><XForm>1 0 0 1 0 0</XForm></Shape>
<Shape Type="Path">
<V vx="0" vy="0"/><V vx="1" vy="0"/>
<P T="L" p0="0" p1="2"/>
<P T="L" p0="0" p1="1"/>
</Shape>
<Shape Type="Path" StartV="9"><V vx="0" vy="0"/><V vx="1" vy="0"/><P T="L" p0="0" p1="1"/></Shape>
<Shape Type="Path"/>
<Notes ShowOnLoad="x" Notes="n"/>
<Shape Type="Rect" W="1" H="1"/>
</CorvaneProject>)";
    ProjectDocument doc;
    ASSERT_TRUE(load(doc, file));
    EXPECT_EQ(doc.shapes.count, 2u); // the empty path is dropped, the rect after the notes is not read
    EXPECT_EQ(static_cast<PathShape*>(doc.shapes.tail)->StartV, -1);
    EXPECT_EQ(ProjectLoadWarnings::lines(),
              (QStringList{"bad shape type path in file at line 3", "Error: prim uses bad vert index (line 6)",
                           "Start vertex 9 of a shape does not exist"}));
    EXPECT_EQ(doc.Notes, "n");
    EXPECT_EQ(doc.ShowOnLoad, 0);
}

TEST_F(ProjectFileTest, RootAttributesAndLayers)
{
    ProjectDocument empty;
    const QByteArray bytes = save(empty, 1);
    EXPECT_EQ(bytes.count("<CutSetting "), 32); // every slot of an empty project
    EXPECT_EQ(bytes.count("<CutSetting_Img "), 30);
    EXPECT_TRUE(bytes.contains("AppVersion=\"" + projectFileAppVersion().toLatin1() + "\""));

    EXPECT_FALSE(bytes.contains("AutoFeedPrefs")); // at its defaults

    ProjectDocument used;
    used.AddShape(triangle(), true);
    used.autoFeed.Feeder_RepeatCount = 2;
    const QByteArray usedBytes = save(used, 1);
    EXPECT_EQ(usedBytes.count("<CutSetting "), 1);
    ProjectDocument usedBack;
    ASSERT_TRUE(load(usedBack, usedBytes));
    EXPECT_EQ(usedBack.autoFeed.Feeder_RepeatCount, 2);

    ProjectDocument doc;
    ASSERT_TRUE(load(doc, R"(<CorvaneProject MirrorX="TRUE" MirrorY="1" MaterialHeight="abc"/>)"));
    EXPECT_EQ(doc.AppVersion, "0.8.06");
    EXPECT_TRUE(doc.hasFileMirror);
    EXPECT_TRUE(doc.MirrorX);
    EXPECT_FALSE(doc.MirrorY);
    EXPECT_EQ(ProjectLoadWarnings::lines(), QStringList{"Project MaterialHeight is non-numeric"});

    ProjectDocument other;
    EXPECT_FALSE(load(other, "<SomethingElse/>"));
    EXPECT_TRUE(load(other, ""));
}

TEST_F(ProjectFileTest, LegacyTabRule)
{
    // A shape read from a file has manual tabs, so only its tab points count.
    struct Case {
        const char* version;
        bool tabs;
        bool enabled;
    };
    const Case cases[] = {
        {"0.9.16", true, true}, {"0.9.16", false, false}, {"1.0", true, true}, // two parts: older
        {"0.9.17", true, false}, {"1.2.0", true, false},
    };
    for (const Case& c : cases) {
        resetLayerTables();
        const QByteArray file = QByteArray("<CorvaneProject AppVersion=\"") + c.version + "\" FormatVersion=\"1\">"
                                + "<Shape Type=\"Path\" CutIndex=\"2\"><VertList>V0 0V1 0</VertList>"
                                + "<PrimList>LineOpen</PrimList>" + (c.tabs ? "<Tabs>0.5,0 </Tabs>" : "")
                                + "</Shape></CorvaneProject>";
        ProjectDocument doc;
        ASSERT_TRUE(load(doc, file));
        ASSERT_EQ(doc.shapes.count, 1u);
        EXPECT_EQ(layerSettingAt(2, false)->AnyTabsEnabled(), c.enabled) << c.version << c.tabs;
    }

    // Automatic tabs without points also enable the layer's tabs.
    resetLayerTables();
    ProjectDocument doc;
    PathShape* path = triangle();
    path->setActiveTabsManual(false);
    doc.AddShape(path, true);
    enableLegacyTabs(doc);
    EXPECT_TRUE(layerSettingAt(3, false)->AnyTabsEnabled());
}
