#include "DxfImportFixture.h"

#include "shapes/EllipseShape.h"

// Lines (plain and dashed), circles, arcs, ellipses, light-weight and old
// polylines, polyface meshes and the bulge arcs of both polyline kinds.

namespace {

using DxfGeometry = DxfImportFixture;

int bezierCount(PathShape* path)
{
    int n = 0;
    for (qsizetype i = 0; i < path->prims.size(); ++i)
        n += path->prims.at(i).isBezier();
    return n;
}

// The lengths of the separate dashes of a path, in order.
QList<float> dashLengths(PathShape* path)
{
    QList<float> out;
    for (qsizetype i = 0; i < path->prims.size(); ++i) {
        const PathPrim& p = path->prims.at(i);
        out.append((path->verts.at(p.p1).pos() - path->verts.at(p.p0).pos()).length());
    }
    return out;
}

const QByteArray kDashTable = "0 TABLE|2 LTYPE|0 LTYPE|2 DASH5|73 2|40 10|49 5|49 -5|0 ENDTAB";

} // namespace

TEST_F(DxfGeometry, LinesNeedAllFourCoordinatesAndALength)
{
    EXPECT_EQ(import(drawing("0 LINE|10 0|20 0|11 0|21 0.00005")), nullptr);
    EXPECT_EQ(import(drawing("0 LINE|10 0|20 0|11 10")), nullptr);
    const std::unique_ptr<Shape> imported = import(drawing("0 LINE|10 0|20 0|30 7|11 10|21 0|31 7"));
    PathShape* path = onlyPath(imported.get());
    ASSERT_NE(path, nullptr);
    EXPECT_EQ(path->verts.size(), 2);
    ASSERT_EQ(path->prims.size(), 1);
    EXPECT_EQ(path->verts.at(1).c0(), Point2(1.0f, 0.0f)); // line vertices keep the (1, 0) controls
}

