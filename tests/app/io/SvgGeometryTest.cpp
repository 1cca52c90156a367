#include "SvgImportFixture.h"

#include "io/SvgPathData.h"
#include "shapes/EllipseShape.h"
#include "shapes/RectShape.h"
#include "shapes/path/PathShape.h"

// Paths, arcs and the basic shapes. Documents of 100 mm without viewBox: one
// user unit is one millimetre, y turned upwards.

namespace {

class SvgGeometry : public SvgImportFixture
{
protected:
    QList<Shape*> importShapes(const QByteArray& content, const QByteArray& root = kMillimetreRoot)
    {
        imported = import(svg(root, content));
        return leaves(imported.get());
    }
    static PathShape* path(Shape* s) { return s->GetType() == ShapeKind::Path ? static_cast<PathShape*>(s) : nullptr; }

    std::unique_ptr<Shape> imported;
};

TEST(SvgPathTokens, NumbersLettersAndSeparators)
{
    struct TokenCase {
        const char* text;
        QStringList tokens;
    };
    const TokenCase cases[] = {
        {"M10-20.5.5e-3", {"M", "10", "-20.5", ".5e-3"}},
        {"M 1,2 L3 4z", {"M", "1", "2", "L", "3", "4", "z"}},
        {"1e-5-2", {"1e-5", "-2"}},
        {"M1 -nan(ind) 2 3", {"M", "1", "2", "3"}},
        {"M1;2#3", {"M", "1", ";", "2", "#", "3"}}, // the readers stop at ';'
        {"M1 2 L3 4 _ L5 6", {"M", "1", "2", "L", "3", "4", "_", "L", "5", "6"}},
        {"a1 1 0 0110 10", {"a", "1", "1", "0", "0110", "10"}},
    };
    for (const TokenCase& c : cases)
        EXPECT_EQ(tokenizeSvgPath(QString::fromLatin1(c.text)), c.tokens) << c.text;
}

TEST_F(SvgGeometry, PathsBecomeOneShapePerSubpath)
{
    struct PathCase {
        const char* d;
        int shapes;
        int verts; // of the first shape
        int prims;
        bool closed;
    };
    const PathCase cases[] = {
        {"M0 0 L10 0 L10 10 Z", 1, 3, 3, true},
        {"M0 0 L10 0 L10 10 L0 0 Z", 1, 3, 3, true},
        {"M0 0 L10 0 M20 0 L30 0", 2, 2, 1, false},
        {"L10 10", 0, 0, 0, false},
        {"M0 0 H10 V10 h-10 z", 1, 4, 4, true},
        {"M0 0", 0, 0, 0, false},
        {"M0 0 L10 0 L10 10 L0.0005 0 M50 50 L60 60", 2, 4, 3, true},
        {"M0 0 L1e39 0 L5 5", 1, 2, 1, false}, // an unreadable number reads as 0
    };
    for (const PathCase& c : cases) {
        SCOPED_TRACE(c.d);
        const QList<Shape*> shapes = importShapes("<path stroke=\"red\" d=\"" + QByteArray(c.d) + "\"/>");
        ASSERT_EQ(shapes.size(), c.shapes);
        if (!c.shapes)
            continue;
        PathShape* p = path(shapes.first());
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(p->verts.size(), c.verts);
        EXPECT_EQ(p->prims.size(), c.prims);
        EXPECT_EQ(p->IsClosed(), c.closed);
    }
}

TEST_F(SvgGeometry, RelativeCurveControlsAreRelativeToTheSegmentStart)
{
    const QList<Shape*> shapes = importShapes("<path stroke=\"red\" d=\"m10 10 c1 2 3 4 5 6\"/>");
    ASSERT_EQ(shapes.size(), 1);
    const PathShape* p = path(shapes.first());
    EXPECT_EQ(p->verts[0].c0(), Point2(11, -12));
    EXPECT_EQ(p->verts[1].c1(), Point2(13, -14));
    EXPECT_EQ(p->verts[1].pos(), Point2(15, -16));
}

TEST_F(SvgGeometry, SmoothQuadraticsReflectThePreviousControl)
{
    const QList<Shape*> shapes = importShapes("<path stroke=\"red\" d=\"M0 0 T10 10 20 0\"/>");
    ASSERT_EQ(shapes.size(), 1);
    const PathShape* p = path(shapes.first());
    ASSERT_EQ(p->verts.size(), 3);
    // The second control is (20, 20): c1 = (10,10) + 2/3 ((20,20) - (10,10)).
    EXPECT_NEAR(p->verts[1].c0x, 10.0f + 20.0f / 3.0f, 1e-4f);
    EXPECT_NEAR(p->verts[1].c0y, -(10.0f + 20.0f / 3.0f), 1e-4f);
}

TEST_F(SvgGeometry, ArcsGrowSmallRadiiAndDegenerateToLines)
{
    struct ArcCase {
        const char* d;
        float width;
        float height;
        bool bezier;
    };
    const ArcCase cases[] = {
        {"M0 0 A1 1 0 0 1 10 0", 10.0f, 5.0f, true},   // radii grow to 5: half a circle
        {"M0 0 A5 5 0 1 1 10 0", 10.0f, 5.0f, true},
        {"M0 0 A0 5 0 0 1 10 0", 10.0f, 0.0f, false},  // rx 0: a line
        {"M0 0 A5 5 0 0 1 0 0", 0.0f, 0.0f, false},    // to its start: nothing
        {"M0 0 A10 5 90 0 1 10 0", 10.0f, 0.0f, true},
    };
    for (const ArcCase& c : cases) {
        SCOPED_TRACE(c.d);
        const QList<Shape*> shapes = importShapes("<path stroke=\"red\" d=\"" + QByteArray(c.d) + "\"/>");
        if (c.width == 0.0f) {
            EXPECT_TRUE(shapes.isEmpty());
            continue;
        }
        ASSERT_EQ(shapes.size(), 1);
        const Rect2 b = shapes.first()->Bounds();
        EXPECT_NEAR(b.w, c.width, 0.02f);
        if (c.height > 0.0f) {
            EXPECT_NEAR(b.h, c.height, 0.02f);
        }
        EXPECT_EQ(path(shapes.first())->prims[0].isBezier(), c.bezier);
    }
    // The sweep flag picks the side: y down in SVG is y up here.
    const QList<Shape*> up = importShapes("<path stroke=\"red\" d=\"M0 0 A5 5 0 0 1 10 0\"/>");
    EXPECT_GT(up.first()->Bounds().y + up.first()->Bounds().h, 4.9f);
    const QList<Shape*> down = importShapes("<path stroke=\"red\" d=\"M0 0 A5 5 0 0 0 10 0\"/>");
    EXPECT_LT(down.first()->Bounds().y, -4.9f);
}

TEST_F(SvgGeometry, PolylinesPolygonsAndLines)
{
    struct PointsCase {
        const char* element;
        int prims;
        bool closed;
    };
    const PointsCase cases[] = {
        {"<polygon stroke=\"red\" points=\"0,0 10,0 10,10\"/>", 3, true},
        {"<polyline stroke=\"red\" points=\"0,0 10,0 10,10\"/>", 2, false},
        {"<polyline stroke=\"red\" points=\"0,0 10,0 10,10 0,0\"/>", 3, true},
        {"<polyline stroke=\"red\" points=\"0,0 10,0 10\"/>", 1, false}, // a trailing single number
        {"<polyline stroke=\"red\" points=\"5\"/>", 0, false},
        {"<line stroke=\"red\" x1=\"0\" y1=\"0\" x2=\"0\" y2=\"0\"/>", 1, false},
        {"<line stroke=\"red\" x1=\"NaN\" x2=\"3\"/>", 1, false}, // an unreadable x1 is 0
        {"<line stroke=\"red\"/>", 0, false},
    };
    for (const PointsCase& c : cases) {
        SCOPED_TRACE(c.element);
        const QList<Shape*> shapes = importShapes(c.element);
        if (!c.prims) {
            EXPECT_TRUE(shapes.isEmpty());
            continue;
        }
        ASSERT_EQ(shapes.size(), 1);
        EXPECT_EQ(path(shapes.first())->prims.size(), c.prims);
        EXPECT_EQ(path(shapes.first())->IsClosed(), c.closed);
    }
}

TEST_F(SvgGeometry, RectanglesCirclesAndEllipses)
{
    struct ShapeCase {
        const char* element;
        ShapeKind kind; // Group: nothing built
        Point2 half;
        float radius;
    };
    const ShapeCase cases[] = {
        {"<rect fill=\"red\" width=\"20\" height=\"10\" rx=\"4\"/>", ShapeKind::Rect, {10, 5}, 4},
        {"<rect fill=\"red\" width=\"20\" height=\"10\" ry=\"4\"/>", ShapeKind::Rect, {10, 5}, 4},
        // Corners of two radii are elliptical: a path. rx auto takes ry's 6, then each is clamped to its half side.
        {"<rect fill=\"red\" width=\"20\" height=\"10\" rx=\"2\" ry=\"6\"/>", ShapeKind::Path, {10, 5}, 0},
        {"<rect fill=\"red\" width=\"20\" height=\"10\" rx=\"-2\" ry=\"6\"/>", ShapeKind::Path, {10, 5}, 0},
        {"<rect fill=\"red\" width=\"10\" height=\"10\" rx=\"7\" ry=\"6\"/>", ShapeKind::Rect, {5, 5}, 5}, // both clamped to 5
        {"<rect fill=\"red\" width=\"0\" height=\"10\"/>", ShapeKind::Group, {}, 0},
        {"<rect fill=\"red\" width=\"0\" height=\"0\"/>", ShapeKind::Group, {}, 0},
        {"<circle fill=\"red\" r=\"-5\"/>", ShapeKind::Group, {}, 0},
        {"<circle fill=\"red\" r=\"0\"/>", ShapeKind::Group, {}, 0},
        {"<circle fill=\"red\" r=\"3\" cx=\"NaN\"/>", ShapeKind::Ellipse, {3, 3}, 0}, // cx 0
        {"<ellipse fill=\"red\" rx=\"5\" ry=\"2\"/>", ShapeKind::Ellipse, {5, 2}, 0},
        {"<ellipse fill=\"red\" rx=\"5mm\" ry=\"2\"/>", ShapeKind::Ellipse, {5, 2}, 0}, // user units of the root are millimetres here
    };
    for (const ShapeCase& c : cases) {
        SCOPED_TRACE(c.element);
        const QList<Shape*> shapes = importShapes(c.element);
        if (c.kind == ShapeKind::Group) {
            EXPECT_TRUE(shapes.isEmpty());
            continue;
        }
        ASSERT_EQ(shapes.size(), 1);
        ASSERT_EQ(shapes.first()->GetType(), c.kind);
        if (c.kind == ShapeKind::Path) {
            const Rect2 b = shapes.first()->Bounds();
            EXPECT_NEAR(b.w, c.half.x * 2.0f, 1e-3f);
            EXPECT_NEAR(b.h, c.half.y * 2.0f, 1e-3f);
            continue;
        }
        auto* outline = static_cast<OutlineShape*>(shapes.first());
        EXPECT_EQ(outline->halfSize, c.half);
        if (c.kind == ShapeKind::Rect) {
            EXPECT_EQ(static_cast<RectShape*>(outline)->cornerRadius, c.radius);
        }
    }
}

TEST_F(SvgGeometry, RectIsPlacedByItsCentreThroughTheTransforms)
{
    const QList<Shape*> shapes =
        importShapes("<g transform=\"translate(100 0)\"><rect fill=\"red\" x=\"10\" y=\"20\" width=\"4\" height=\"2\" "
                     "transform=\"skewX(45)\"/></g>");
    ASSERT_EQ(shapes.size(), 1);
    // Centre (12, 21), skewed by x += y, moved by 100, y turned up.
    const Point2 centre = shapes.first()->GetWorldTransform().map({0, 0});
    EXPECT_NEAR(centre.x, 133.0f, 1e-3f);
    EXPECT_NEAR(centre.y, -21.0f, 1e-3f);
}

TEST_F(SvgGeometry, AnUnreadableTransformIsDroppedWithAWarning)
{
    const QList<Shape*> shapes = importShapes("<rect fill=\"red\" width=\"1\" height=\"1\" transform=\"bend(3)\"/>");
    ASSERT_EQ(shapes.size(), 1);
    EXPECT_NEAR(shapes.first()->Bounds().x, 0.0f, 1e-5f);
    EXPECT_TRUE(messages.messages().join('\n').contains("Failed to parse SVG transform: bend(3)"));
}

} // namespace
