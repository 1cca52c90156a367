// A group's moves may reach the shapes below it only when one of them is next
// read (GroupMoves): every reader must then get exactly what it got when each
// move shifted them at once, and what shapes elsewhere hear of a move (the
// layers' flags, arrays, texts on a path) must not wait.
#include "shapes/ArrayShape.h"
#include "shapes/EllipseShape.h"
#include "shapes/GroupShape.h"
#include "shapes/RectShape.h"
#include "cutsettings/CutSetting.h"
#include "cutsettings/LayerTables.h"
#include "undo/UndoArraySource.h"
#include "undo/UndoAttachment.h"
#include "undo/UndoChangeCutIndex.h"
#include "undo/UndoMoveShapes.h"
#include "CoreGui/shapes/GroupFixtures.h"
#include "GlobalStateFixture.h"

#include <functional>
#include <memory>

namespace {

using groupfix::allShapesOf;
using groupfix::placedAt;

constexpr float FreshToleranceMm = 1e-4f;
// Offsets whose sums round, so that moves added up at once would differ.
const Point2 MoveSteps[] = {{12.37f, -3.29f}, {0.11f, 7.93f}, {-41.03f, 17.31f}, {3.33f, -0.07f}, {-7.71f, 55.97f}};

// What each case reaches into.
struct MovedTree {
    std::unique_ptr<GroupShape> top = std::make_unique<GroupShape>();
    GroupShape* nested = new GroupShape;
    EllipseShape* ellipse = new EllipseShape;
    RectShape* rect = new RectShape;
    PathShape* path = groupfix::square(5.0f, -3.0f, 17.0f);
    PathShape* nestedPath = groupfix::square(-12.0f, 4.0f, 9.0f);
    EllipseShape* nestedEllipse = new EllipseShape;
};

// A scaled, turned group of an ellipse, a rounded rectangle, a path and a
// group placedAt on its own (a path and an ellipse), on two layers.
MovedTree makeMovedTree(CutSetting* a, CutSetting* b)
{
    MovedTree t;
    t.ellipse->halfSize = {14.3f, 6.1f};
    t.ellipse->SetTransform(placedAt(0.4f, {120.7f, 80.3f}));
    t.rect->halfSize = {20.1f, 9.7f};
    t.rect->cornerRadius = 4.0f;
    t.rect->SetTransform(placedAt(-0.7f, {60.9f, 150.1f}));
    t.nestedEllipse->halfSize = {3.7f, 8.9f};
    t.nestedEllipse->SetTransform(placedAt(1.3f, {33.3f, -7.9f}));
    for (Shape* s : {static_cast<Shape*>(t.ellipse), static_cast<Shape*>(t.rect), static_cast<Shape*>(t.path)}) {
        s->cutSetting = a;
        t.top->AddChild(s, false);
    }
    t.nestedPath->cutSetting = b;
    t.nestedEllipse->cutSetting = b;
    t.nested->AddChild(t.nestedPath, false);
    t.nested->AddChild(t.nestedEllipse, false);
    t.nested->SetTransform(placedAt(-0.3f, {-20.9f, 5.3f}, {1.2f, 0.8f}));
    t.top->AddChild(t.nested, false);
    t.top->SetTransform(placedAt(0.3f, {-40.1f, 10.7f}, {1.5f, 0.75f}));
    return t;
}

// Reads every shape, from the leaves up, as a frame, the handles and a hit
// test do (which places an outline kept apart at the shape's world transform).
void readWholeTree(Shape* top)
{
    QList<Shape*> all = allShapesOf(top);
    for (auto it = all.rbegin(); it != all.rend(); ++it) {
        (*it)->Bounds();
        (*it)->ControlBounds();
        Shape* hit = nullptr;
        (*it)->HitTest(Point2(0.0f, 0.0f), 0.1f, &hit, true);
    }
}

// What a reader gets of one shape.
struct SeenShape {
    Rect2 bounds;
    Rect2 control;
    bool tabsStale = false;
    std::optional<XForm> outlinePlacement; // of an outline kept apart from the shape
};

QList<SeenShape> seenInTree(Shape* top)
{
    QList<SeenShape> out;
    for (Shape* s : allShapesOf(top)) {
        SeenShape seen{s->Bounds(), s->ControlBounds(), false, std::nullopt};
        PathShape* p = s->GetPath();
        if (p && p != s)
            seen.outlinePlacement = p->transform;
        seen.tabsStale = s->stateFlags & Shape::TabsStale;
        out.append(seen);
    }
    return out;
}

// Each case runs its steps on the tree, calling the hook after every step.
using MoveCaseSteps = std::function<void(MovedTree&, const std::function<void()>& read)>;

struct GroupMoveCase {
    const char* name;
    MoveCaseSteps run;
    // Whether the leaves end as shapes built at their places would: one
    // linked in unmarked keeps the rectangles it had alone.
    bool asBuilt = true;
};

void PrintTo(const GroupMoveCase& c, std::ostream* out)
{
    *out << c.name;
}

const GroupMoveCase groupMoveCases[] = {
    {"GroupDragged",
     [](MovedTree& t, const auto& read) {
         UndoMoveShapes drag(t.top.get(), MoveSteps[0]);
         read();
         Point2 offset = MoveSteps[0];
         for (const Point2& step : MoveSteps) {
             offset = offset + step;
             drag.setOffset(offset);
             read();
         }
     }},
    {"DragUndoneAndRedone",
     [](MovedTree& t, const auto& read) {
         UndoMoveShapes drag(t.top.get(), MoveSteps[1]);
         read();
         drag.setOffset(MoveSteps[1] + MoveSteps[2]);
         read();
         drag.undo();
         read();
         drag.redo();
         read();
         drag.undo();
         read();
         drag.redo();
     }},
    {"NestedGroupMovedBetweenMovesOfTheOuter",
     [](MovedTree& t, const auto& read) {
         t.top->Translate(MoveSteps[0]);
         read();
         t.top->Translate(MoveSteps[1]);
         read();
         t.nested->Translate(MoveSteps[2]);
         read();
         t.top->Translate(MoveSteps[3]);
     }},
    {"MemberMovedAndEditedBetweenMovesOfTheGroup",
     [](MovedTree& t, const auto& read) {
         t.top->Translate(MoveSteps[0]);
         read();
         t.nestedEllipse->Translate(MoveSteps[1]);
         read();
         t.top->Translate(MoveSteps[2]);
         read();
         t.ellipse->halfSize = {9.1f, 4.4f};
         t.ellipse->invalidateOwner();
         t.ellipse->invalidate();
         read();
         t.top->Translate(MoveSteps[3]);
         read();
         t.rect->SetTransform(placedAt(0.9f, {10.1f, 20.3f}));
         read();
         t.top->Translate(MoveSteps[4]);
     }},
    {"MovedRightAfterChanges",
     [](MovedTree& t, const auto& read) {
         // Each first move after a change reaches the shapes at once (and
         // learns them); the next ones wait.
         t.top->invalidate();
         t.top->Translate(MoveSteps[0]);
         t.top->Translate(MoveSteps[1]);
         read();
         t.nested->invalidate();
         t.top->Translate(MoveSteps[2]);
         t.top->Translate(MoveSteps[3]);
         read();
         t.nestedPath->invalidate();
         t.nested->Translate(MoveSteps[4]);
         t.top->Translate(MoveSteps[0]);
     }},
    {"ChildrenAddedAndRemovedBetweenMoves",
     [](MovedTree& t, const auto& read) {
         t.top->Translate(MoveSteps[0]);
         read();
         t.top->Translate(MoveSteps[1]);
         read();
         t.nested->AddChild(groupfix::square(1.1f, 2.3f, 4.9f), true);
         read();
         t.top->Translate(MoveSteps[2]);
         read();
         t.top->RemoveChild(t.rect, true);
         read();
         t.top->Translate(MoveSteps[3]);
         read();
         t.top->InsertChild(t.rect, nullptr, true);
         read();
         t.top->Translate(MoveSteps[4]);
     }},
    {"ShapeTakenInUnmarkedAfterAMoveAndItsUndo",
     [](MovedTree& t, const auto& read) {
         UndoMoveShapes drag(t.top.get(), MoveSteps[2]);
         read();
         drag.undo();
         read();
         // Read where it stands alone, then linked in without marking.
         PathShape* taken = groupfix::square(8.3f, 1.7f, 6.1f);
         taken->Bounds();
         t.top->InsertChild(taken, nullptr, false);
         read();
         t.top->Translate(MoveSteps[3]);
     },
     false},
};

class GroupMovesTest : public GlobalStateFixture, public ::testing::WithParamInterface<GroupMoveCase>
{
protected:
    CutSetting layerA, layerB;
};

} // namespace

