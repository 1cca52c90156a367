// A move shifts what a shape caches in world coordinates instead of building
// it again: after any run of moves, every kind answers as a copy of it built
// afresh at the place it ended at.
#include "shapes/BitmapShape.h"
#include "shapes/EllipseShape.h"
#include "shapes/GroupShape.h"
#include "shapes/RectShape.h"
#include "shapes/text/TextShape.h"
#include "undo/UndoMoveShapes.h"
#include "CoreGui/image/ImageFixtures.h"
#include "CoreGui/shapes/GroupFixtures.h"
#include "CoreGui/shapes/path/PathFixtures.h"
#include "GlobalStateFixture.h"

#include <QFontDatabase>

#include <functional>
#include <memory>

namespace {

using groupfix::allShapesOf;
using groupfix::placedAt;

constexpr float MoveToleranceMm = 1e-4f;
// What a drag does: each step takes the last one back and moves afresh.
const Point2 DragMoves[] = {{12.5f, -3.25f}, {-12.5f, 3.25f}, {40.1f, 17.3f}, {-40.1f, -17.3f}, {-7.7f, 55.9f}};

std::unique_ptr<Shape> movableEllipse()
{
    auto e = std::make_unique<EllipseShape>();
    e->halfSize = {14.0f, 6.0f};
    e->SetTransform(placedAt(0.4f, {120.0f, 80.0f}));
    return e;
}

std::unique_ptr<Shape> movableRect()
{
    auto r = std::make_unique<RectShape>();
    r->halfSize = {20.0f, 9.0f};
    r->cornerRadius = 4.0f;
    r->SetTransform(placedAt(-0.7f, {60.0f, 150.0f}));
    return r;
}

std::unique_ptr<Shape> movablePath()
{
    auto p = std::make_unique<PathShape>();
    p->AddLine({0.0f, 0.0f}, {30.0f, 0.0f});
    p->AddBezier({30.0f, 0.0f}, {45.0f, 10.0f}, {40.0f, 30.0f}, {20.0f, 35.0f});
    p->AddLine({20.0f, 35.0f}, {0.0f, 0.0f});
    p->SetTransform(XForm(Point2(200.0f, 20.0f)));
    return p;
}

std::unique_ptr<Shape> movableText()
{
    auto t = std::make_unique<TextShape>();
    t->font = TextFont::systemFont(QStringLiteral("DejaVu Sans"));
    t->height = 12.0f;
    t->weld = false;
    t->SetText(QStringLiteral("Move me"));
    t->SetTransform(placedAt(0.2f, {30.0f, 40.0f}));
    return t;
}

std::unique_ptr<Shape> movableImage()
{
    auto b = std::make_unique<BitmapShape>();
    b->SetImage(imagefix::grey(60, 40, [](int x, int y) { return (x * 4 + y) & 0xFF; }), false, false);
    b->SetTransform(placedAt(0.9f, {150.0f, 120.0f}));
    return b;
}

// A scaled, turned group of an ellipse, a path and a nested group of a text.
std::unique_ptr<GroupShape> movableGroup()
{
    auto g = std::make_unique<GroupShape>();
    g->AddChild(movableEllipse().release(), false);
    g->AddChild(movablePath().release(), false);
    auto* inner = new GroupShape;
    inner->AddChild(movableText().release(), false);
    inner->transform = XForm(Point2(-20.0f, 5.0f));
    g->AddChild(inner, false);
    g->SetTransform(placedAt(0.3f, {-40.0f, 10.0f}, {1.5f, 0.75f}));
    return g;
}

// Reads what a frame, the handles and a hit test read, so that the caches are built.
void warmCaches(Shape* top)
{
    for (Shape* s : allShapesOf(top)) {
        s->Bounds();
        s->ControlBounds();
        s->InverseTransform();
        s->IsClosed();
        Shape* hit = nullptr;
        s->HitTest(Point2(0.0f, 0.0f), 0.1f, &hit, true);
    }
}

void expectRectNear(const Rect2& moved, const Rect2& built, const char* what)
{
    EXPECT_NEAR(moved.x, built.x, MoveToleranceMm) << what;
    EXPECT_NEAR(moved.y, built.y, MoveToleranceMm) << what;
    EXPECT_NEAR(moved.w, built.w, MoveToleranceMm) << what;
    EXPECT_NEAR(moved.h, built.h, MoveToleranceMm) << what;
}

// The moved shape against one built at its place: rectangles, outline, inverse, hit tests over its box.
void expectSameAsBuilt(Shape* moved, Shape* built)
{
    const QList<Shape*> a = allShapesOf(moved);
    const QList<Shape*> b = allShapesOf(built);
    ASSERT_EQ(a.size(), b.size());
    for (qsizetype i = 0; i < a.size(); ++i) {
        SCOPED_TRACE(qPrintable(a[i]->TypeName()));
        EXPECT_FALSE(a[i]->cacheFlags & (Shape::BoundsStale | Shape::ControlBoundsStale)) << "built again";
        expectRectNear(a[i]->Bounds(), b[i]->Bounds(), "bounds");
        expectRectNear(a[i]->ControlBounds(), b[i]->ControlBounds(), "control bounds");
        const XForm ia = a[i]->InverseTransform();
        const XForm ib = b[i]->InverseTransform();
        EXPECT_NEAR(ia.dx, ib.dx, MoveToleranceMm);
        EXPECT_NEAR(ia.dy, ib.dy, MoveToleranceMm);
        EXPECT_EQ(a[i]->IsClosed(), b[i]->IsClosed());
        PathShape* pa = a[i]->GetPath();
        PathShape* pb = b[i]->GetPath();
        ASSERT_EQ(pa == nullptr, pb == nullptr);
        if (pa) {
            EXPECT_EQ(pa->verts.size(), pb->verts.size());
            EXPECT_EQ(pa->prims.size(), pb->prims.size());
            for (qsizetype v = 0; v < std::min(pa->verts.size(), pb->verts.size()); ++v)
                EXPECT_EQ(pa->verts.at(v).pos(), pb->verts.at(v).pos());
        }
    }
    // Hit tests and containment on a grid over the box and around it.
    const Rect2 box = built->Bounds();
    int hits = 0;
    for (int row = -2; row <= 22; ++row) {
        for (int col = -2; col <= 22; ++col) {
            const Point2 at(box.x + box.w * float(col) / 20.0f + 0.013f, box.y + box.h * float(row) / 20.0f + 0.007f);
            Shape* hitA = nullptr;
            Shape* hitB = nullptr;
            const bool inA = moved->HitTest(at, 0.5f, &hitA, true);
            const bool inB = built->HitTest(at, 0.5f, &hitB, true);
            EXPECT_EQ(inA, inB) << at.x << ", " << at.y;
            EXPECT_EQ(moved->IntersectsRect(Rect2(at.x, at.y, 1.0f, 1.0f), true),
                      built->IntersectsRect(Rect2(at.x, at.y, 1.0f, 1.0f), true))
                << at.x << ", " << at.y;
            hits += inA ? 1 : 0;
        }
    }
    EXPECT_GT(hits, 0) << "the grid never met the outline";
}

struct MoveKind {
    const char* name;
    std::function<std::unique_ptr<Shape>()> make;
};

void PrintTo(const MoveKind& kind, std::ostream* out)
{
    *out << kind.name;
}

class ShapeMoveTest : public GlobalStateFixture, public ::testing::WithParamInterface<MoveKind>
{
protected:
    static void SetUpTestSuite()
    {
        ASSERT_GE(QFontDatabase::addApplicationFont("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"), 0);
    }
};

} // namespace

