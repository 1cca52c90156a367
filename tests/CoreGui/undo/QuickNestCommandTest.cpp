#include "undo/QuickNestCommand.h"

#include "CoreGui/shapes/path/PathFixtures.h"
#include "CoreGui/undo/UndoFixture.h"
#include "base/CriticalMessage.h"
#include "shapes/RectShape.h"

#include <gtest/gtest.h>

#include <random>

namespace {

class QuickNestCommandTest : public UndoFixture
{
protected:
    void SetUp() override
    {
        UndoFixture::SetUp();
        setCriticalMessageHandler([this](const QString& title, const QString& text) {
            titles.append(title);
            messages.append(text);
        });
    }
    void TearDown() override
    {
        setCriticalMessageHandler({});
        UndoFixture::TearDown();
    }
    RectShape* target(float x, float y, float w, float h, int id)
    {
        auto* r = tagged(new RectShape, id, 0);
        r->halfSize = {w / 2, h / 2};
        r->Translate({x + w / 2, y + h / 2});
        document->AddShape(r, true);
        return r;
    }
    PathShape* add(std::unique_ptr<PathShape> p, int id)
    {
        PathShape* raw = tagged(p.release(), id, 0);
        document->AddShape(raw, true);
        return raw;
    }
    // The outlines the nesting placed: each closed piece of a shape as it
    // now lies in the world, flattened as the nesting flattens it.
    static QList<Rect2> placedPieces(Shape* shape)
    {
        QList<PathShape*> pieces;
        shape->CollectPaths(pieces, 0.2f, XForm());
        QList<Rect2> out;
        for (PathShape* p : pieces) {
            out.append(p->Bounds());
            delete p;
        }
        return out;
    }
    QStringList messages;
    QStringList titles;
};

bool closerThan(const Rect2& a, const Rect2& b, float gap)
{
    const float slack = 1e-3f;
    return a.x < b.x + b.w + gap - slack && b.x < a.x + a.w + gap - slack && a.y < b.y + b.h + gap - slack
        && b.y < a.y + a.h + gap - slack;
}

} // namespace

TEST_F(QuickNestCommandTest, SixtyMixedShapesLandInsideTheTargetApartByTwiceThePadding)
{
    const float padding = 1.0f, buffer = 3.0f;
    setPreference("DockPadding", padding);
    setPreference("DockEdgeBuffer", buffer);
    setPreference("DockQuickNestLockRotation", false);
    RectShape* sheet = target(0, 0, 400, 300, 1);
    QList<Shape*> shapes{sheet};
    std::mt19937 random(8);
    std::uniform_real_distribution<float> size(4.0f, 25.0f);
    for (int i = 0; i < 60; ++i) {
        const float a = size(random), b = size(random);
        const Point2 at{500.0f + 80.0f * (i % 10), 80.0f * float(i / 10)};
        switch (i % 4) {
        case 0: // a rotated rectangle
        {
            PathShape* p = add(pathfix::polyline(pathfix::square(0, 0, 1), true), 10 + i);
            XForm m(a, 0, 0, b, 0, 0);
            m.rotate(0.3f * float(i));
            m.translate(at);
            p->SetTransform(m);
            shapes.append(p);
            break;
        }
        case 1: // an L
            shapes.append(add(pathfix::polyline({at, at + Point2(a, 0), at + Point2(a, 3), at + Point2(3, 3),
                                                 at + Point2(3, b), at + Point2(0, b)},
                                                true),
                              10 + i));
            break;
        case 2: // a circle
            shapes.append(add(pathfix::bezierCircle(at, a / 2), 10 + i));
            break;
        default: // one shape of two separate closed pieces
        {
            auto two = pathfix::polyline(pathfix::square(at.x, at.y, a / 2), true);
            two->AppendPath(*pathfix::polyline(pathfix::square(at.x + a, at.y, a / 2), true));
            shapes.append(add(std::move(two), 10 + i));
        }
        }
    }
    select(shapes);
    const DocumentSnapshot before = snap();

    ASSERT_TRUE(quickNest(shapes, document.get()));
    EXPECT_TRUE(messages.isEmpty()) << messages.join(';').toStdString();
    const Rect2 area{buffer, buffer, 400 - 2 * buffer, 300 - 2 * buffer};
    QList<QPair<int, Rect2>> pieces;
    for (int i = 1; i < shapes.size(); ++i) {
        for (const Rect2& r : placedPieces(shapes[i])) {
            EXPECT_TRUE(area.contains(r, 1e-3f)) << "shape " << i;
            pieces.append({i, r});
        }
    }
    for (qsizetype i = 0; i < pieces.size(); ++i) {
        for (qsizetype j = i + 1; j < pieces.size(); ++j) {
            if (pieces[i].first != pieces[j].first) {
                EXPECT_FALSE(closerThan(pieces[i].second, pieces[j].second, 2 * padding))
                    << "shapes " << pieces[i].first << " and " << pieces[j].first;
            }
        }
    }
    EXPECT_EQ(undoHistory().undoList().count, 1u);
    EXPECT_EQ(undoHistory().undoText(), QStringLiteral("Quick Nest"));
    undoHistory().undo();
    EXPECT_EQ(snap(), before);
}