// Read only at the end, the shapes answer exactly as when every move reached
// them at once, and as shapes built afresh at their places (within rounding).
TEST_P(GroupMovesTest, ReadAtTheEndAnswersAsWhenEveryMoveReachedThemAtOnce)
{
    MovedTree once = makeMovedTree(&layerA, &layerB);
    MovedTree everyStep = makeMovedTree(&layerA, &layerB);
    readWholeTree(once.top.get());
    readWholeTree(everyStep.top.get());
    for (Shape* s : allShapesOf(once.top.get()) + allShapesOf(everyStep.top.get()))
        s->ClearDirty();
    layerA.changed = false;
    layerB.changed = false;

    GetParam().run(once, [] {});
    // A shape outside the group on each layer reads the flags before any member is read.
    EXPECT_TRUE(layerA.changed);
    EXPECT_TRUE(layerB.changed);
    // The other tree takes every move at once, as shapes did before groups kept them.
    GetParam().run(everyStep, [&] {
        for (Shape* s : allShapesOf(everyStep.top.get()))
            s->settleGroupMoves();
    });

    const QList<SeenShape> a = seenInTree(once.top.get());
    const QList<SeenShape> b = seenInTree(everyStep.top.get());
    ASSERT_EQ(a.size(), b.size());
    const QList<Shape*> shapes = allShapesOf(once.top.get());
    for (qsizetype i = 0; i < a.size(); ++i) {
        SCOPED_TRACE(testing::Message() << "shape " << i << " " << qPrintable(shapes[i]->TypeName()));
        EXPECT_EQ(a[i].bounds, b[i].bounds);
        EXPECT_EQ(a[i].control, b[i].control);
        EXPECT_EQ(a[i].tabsStale, b[i].tabsStale);
        EXPECT_EQ(a[i].outlinePlacement, b[i].outlinePlacement);
        if (shapes[i]->GetType() != ShapeKind::Group) {
            EXPECT_TRUE(a[i].tabsStale) << "a move marks the tabs";
        }
        if (a[i].outlinePlacement) {
            EXPECT_EQ(*a[i].outlinePlacement, shapes[i]->transform) << "a move places the outline as the shape";
        }
    }

    // Every shape built again under the transforms it ended with.
    const std::unique_ptr<Shape> built(once.top->Clone());
    const QList<Shape*> fresh = allShapesOf(built.get());
    for (Shape* s : fresh)
        s->SetTransform(s->transform);
    ASSERT_EQ(fresh.size(), shapes.size());
    for (qsizetype i = 0; i < fresh.size(); ++i) {
        if (shapes[i]->GetType() == ShapeKind::Group || !GetParam().asBuilt)
            continue; // a member's own move leaves its groups' rectangles as they were
        SCOPED_TRACE(testing::Message() << "shape " << i << " " << qPrintable(shapes[i]->TypeName()));
        const Rect2 f = fresh[i]->Bounds();
        EXPECT_NEAR(a[i].bounds.x, f.x, FreshToleranceMm);
        EXPECT_NEAR(a[i].bounds.y, f.y, FreshToleranceMm);
        EXPECT_NEAR(a[i].bounds.w, f.w, FreshToleranceMm);
        EXPECT_NEAR(a[i].bounds.h, f.h, FreshToleranceMm);
        EXPECT_NEAR(a[i].control.x, fresh[i]->ControlBounds().x, FreshToleranceMm);
        EXPECT_NEAR(a[i].control.y, fresh[i]->ControlBounds().y, FreshToleranceMm);
    }
    // The rectangle a case took out was put back into the tree.
    EXPECT_EQ(once.rect->parent, once.top.get());
}