TEST_P(ShapeMoveTest, MovedShapeAnswersAsOneBuiltAtItsPlace)
{
    const std::unique_ptr<Shape> moved = GetParam().make();
    warmCaches(moved.get());
    const std::unique_ptr<Shape> built(moved->Clone());
    for (const Point2& step : DragMoves)
        moved->Translate(step);
    built->SetTransform(moved->transform);
    expectSameAsBuilt(moved.get(), built.get());
}

// A drag's command placed afresh at each step (its offset from the start
// given anew) leaves the shape where one move by the last offset would, its
// offset exactly the start's plus the last offset; undo puts it back exactly.
TEST_P(ShapeMoveTest, ADragsStepsLeaveTheShapeWhereOneMoveByTheLastOffsetWould)
{
    const std::unique_ptr<Shape> moved = GetParam().make();
    warmCaches(moved.get());
    const XForm start = moved->transform;
    const std::unique_ptr<Shape> built(moved->Clone());
    Point2 offset;
    std::unique_ptr<UndoMoveShapes> drag;
    for (const Point2& step : DragMoves) {
        offset = offset + step;
        if (drag)
            drag->setOffset(offset);
        else
            drag = std::make_unique<UndoMoveShapes>(moved.get(), offset);
    }
    built->Translate(offset);
    EXPECT_EQ(moved->transform.dx, start.dx + offset.x);
    EXPECT_EQ(moved->transform.dy, start.dy + offset.y);
    expectSameAsBuilt(moved.get(), built.get());
    drag->undo();
    EXPECT_EQ(moved->transform, start);
}

// A member of a scaled, turned group moves by its offset as the group places it.
TEST_P(ShapeMoveTest, MovedMemberOfAGroupAnswersAsOneBuiltAtItsPlace)
{
    auto moved = std::make_unique<GroupShape>();
    Shape* member = GetParam().make().release();
    moved->AddChild(member, false);
    moved->AddChild(movableEllipse().release(), false);
    moved->SetTransform(placedAt(-1.1f, {30.0f, -20.0f}, {0.5f, 2.0f}));
    warmCaches(moved.get());
    const std::unique_ptr<Shape> built(moved->Clone());
    for (const Point2& step : DragMoves)
        member->Translate(step);
    Shape* builtMember = static_cast<Shape*>(static_cast<GroupShape*>(built.get())->children.head);
    builtMember->SetTransform(member->transform);
    expectSameAsBuilt(member, builtMember);
}

INSTANTIATE_TEST_SUITE_P(Kinds, ShapeMoveTest,
                         ::testing::Values(MoveKind{"Ellipse", movableEllipse}, MoveKind{"RoundedRect", movableRect},
                                           MoveKind{"Path", movablePath}, MoveKind{"Text", movableText}, MoveKind{"Image", movableImage},
                                           MoveKind{"Group", [] { return std::unique_ptr<Shape>(movableGroup().release()); }}),
                         [](const ::testing::TestParamInfo<MoveKind>& info) { return std::string(info.param.name); });
