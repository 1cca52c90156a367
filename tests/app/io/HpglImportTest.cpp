#include "app/io/TranslatorSetup.h"
#include "ImportedShapes.h"
#include "app/PreferencesFixture.h"

#include "cutsettings/LayerTables.h"
#include "io/HpglTranslator.h"
#include "shapes/EllipseShape.h"
#include "shapes/GroupShape.h"
#include "shapes/path/PathShape.h"

#include <gtest/gtest.h>

namespace {

class HpglImportTest : public PreferencesFixture
{
protected:
    std::unique_ptr<Shape> import(const QByteArray& text)
    {
        HPGLTranslator translator;
        setUpAsTheProgram(translator);
        return std::unique_ptr<Shape>(translator.Import(text.constData(), text.size()));
    }

};

bool near(const QList<Point2>& a, const QList<Point2>& b)
{
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i) {
        if (std::abs(a[i].x - b[i].x) > 1e-4f || std::abs(a[i].y - b[i].y) > 1e-4f)
            return false;
    }
    return true;
}

} // namespace

TEST_F(HpglImportTest, StrokesBecomePathsOnThePensLayer)
{
    struct Case {
        const char* plot;
        bool hpgl1000;
        QList<Point2> points;
        int layer;
    };
    const QList<Case> cases{
        {"IN;SP1;PU0,0;PD400,0,400,400;", false, {{0, 0}, {10, 0}, {10, 10}}, 1},
        {"IN;SP1;PU0,0;PD400,0,400,400;", true, {{0, 0}, {10.16f, 0}, {10.16f, 10.16f}}, 1},
        {"SP2;PU0,0;PD400,0;PU0,0;", false, {{0, 0}, {10, 0}}, 2},        // the trailer leaves no path
        {"PU10,10,20,20;PD20,40;", false, {{0.5f, 0.5f}, {0.5f, 1}}, 0},   // the pending start moves
        {"PD 10 20;", false, {{0, 0}, {0, 0.25f}}, 0},                     // empty first field; odd value ignored
        {"PD10,10;", false, {{0, 0}, {0.25f, 0.25f}}, 0},                  // drawn before any move: from (0, 0)
        {"SP3;SP24;SP-1;PU0,0\r\n\r\nPD40,0;", false, {{0, 0}, {1, 0}}, 3},
        {"SP3;SP;PU0,0;PD40,0;", false, {{0, 0}, {1, 0}}, 0},
        {"PU0,0;PD;PA40,0;PU;PA80,0;PD;PA120,0;", false, {{0, 0}, {1, 0}}, 0},
        {"PUnan,inf;PD40,1e99;", false, {{0, 0}, {1, 0}}, 0},             // not finite: 0
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.plot);
        prefs->Hpgl_1000 = c.hpgl1000;
        std::unique_ptr<Shape> imported = import(c.plot);
        ASSERT_NE(imported, nullptr);
        const QList<Shape*> shapes = childShapes(imported.get());
        ASSERT_GE(shapes.size(), 1);
        ASSERT_EQ(shapes[0]->GetType(), ShapeKind::Path);
        EXPECT_TRUE(near(vertexPositions(shapes[0]->GetPath()), c.points));
        EXPECT_EQ(shapes[0]->cutSetting, layerSettingAt(c.layer, false));
    }
}

TEST_F(HpglImportTest, PenUpMovesBetweenStrokesKeepThemApart)
{
    std::unique_ptr<Shape> imported = import("PU0,0;PD40,0;PU;PA80,0;PD;PA120,0;PU0,0;");
    const QList<Shape*> shapes = childShapes(imported.get());
    ASSERT_EQ(shapes.size(), 2);
    EXPECT_TRUE(near(vertexPositions(shapes[0]->GetPath()), {{0, 0}, {1, 0}}));
    EXPECT_TRUE(near(vertexPositions(shapes[1]->GetPath()), {{2, 0}, {3, 0}}));
}

TEST_F(HpglImportTest, ZeroLengthStrokeIsADot)
{
    std::unique_ptr<Shape> imported = import("PU100,100;PD100,100;PU;");
    const QList<Shape*> shapes = childShapes(imported.get());
    ASSERT_EQ(shapes.size(), 1);
    ASSERT_EQ(shapes[0]->GetType(), ShapeKind::Ellipse);
    EXPECT_EQ(static_cast<EllipseShape*>(shapes[0])->GetSize(), Point2(0.025f, 0.025f));
    EXPECT_FLOAT_EQ(shapes[0]->transform.dx, 2.5f);
    EXPECT_FLOAT_EQ(shapes[0]->transform.dy, 2.5f);
}

TEST_F(HpglImportTest, ArcsUseThePointUnitsAndNeedNoOpenStroke)
{
    for (bool hpgl1000 : {false, true}) {
        SCOPED_TRACE(hpgl1000);
        prefs->Hpgl_1000 = hpgl1000;
        const float unit = 25.4f / (hpgl1000 ? 1000.0f : 1016.0f);
        // A half turn about a centre 400 units right of the pen, without a pen-down move first.
        std::unique_ptr<Shape> imported = import("PU0,0;AA400,0,180;");
        const QList<Shape*> shapes = childShapes(imported.get());
        ASSERT_EQ(shapes.size(), 1);
        PathShape* path = shapes[0]->GetPath();
        ASSERT_NE(path, nullptr);
        ASSERT_GE(path->prims.size(), 2);
        EXPECT_TRUE(path->prims.at(0).isBezier());
        const Point2 end = path->verts.at(path->verts.size() - 1).pos();
        EXPECT_NEAR(end.x, 800 * unit, 1e-3f);
        EXPECT_NEAR(end.y, 0.0f, 1e-3f);
        for (const PathVert& v : path->verts) // every point lies on the circle about the centre
            EXPECT_NEAR(std::hypot(v.vx - 400 * unit, v.vy), 400 * unit, 1e-3f);
    }
    // A sweep of 0 draws to the start point itself: a dot.
    std::unique_ptr<Shape> dot = import("PU40,0;AA0,0,0;");
    const QList<Shape*> shapes = childShapes(dot.get());
    ASSERT_EQ(shapes.size(), 1);
    EXPECT_EQ(shapes[0]->GetType(), ShapeKind::Ellipse);
    // An arc as the first command starts at (0, 0).
    EXPECT_NE(import("AA400,0,90;"), nullptr);
}

TEST_F(HpglImportTest, GroupMirrorsLikeTheDevice)
{
    const QByteArray plot = "PU0,0;PD400,400;";
    for (const auto& [mirrorX, mirrorY] : {std::pair{false, false}, {true, false}, {false, true}, {true, true}}) {
        setDeviceMirror(mirrorX, mirrorY);
        std::unique_ptr<Shape> imported = import(plot);
        ASSERT_NE(imported, nullptr);
        EXPECT_EQ(imported->transform.m11, mirrorX ? -1.0f : 1.0f);
        EXPECT_EQ(imported->transform.m22, mirrorY ? -1.0f : 1.0f);
    }
}

TEST_F(HpglImportTest, NothingDrawnGivesNull)
{
    for (const char* plot : {"", "IN;SP1;", "PU0,0;PU10,10;", "PD;", "AA1,1;"}) {
        SCOPED_TRACE(plot);
        EXPECT_EQ(import(plot), nullptr);
    }
}