INSTANTIATE_TEST_SUITE_P(Cases, GroupMovesTest, ::testing::ValuesIn(groupMoveCases),
                         [](const ::testing::TestParamInfo<GroupMoveCase>& info) { return std::string(info.param.name); });

namespace {

// A member that another shape outside the group depends on, linked before
// the group's first move or after the group kept one.
struct GroupDependentCase {
    const char* name;
    bool linkAfterAKeptMove;
    bool attached; // a path a text lies on, or else an array's source
};

void PrintTo(const GroupDependentCase& c, std::ostream* out)
{
    *out << c.name;
}

class GroupMovesDependents : public GlobalStateFixture, public ::testing::WithParamInterface<GroupDependentCase>
{
};

} // namespace

// The shape that depends on a member hears of each move of the group at once.
TEST_P(GroupMovesDependents, HearOfEveryMoveAtOnce)
{
    CutSetting layer;
    MovedTree t = makeMovedTree(&layer, &layer);
    ArrayShape array;
    array.params.numRows = 2;
    array.params.numCols = 3;
    std::unique_ptr<groupfix::TextOnPath> text(groupfix::text(0.0f, 0.0f, 5.0f));
    const auto link = [&] {
        if (GetParam().attached)
            attachShape(nullptr, text.get(), t.nestedPath);
        else
            giveArraySource(&array, t.nestedPath, 0);
    };
    if (!GetParam().linkAfterAKeptMove)
        link();
    readWholeTree(t.top.get());
    t.top->Translate(MoveSteps[0]);
    if (GetParam().linkAfterAKeptMove)
        link();
    for (const Point2& step : MoveSteps) {
        text->cacheFlags &= quint8(~Shape::OutlineStale);
        array.Bounds();
        array.needsRegenerate = false;
        t.top->Translate(step);
        if (GetParam().attached)
            EXPECT_TRUE(text->cacheFlags & Shape::OutlineStale);
        else
            EXPECT_TRUE(array.needsRegenerate);
    }
    if (GetParam().attached) {
        detachShape(nullptr, text.get(), t.nestedPath);
    } else {
        const Rect2 source = t.nestedPath->Bounds();
        EXPECT_EQ(array.Bounds().x, source.x);
        EXPECT_EQ(array.Bounds().y, source.y);
        takeArraySource(&array, t.nestedPath);
    }
}

