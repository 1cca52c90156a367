#include "shapes/ArrayShape.h"
#include "cutsettings/CutSetting.h"
#include "CoreGui/shapes/GroupFixtures.h"
#include "shapes/ShapeList.h"
#include "shapes/ShapeListUtils.h"

#include <gtest/gtest.h>

#include <memory>

using groupfix::square;

namespace {

bool selected(const Shape* s)
{
    return s->stateFlags & Shape::Selected;
}

} // namespace

TEST(ShapeList, SelectionMarksAndNeverDeletes)
{
    const int live = Shape::liveCount();
    std::unique_ptr<Shape> a(square(0, 0, 1)), b(square(0, 0, 1)), c(square(0, 0, 1));
    {
        ShapeList list(ShapeList::Selection);
        EXPECT_TRUE(list.add(a.get()));
        EXPECT_FALSE(list.add(a.get()));
        EXPECT_FALSE(list.add(nullptr));
        EXPECT_EQ(list.size(), 1);
        EXPECT_TRUE(selected(a.get()));

        EXPECT_TRUE(list.insert(1, b.get())); // at the size: appends
        EXPECT_FALSE(list.insert(3, c.get()));
        EXPECT_FALSE(list.insert(-1, c.get()));
        EXPECT_EQ(list.shapes, (QList<Shape*>{a.get(), b.get()}));

        list.replace(c.get(), a.get()); // not a member: nothing
        EXPECT_EQ(list.shapes, (QList<Shape*>{a.get(), b.get()}));
        list.replace(a.get(), c.get());
        EXPECT_EQ(list.shapes, (QList<Shape*>{c.get(), b.get()}));
        EXPECT_FALSE(selected(a.get()));
        EXPECT_TRUE(selected(c.get()));

        EXPECT_TRUE(list.remove(b.get()));
        EXPECT_FALSE(selected(b.get()));
        EXPECT_FALSE(list.remove(b.get()));
    }
    EXPECT_FALSE(selected(c.get())); // the destructor deselects
    EXPECT_EQ(Shape::liveCount(), live + 3);
}

TEST(ShapeList, OwningListDeletesWhatItDrops)
{
    const int live = Shape::liveCount();
    std::unique_ptr<Shape> kept;
    {
        ShapeList list(ShapeList::Owning);
        Shape* a = square(0, 0, 1);
        Shape* b = square(0, 0, 1);
        Shape* c = square(0, 0, 1);
        // A repeated pointer is held once, so it is deleted once.
        list.assign({a, b, nullptr, a, c, b});
        EXPECT_EQ(list.shapes, (QList<Shape*>{a, b, c}));
        EXPECT_FALSE(selected(a)); // owning lists do not select

        EXPECT_TRUE(list.removeAt(0)); // dropped, not deleted
        kept.reset(a);
        EXPECT_FALSE(list.removeAt(5));
        EXPECT_TRUE(list.remove(b)); // deleted
        EXPECT_EQ(Shape::liveCount(), live + 2);
        list.assign({square(0, 0, 1)}); // clear deletes c
        EXPECT_EQ(Shape::liveCount(), live + 2);
    }
    EXPECT_EQ(Shape::liveCount(), live + 1);
}

TEST(ShapeList, BoundsAndOutputBounds)
{
    std::unique_ptr<Shape> a(square(1, 2, 3)), b(square(10, 10, 1));
    EXPECT_EQ(shapeListBounds({}), Rect2());
    EXPECT_EQ(shapeListBounds({nullptr}), Rect2());
    EXPECT_EQ(shapeListBounds({a.get()}), Rect2(1, 2, 3, 3));
    EXPECT_EQ(shapeListBounds({nullptr, a.get(), b.get()}), Rect2(1, 2, 10, 9));

    CutSetting frame;
    frame.frame = true;
    frame.doOutput = true;
    a->cutSetting = &frame;
    b->cutSetting = &frame;
    ShapeList list;
    list.assign({a.get(), b.get()});
    Rect2 acc;
    bool started = false;
    list.addOutputBounds(XForm(Point2(1, 0)), acc, started, false);
    EXPECT_TRUE(started);
    EXPECT_EQ(acc, Rect2(2, 2, 10, 9));
}

TEST(ShapeList, WithArraysAndFlattening)
{
    std::unique_ptr<Shape> a(square(0, 0, 1)), b(square(0, 0, 1));
    ArrayShape v;
    v.AddSources({a.get(), b.get()});
    ShapeList list;
    list.assign({a.get(), b.get()});
    EXPECT_EQ(list.withArrays(), (QList<Shape*>{a.get(), &v, b.get()}));
    list.assign({a.get(), &v});
    EXPECT_EQ(list.withArrays(), (QList<Shape*>{a.get(), &v, &v}));
    list.clear();
    v.DetachSources();

    Shape* path = square(0, 0, 1);
    auto group = std::make_unique<GroupShape>();
    Shape* text = groupfix::text(0, 0, 1);
    group->AddChild(text, false);
    auto* inner = new GroupShape;
    Shape* ellipse = square(0, 0, 1);
    inner->AddChild(ellipse, false);
    group->AddChild(inner, false);
    std::unique_ptr<Shape> rect(square(0, 0, 1)), owned(path);
    GroupShape empty;
    QList<Shape*> out;
    collectShapesFlattened(out, {path, group.get(), &empty, rect.get()});
    EXPECT_EQ(out, (QList<Shape*>{path, text, ellipse, rect.get()}));
}

TEST(ShapeListUtils, LeafShapesWithArrayCopiesOwnedByTheCaller)
{
    const int live = Shape::liveCount();
    {
        GroupShape group;
        Shape* excluded = square(0, 0, 1);
        Shape* leaf = square(5, 5, 1);
        group.AddChild(excluded, false);
        group.AddChild(leaf, false);
        auto* array = new ArrayShape;
        array->params.numCols = 3;
        std::unique_ptr<Shape> source(square(0, 0, 2));
        array->AddSources({source.get()});
        group.AddChild(array, false);

        ShapeList copies(ShapeList::Owning);
        QList<Shape*> out;
        collectLeafShapes(out, &group, {}, false, copies);
        EXPECT_TRUE(out.isEmpty());
        EXPECT_TRUE(copies.isEmpty());

        collectLeafShapes(out, &group, {excluded}, true, copies);
        // The leaf, then the array's two copies (its source stands for itself elsewhere).
        ASSERT_EQ(out.size(), 3);
        EXPECT_EQ(out[0], leaf);
        EXPECT_EQ(copies.shapes, out.mid(1));
        EXPECT_EQ(out[2]->Bounds(), Rect2(14, 0, 2, 2));

        QList<Shape*> none;
        collectLeafShapes(none, &group, {&group}, true, copies);
        EXPECT_TRUE(none.isEmpty());
        array->DetachSources();
    }
    EXPECT_EQ(Shape::liveCount(), live); // the copies went with their list

    PooledVertList target, source;
    target.append(PathVert(Point2(1, 1)));
    source.append(PathVert(Point2(2, 2)));
    source.append(PathVert(Point2(3, 3)));
    appendVertices(target, source);
    ASSERT_EQ(target.size(), 3);
    EXPECT_EQ(target[2].pos(), Point2(3, 3));
}