TEST_F(DxfGeometry, LineTypesCutLinesIntoDashes)
{
    const struct {
        const char* line;
        QList<float> dashes;
    } cases[] = {
        {"0 LINE|6 DASH5|10 0|20 0|11 10|21 0", {5.0f}},
        {"0 LINE|6 DASH5|10 0|20 0|11 12|21 0", {5.0f, 2.0f}},
        {"0 LINE|6 DASH5|48 0.5|10 0|20 0|11 10|21 0", {2.5f, 2.5f}},
        {"0 LINE|6 dash5|10 0|20 0|11 10|21 0", {10.0f}},                 // names match as written
        {"0 LINE|6 DASH5|48 0|10 0|20 0|11 10|21 0", {5.0f}},             // scale 0 counts as 1
        {"0 LINE|6 DASH5|48 1e-12|10 0|20 0|11 10|21 0", {10.0f}},        // too many dashes: solid
        {"0 LINE|6 DASH5|48 -3|10 0|20 0|11 10|21 0", {5.0f}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        const std::unique_ptr<Shape> imported = import(drawing(c.line, {}, kDashTable));
        PathShape* path = onlyPath(imported.get());
        ASSERT_NE(path, nullptr);
        const QList<float> lengths = dashLengths(path);
        ASSERT_EQ(lengths.size(), c.dashes.size());
        for (qsizetype i = 0; i < lengths.size(); ++i)
            EXPECT_NEAR(lengths[i], c.dashes[i], 1e-4f);
    }
}

TEST_F(DxfGeometry, CirclesArcsAndEllipses)
{
    EXPECT_EQ(import(drawing("0 CIRCLE|10 0|20 0|40 0.000001")), nullptr);
    EXPECT_EQ(import(drawing("0 CIRCLE|40 5|20 0|10 0")), nullptr); // geometry codes before 10 do not count
    std::unique_ptr<Shape> imported = import(drawing("0 CIRCLE|10 10|20 3|40 2|230 -1"));
    const QList<Shape*> circles = leavesOf(imported.get(), ShapeKind::Ellipse);
    ASSERT_EQ(circles.size(), 1);
    EXPECT_EQ(circles.first()->GetWorldTransform().map({0.0f, 0.0f}), Point2(-10.0f, 3.0f));

    const struct {
        const char* arc;
        int pieces;
        Point2 start;
    } arcs[] = {
        {"0 ARC|10 0|20 0|40 10|50 0|51 90", 1, {10.0f, 0.0f}},
        {"0 ARC|10 0|20 0|40 10|50 350|51 10", 1, {9.8480775f, -1.7364818f}},
        {"0 ARC|10 0|20 0|40 10|50 0|51 270", 3, {10.0f, 0.0f}},
        {"0 ARC|10 0|20 0|40 10|50 0|51 90|230 -1", 1, {0.0f, 10.0f}},
    };
    for (const auto& c : arcs) {
        SCOPED_TRACE(c.arc);
        imported = import(drawing(c.arc));
        PathShape* path = onlyPath(imported.get());
        ASSERT_NE(path, nullptr);
        EXPECT_EQ(bezierCount(path), c.pieces);
        EXPECT_NEAR(worldVertex(path, 0).x, c.start.x, 1e-4f);
        EXPECT_NEAR(worldVertex(path, 0).y, c.start.y, 1e-4f);
    }
    EXPECT_EQ(import(drawing("0 ARC|10 0|20 0|40 10|50 30|51 30")), nullptr);

    imported = import(drawing("0 ELLIPSE|10 50|20 50|11 10|21 0|40 0.5|41 0|42 6.283185307179586"));
    const QList<Shape*> whole = leavesOf(imported.get(), ShapeKind::Ellipse);
    ASSERT_EQ(whole.size(), 1);
    EXPECT_EQ(static_cast<EllipseShape*>(whole.first())->GetSize(), Point2(10.0f, 5.0f));
    imported = import(drawing("0 ELLIPSE|10 50|20 50|11 0|21 10|40 0.5|41 0|42 3.141592653589793"));
    PathShape* half = onlyPath(imported.get());
    ASSERT_NE(half, nullptr);
    EXPECT_EQ(bezierCount(half), 2);
    // A half ellipse around a vertical major axis runs from the top to the bottom through x = 45.
    EXPECT_NEAR(worldVertex(half, 0).y, 60.0f, 1e-4f);
    EXPECT_NEAR(half->Bounds().x, 45.0f, 1e-3f);
}

TEST_F(DxfGeometry, LightWeightPolylinesWithBulgesAndClosure)
{
    std::unique_ptr<Shape> imported = import(drawing("0 LWPOLYLINE|70 0|10 0|20 0|42 1|10 10|20 0"));
    PathShape* semicircle = onlyPath(imported.get());
    ASSERT_NE(semicircle, nullptr);
    EXPECT_EQ(bezierCount(semicircle), 2);
    EXPECT_NEAR(semicircle->Bounds().y, -5.0f, 1e-3f); // bulge 1 turns counter-clockwise: below the chord
    // Extrusion Z -1 gives the Z 1 outline mirrored in X.
    const QByteArray points = "10 0|20 0|42 1|10 -10|20 0";
    const std::unique_ptr<Shape> plain = import(drawing("0 LWPOLYLINE|70 0|" + points));
    ASSERT_NE(onlyPath(plain.get()), nullptr);
    const Rect2 upright = onlyPath(plain.get())->Bounds();
    imported = import(drawing("0 LWPOLYLINE|70 0|230 -1|" + points));
    PathShape* mirrored = onlyPath(imported.get());
    ASSERT_NE(mirrored, nullptr);
    EXPECT_NEAR(mirrored->Bounds().x, -(upright.x + upright.w), 1e-3f);
    EXPECT_NEAR(mirrored->Bounds().y, upright.y, 1e-3f);
    EXPECT_NEAR(mirrored->Bounds().h, 5.0f, 1e-3f);

    for (const char* square : {"0 LWPOLYLINE|70 1|10 0|20 0|10 10|20 0|10 10|20 10|10 0|20 10",
                               "0 LWPOLYLINE|70 0|10 0|20 0|10 10|20 0|10 10|20 10|10 0|20 10|10 0|20 0"}) {
        SCOPED_TRACE(square);
        imported = import(drawing(square));
        PathShape* path = onlyPath(imported.get());
        ASSERT_NE(path, nullptr);
        EXPECT_EQ(path->verts.size(), 4);
        ASSERT_EQ(path->prims.size(), 4);
        EXPECT_EQ(path->prims.at(3).p1, 0);
        EXPECT_TRUE(path->IsClosed());
    }
    EXPECT_EQ(import(drawing("0 LWPOLYLINE|70 0|10 0|20 0")), nullptr);
    EXPECT_EQ(import(drawing("0 LWPOLYLINE|70 1|8 0")), nullptr);
}

TEST_F(DxfGeometry, PolylinesAndPolyfaceMeshes)
{
    const QByteArray open = "0 POLYLINE|66 1|70 0|0 VERTEX|10 0|20 0|42 1|0 VERTEX|10 10|20 0|0 VERTEX|10 10|20 10|0 SEQEND";
    std::unique_ptr<Shape> imported = import(drawing(open));
    PathShape* path = onlyPath(imported.get());
    ASSERT_NE(path, nullptr);
    EXPECT_EQ(bezierCount(path), 2);
    EXPECT_EQ(path->prims.size(), 3);

    EXPECT_EQ(import(drawing("0 POLYLINE|70 0|0 VERTEX|70 16|10 0|20 0|0 VERTEX|70 16|10 5|20 5|0 SEQEND")), nullptr);

    const QByteArray mesh = "0 POLYLINE|70 64|71 4|72 1|0 VERTEX|70 192|10 0|20 0|0 VERTEX|70 192|10 10|20 0|"
                            "0 VERTEX|70 192|10 10|20 10|0 VERTEX|70 192|10 0|20 10|"
                            "0 VERTEX|70 128|10 0|20 0|71 1|72 2|73 3|74 -4|0 SEQEND";
    imported = import(drawing(mesh));
    PathShape* face = onlyPath(imported.get());
    ASSERT_NE(face, nullptr);
    EXPECT_EQ(face->prims.size(), 3); // 1-2, 2-3, 3-4; the hidden edge 4-1 is left out
    EXPECT_EQ(face->verts.size(), 4);

    // An index beyond the vertices read draws no edge.
    const QByteArray beyond = "0 POLYLINE|70 64|0 VERTEX|70 192|10 0|20 0|0 VERTEX|70 192|10 10|20 0|"
                              "0 VERTEX|70 128|71 1|72 2|73 1000000000|0 SEQEND";
    imported = import(drawing(beyond));
    PathShape* edge = onlyPath(imported.get());
    ASSERT_NE(edge, nullptr);
    EXPECT_EQ(edge->prims.size(), 1);
}

TEST_F(DxfGeometry, APolylineWithoutSeqendEndsAtTheNextEntity)
{
    const QByteArray text = drawing("0 POLYLINE|70 0|0 VERTEX|10 0|20 0|0 VERTEX|10 10|20 0|0 CIRCLE|10 5|20 5|40 1");
    const std::unique_ptr<Shape> imported = import(text);
    EXPECT_EQ(leavesOf(imported.get(), ShapeKind::Path).size(), 1);
    EXPECT_EQ(leavesOf(imported.get(), ShapeKind::Ellipse).size(), 1);
}