INSTANTIATE_TEST_SUITE_P(Links, GroupMovesDependents,
                         ::testing::Values(GroupDependentCase{"ArraySource", false, false},
                                           GroupDependentCase{"ArraySourceLinkedAfterAKeptMove", true, false},
                                           GroupDependentCase{"TextPath", false, true},
                                           GroupDependentCase{"TextPathLinkedAfterAKeptMove", true, true}),
                         [](const ::testing::TestParamInfo<GroupDependentCase>& info) { return std::string(info.param.name); });

namespace {

// The nested group moved, then the group dragged: the shapes below it keep
// every step. `read` runs after each move.
void dragAfterANestedMove(MovedTree& t, const std::function<void()>& read)
{
    t.nested->Translate(MoveSteps[4]);
    read();
    UndoMoveShapes drag(t.top.get(), MoveSteps[0]);
    read();
    Point2 offset = MoveSteps[0];
    for (const Point2& step : MoveSteps) {
        offset = offset + step;
        drag.setOffset(offset);
        read();
    }
}

void appendRect(QList<double>& out, const Rect2& r)
{
    out << r.x << r.y << r.w << r.h;
}

void appendSnaps(QList<double>& out, const QList<SnapPoint>& snaps)
{
    for (const SnapPoint& s : snaps)
        out << s.x << s.y << s.kind << s.index;
}

// Points over the area, 13 by 13.
QList<Point2> gridOver(const Rect2& area)
{
    QList<Point2> points;
    for (int i = 0; i <= 12; ++i) {
        for (int j = 0; j <= 12; ++j)
            points.append({area.x + area.w * float(i) / 12.0f, area.y + area.h * float(j) / 12.0f});
    }
    return points;
}

// A reader of what a move changes, as the first to touch the shapes after
// the moves; its answer in numbers. `area` holds the whole tree.
struct FirstReader {
    const char* name;
    std::function<QList<double>(MovedTree&, const Rect2& area)> read;
};

void PrintTo(const FirstReader& r, std::ostream* out)
{
    *out << r.name;
}

const FirstReader firstReaders[] = {
    {"MemberRectangles",
     [](MovedTree& t, const Rect2&) {
         QList<double> out;
         appendRect(out, t.nestedEllipse->Bounds());
         appendRect(out, t.nestedEllipse->ControlBounds());
         appendRect(out, t.rect->ControlBounds());
         return out;
     }},
    {"PathSnapsAtItsCentre",
     [](MovedTree& t, const Rect2& area) {
         QList<SnapPoint> snaps;
         t.nestedPath->FindSnap({area.x, area.y}, 1e4f, snaps, 0);
         QList<double> out;
         appendSnaps(out, snaps);
         return out;
     }},
    {"GroupSnaps",
     [](MovedTree& t, const Rect2& area) {
         QList<double> out;
         for (const Point2& p : gridOver(area)) {
             QList<SnapPoint> snaps;
             t.top->FindSnap(p, 6.0f, snaps, 0);
             appendSnaps(out, snaps);
         }
         return out;
     }},
    {"GroupHitTests",
     [](MovedTree& t, const Rect2& area) {
         const QList<Shape*> shapes = allShapesOf(t.top.get());
         QList<double> out;
         for (const Point2& p : gridOver(area)) {
             Shape* hit = nullptr;
             out << t.top->HitTest(p, 3.0f, &hit, true) << shapes.indexOf(hit);
         }
         return out;
     }},
    {"GroupRectangleQueries",
     [](MovedTree& t, const Rect2& area) {
         QList<double> out;
         for (const Point2& p : gridOver(area))
             out << t.top->IntersectsRect(Rect2(p.x, p.y, area.w / 10.0f, area.h / 10.0f), true);
         return out;
     }},
    {"MemberContainsPoints",
     [](MovedTree& t, const Rect2& area) {
         QList<double> out;
         for (const Point2& p : gridOver(area))
             out << t.rect->ContainsPoint(p) << t.nestedEllipse->ContainsPoint(p);
         return out;
     }},
    {"CopiesOfMembersAndOfTheGroup",
     [](MovedTree& t, const Rect2&) {
         QList<double> out;
         for (Shape* s : {static_cast<Shape*>(t.rect), static_cast<Shape*>(t.nestedEllipse),
                          static_cast<Shape*>(t.top.get())}) {
             const std::unique_ptr<Shape> copy(s->Clone());
             for (Shape* c : allShapesOf(copy.get())) {
                 appendRect(out, c->Bounds());
                 appendRect(out, c->ControlBounds());
             }
         }
         return out;
     }},
    {"OutlinePlacements",
     [](MovedTree& t, const Rect2&) {
         QList<double> out;
         for (Shape* s : {static_cast<Shape*>(t.ellipse), static_cast<Shape*>(t.rect)}) {
             const XForm& x = s->GetPath()->transform;
             out << x.m11 << x.m12 << x.m21 << x.m22 << x.dx << x.dy;
         }
         return out;
     }},
    {"TabsThenTheirState",
     [](MovedTree& t, const Rect2&) {
         // A shape outside the group on the layer takes its tabs first,
         // which clears the layer's flag.
         const std::unique_ptr<PathShape> outside(groupfix::square(0.0f, 0.0f, 30.0f));
         outside->cutSetting = t.rect->cutSetting;
         outside->CurrentTabs(true, false);
         QList<double> out;
         for (const Point2& p : t.rect->CurrentTabs(true, false))
             out << p.x << p.y;
         t.rect->Bounds();
         out << bool(t.rect->stateFlags & Shape::TabsStale) << bool(t.ellipse->stateFlags & Shape::TabsStale);
         return out;
     }},
};

class GroupMovesFirstReader : public GlobalStateFixture, public ::testing::WithParamInterface<FirstReader>
{
protected:
    GroupMovesFirstReader()
    {
        tabbed.subLayers[0].tabsEnabled = true;
        tabbed.tabs.manualTabs = false;
        tabbed.tabs.tabsUseSpacing = true;
        tabbed.tabs.tabSpacing = 20.0f;
    }
    CutSetting tabbed, other;
};

} // namespace