TEST_F(QuickNestCommandTest, OverflowGoesIntoTargetCopiesBelowAndUndoesInOneStep)
{
    RectShape* sheet = target(0, 0, 50, 50, 1);
    QList<Shape*> shapes{sheet};
    for (int i = 0; i < 9; ++i)
        shapes.append(add(pathfix::polyline(pathfix::square(100.0f + 30 * i, 0, 20), true), 10 + i));
    select(shapes);
    const DocumentSnapshot before = snap();
    ASSERT_TRUE(quickNest(shapes, document.get()));

    const QList<Shape*> all = documentShapes();
    ASSERT_EQ(all.size(), 12) << "two copies of the target";
    const QList<Rect2> sheets{sheet->Bounds(), all[10]->Bounds(), all[11]->Bounds()};
    EXPECT_FLOAT_EQ(sheets[1].y, -75.0f);
    EXPECT_FLOAT_EQ(sheets[2].y, -150.0f);
    EXPECT_FLOAT_EQ(sheets[1].x, 0.0f);
    QList<int> perSheet(3, 0);
    for (int i = 1; i <= 9; ++i) {
        const Rect2 b = shapes[i]->Bounds();
        int inside = -1;
        for (int s = 0; s < 3; ++s) {
            if (sheets[s].contains(b, 1e-3f))
                inside = s;
        }
        ASSERT_GE(inside, 0) << "square " << i << " lies on no sheet";
        ++perSheet[inside];
    }
    EXPECT_EQ(perSheet, (QList<int>{4, 4, 1}));
    EXPECT_EQ(undoHistory().undoList().count, 1u);
    undoHistory().undo();
    EXPECT_EQ(snap(), before);
}

TEST_F(QuickNestCommandTest, InnerShapesKeepTheirPlaceInsideTheirContainer)
{
    RectShape* sheet = target(0, 0, 100, 100, 1);
    PathShape* outer = add(pathfix::polyline(pathfix::square(200, 200, 30), true), 2);
    PathShape* inner = add(pathfix::polyline(pathfix::square(210, 210, 5), true), 3);
    ASSERT_TRUE(quickNest({sheet, outer, inner}, document.get()));
    const Rect2 o = outer->Bounds(), i = inner->Bounds();
    EXPECT_NEAR(i.x - o.x, 10.0f, 1e-3f);
    EXPECT_NEAR(i.y - o.y, 10.0f, 1e-3f);
    EXPECT_TRUE(Rect2(0, 0, 100, 100).contains(o, 1e-3f));
}

TEST_F(QuickNestCommandTest, WithoutAUsableTargetNothingChanges)
{
    PathShape* loose = add(pathfix::polyline({{0, 0}, {10, 0}, {5, 8}}, true), 2);
    const DocumentSnapshot before = snap();
    EXPECT_FALSE(quickNest({loose}, document.get()));
    EXPECT_EQ(messages, QStringList{QStringLiteral("Select a target rectangle to nest into")});
    EXPECT_EQ(snap(), before);

    messages.clear();
    RectShape* turned = target(0, 0, 100, 50, 3);
    XForm m = turned->transform;
    m.rotate(10.0f * float(M_PI) / 180.0f);
    turned->SetTransform(m);
    EXPECT_FALSE(quickNest({turned, loose}, document.get()));
    EXPECT_EQ(messages, QStringList{QStringLiteral("Target rectangle must be axis aligned")});

    messages.clear();
    RectShape* tiny = target(300, 300, 5, 5, 4);
    PathShape* big = add(pathfix::polyline({{0, 0}, {200, 0}, {100, 150}}, true), 5); // no rectangle
    const DocumentSnapshot beforeTiny = snap();
    EXPECT_FALSE(quickNest({tiny, big}, document.get()));
    EXPECT_EQ(messages, QStringList{QStringLiteral("Optimization yielded zero bounding box")});
    EXPECT_EQ(snap(), beforeTiny);
    EXPECT_FALSE(undoHistory().canUndo());
    EXPECT_EQ(titles, QStringList(3, QStringLiteral("Quick Nest Unsuccessful")));
}

TEST_F(QuickNestCommandTest, AShapeNoSheetTakesIsReportedAndTheRestIsNested)
{
    RectShape* sheet = target(0, 0, 100, 100, 1);
    PathShape* small = add(pathfix::polyline(pathfix::square(300, 300, 10), true), 2);
    PathShape* bar = add(pathfix::polyline({{0, 200}, {200, 200}, {200, 205}, {0, 205}}, true), 3);
    const int shapesBefore = document->ShapeCount();
    ASSERT_TRUE(quickNest({sheet, small, bar}, document.get()));
    EXPECT_EQ(messages, QStringList{QStringLiteral("Some objects remain un-nested")});
    EXPECT_EQ(titles, QStringList{QStringLiteral("Quick Nest Unsuccessful")});
    EXPECT_TRUE(Rect2(0, 0, 100, 100).contains(small->Bounds(), 1e-3f));
    EXPECT_EQ(document->ShapeCount(), shapesBefore) << "no sheet copy for the pass that placed nothing";
}

TEST_F(QuickNestCommandTest, LockedRotationNeverTurnsAShape)
{
    setPreference("DockQuickNestLockRotation", true);
    RectShape* sheet = target(0, 0, 60, 200, 1);
    PathShape* wide = add(pathfix::polyline({{0, 0}, {50, 0}, {50, 10}, {0, 10}}, true), 2);
    ASSERT_TRUE(quickNest({sheet, wide}, document.get()));
    EXPECT_FLOAT_EQ(wide->transform.m11, 1.0f);
    EXPECT_FLOAT_EQ(wide->transform.m12, 0.0f);
}
