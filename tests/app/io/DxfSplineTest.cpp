#include "DxfImportFixture.h"

#include "io/NurbsCurve.h"

// Splines: exact Bezier conversion where the knots allow it, sampling
// otherwise, and the curves the reader refuses.

namespace {

using DxfSplines = DxfImportFixture;

// A SPLINE entity of these control points ("x,y x,y ...") and knots.
QByteArray spline(int degree, const QByteArray& points, const QByteArray& knots, const QByteArray& extra = {})
{
    QByteArray out = "0 SPLINE|70 8|71 " + QByteArray::number(degree) + "|72 "
        + QByteArray::number(knots.split(' ').size()) + "|73 " + QByteArray::number(points.split(' ').size());
    for (const QByteArray& k : knots.split(' '))
        out += "|40 " + k;
    out += extra;
    for (const QByteArray& p : points.split(' ')) {
        const QList<QByteArray> xy = p.split(',');
        out += "|10 " + xy[0] + "|20 " + xy[1];
    }
    return out;
}

struct Counts {
    int beziers = 0;
    int lines = 0;
};

Counts primitives(PathShape* path)
{
    Counts c;
    for (qsizetype i = 0; i < path->prims.size(); ++i)
        (path->prims.at(i).isBezier() ? c.beziers : c.lines) += 1;
    return c;
}

} // namespace