// Whatever reads first after moves a group kept, it answers as it does
// when each move reached the shapes at once.
TEST_P(GroupMovesFirstReader, AnswersAsAfterMovesTakenAtOnce)
{
    MovedTree kept = makeMovedTree(&tabbed, &other);
    MovedTree eager = makeMovedTree(&tabbed, &other);
    for (MovedTree* t : {&kept, &eager}) {
        readWholeTree(t->top.get());
        t->rect->CurrentTabs(true, false);
    }
    dragAfterANestedMove(kept, [] {});
    // Settled after every step, as when a move shifted every shape below.
    dragAfterANestedMove(eager, [&] {
        for (Shape* s : allShapesOf(eager.top.get()))
            s->settleGroupMoves();
    });
    Rect2 area = eager.top->Bounds();
    area.x -= 10.0f;
    area.y -= 10.0f;
    area.w += 20.0f;
    area.h += 20.0f;

    const QList<double> answer = GetParam().read(kept, area);
    EXPECT_FALSE(answer.isEmpty());
    EXPECT_EQ(answer, GetParam().read(eager, area));
}

INSTANTIATE_TEST_SUITE_P(Readers, GroupMovesFirstReader, ::testing::ValuesIn(firstReaders),
                         [](const ::testing::TestParamInfo<FirstReader>& info) { return std::string(info.param.name); });

using GroupMovesLayers = GlobalStateFixture;

// Members moved to another layer between two moves: the next move marks
// their new layer and leaves the one they left, as moves did shape by shape.
TEST_F(GroupMovesLayers, MoveAfterMembersChangedLayerMarksTheirNewLayer)
{
    CutSetting* first = layerSettingAt(1, false);
    CutSetting* second = layerSettingAt(2, false);
    CutSetting* moved = layerSettingAt(5, false);
    MovedTree t = makeMovedTree(first, second);
    readWholeTree(t.top.get());
    t.top->Translate(MoveSteps[0]);
    t.nested->AddCutRef(1); // counted on its layer, as a document's shapes are
    UndoChangeCutIndex relayer(2, 5, {t.nested}, false); // applied as made
    ASSERT_EQ(t.nestedEllipse->cutSetting, moved);
    const auto moveAfresh = [&](const Point2& step) {
        for (CutSetting* s : {first, second, moved})
            s->changed = false;
        t.top->Translate(step);
    };
    moveAfresh(MoveSteps[1]);
    EXPECT_TRUE(first->changed);
    EXPECT_FALSE(second->changed);
    EXPECT_TRUE(moved->changed);
    relayer.undo();
    ASSERT_EQ(t.nestedEllipse->cutSetting, second);
    moveAfresh(MoveSteps[2]);
    EXPECT_TRUE(second->changed);
    EXPECT_FALSE(moved->changed);
}