TEST_F(DxfSplines, UniformSplinesBecomeBeziers)
{
    const struct {
        const char* name;
        QByteArray entity;
        int beziers;
        int lines;
    } cases[] = {
        {"one cubic", spline(3, "0,0 10,20 30,20 40,0", "0 0 0 0 1 1 1 1"), 1, 0},
        {"two cubics", spline(3, "0,0 10,20 20,20 30,20 40,0", "0 0 0 0 0.5 1 1 1 1"), 2, 0},
        {"quadratic", spline(2, "0,0 5,10 10,0", "0 0 0 1 1 1"), 1, 0},
        {"straight quadratic", spline(2, "0,0 5,0 10,0", "0 0 0 1 1 1"), 0, 1},
        {"double step", spline(3, "0,0 10,20 20,0 30,20 40,0 50,20 60,0", "0 0 0 0 1 3 4 5 5 5 5"), 5, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::unique_ptr<Shape> imported = import(drawing(c.entity));
        PathShape* path = onlyPath(imported.get());
        ASSERT_NE(path, nullptr);
        const Counts counts = primitives(path);
        EXPECT_EQ(counts.beziers, c.beziers);
        EXPECT_EQ(counts.lines, c.lines);
    }
    const std::unique_ptr<Shape> quadratic = import(drawing(spline(2, "0,0 5,10 10,0", "0 0 0 1 1 1")));
    PathShape* path = onlyPath(quadratic.get());
    ASSERT_NE(path, nullptr);
    EXPECT_NEAR(path->verts.at(0).c0x, 3.3333f, 1e-3f);
    EXPECT_NEAR(path->verts.at(0).c0y, 6.6667f, 1e-3f);
    EXPECT_NEAR(path->verts.at(1).c1x, 6.6667f, 1e-3f);
}

TEST_F(DxfSplines, OtherSplinesAreSampledOnTheCurve)
{
    const struct {
        const char* name;
        QByteArray entity;
    } cases[] = {
        {"weighted", spline(3, "0,0 10,20 30,20 40,0", "0 0 0 0 1 1 1 1", "|41 1|41 2|41 1|41 1")},
        {"uneven knots", spline(3, "0,0 10,20 20,0 30,20 40,0 50,20", "0 0 0 0 1 4 5 5 5 5")},
        {"degree five", spline(5, "0,0 10,20 20,0 30,20 40,0 50,20", "0 0 0 0 0 0 1 1 1 1 1 1")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        messages.clear();
        const std::unique_ptr<Shape> imported = import(drawing(c.entity));
        PathShape* path = onlyPath(imported.get());
        ASSERT_NE(path, nullptr);
        EXPECT_GT(path->prims.size(), 3);
        // Ends on the end control points, every vertex on the curve's side of the hull.
        EXPECT_TRUE(path->verts.at(0).samePosition(PathVert(Point2(0.0f, 0.0f))));
        const Rect2 bounds = path->Bounds();
        EXPECT_GE(bounds.y, -1e-3f);
        EXPECT_LE(bounds.y + bounds.h, 20.001f);
    }
}

TEST_F(DxfSplines, ClosedSplinesCloseOnce)
{
    const QByteArray ends = spline(3, "0,0 10,20 20,30 30,20 0,0", "0 0 0 0 0.5 1 1 1 1");
    std::unique_ptr<Shape> imported = import(drawing(QByteArray(ends).replace("70 8", "70 9")));
    PathShape* path = onlyPath(imported.get());
    ASSERT_NE(path, nullptr);
    EXPECT_EQ(path->prims.size(), 2);
    EXPECT_EQ(primitives(path).lines, 0);
    EXPECT_EQ(path->prims.at(1).p1, 0);
    const QByteArray apart = spline(3, "0,0 10,20 30,20 40,0", "0 0 0 0 1 1 1 1");
    imported = import(drawing(QByteArray(apart).replace("70 8", "70 9")));
    path = onlyPath(imported.get());
    ASSERT_NE(path, nullptr);
    EXPECT_EQ(primitives(path).lines, 1);
}

TEST_F(DxfSplines, BadSplinesAreRefused)
{
    const QByteArray cubic = spline(3, "0,0 10,20 30,20 40,0", "0 0 0 0 1 1 1 1");
    const struct {
        const char* name;
        QByteArray entity;
    } cases[] = {
        {"no counts", QByteArray(cubic).replace("|72 8|73 4", "")},
        {"degree 40", QByteArray(cubic).replace("71 3", "71 40")},
        {"degree 0", QByteArray(cubic).replace("71 3", "71 0")},
        {"short knot list", spline(3, "0,0 10,20 30,20 40,0", "0 0 0 1 1 1")},
        {"no control points", "0 SPLINE|70 8|71 3|72 8|73 4|40 0|40 0|40 0|40 0|40 1|40 1|40 1|40 1"},
        {"fewer control points than a cubic has", spline(3, "0,0 10,20", "0 0 0 0 1 1 1 1")},
        {"unreadable knots", spline(3, "0,0 10,20 30,20 40,0", "0 0 0 0 nan inf 1 1")},
        // Evaluated on falling knots, the curve runs far beyond its control points.
        {"knots that fall", spline(3, "0,0 0,2 3,0 4,2", "0 0 0 0 1e108 1 1 0 0 1 1 1 1")},
        {"all knots equal, to be sampled", spline(3, "0,0 10,20 30,20 40,0", "2 2 2 2 2 2 2 2", "|41 1|41 2|41 1|41 1")},
        {"huge points", spline(3, "0,0 1e308,20 30,20 40,0", "0 0 0 0 1 1 1 1")},
        {"a zero weight", spline(3, "0,0 10,20 30,20 40,0", "0 0 0 0 1 1 1 1", "|41 1|41 0|41 1|41 1")},
        {"a negative weight", spline(3, "0,0 10,20 30,20 40,0", "0 0 0 0 1 1 1 1", "|41 1|41 -2|41 1|41 1")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(import(drawing(c.entity)), nullptr);
    }
}

TEST_F(DxfSplines, KnotSearchAndBasis)
{
    const QList<double> knots{0, 0, 0, 0, 0.5, 1, 1, 1, 1};
    EXPECT_EQ(findKnotIndex(0.0, knots, 0, 5), 0);
    EXPECT_EQ(findKnotIndex(0.25, knots, 0, 5), 4);
    EXPECT_EQ(findKnotIndex(0.5, knots, 0, 5), 4);
    EXPECT_EQ(findKnotIndex(2.0, knots, 0, 5), 6);
    NurbsCurve curve;
    curve.degree = 3;
    curve.knots = knots;
    curve.controlPoints = {{0, 0}, {1, 1}, {2, 1}, {3, 1}, {4, 0}};
    ASSERT_TRUE(curve.valid());
    curve.prepare(false);
    double sum = 0.0;
    for (int i = 0; i < 5; ++i)
        sum += curve.basis(i, 3, 0.3);
    EXPECT_NEAR(sum, 1.0, 1e-12); // a partition of unity
    EXPECT_NEAR(curve.pointAt(0.0).x(), 0.0, 1e-12);
}
