#include "shapes/GroupShape.h"
#include "shapes/path/PathShape.h"
#include "shapes/ShapeListIterator.h"

#include <gtest/gtest.h>

namespace {

struct Walk {
    MinList list{true};
    QHash<const Shape*, QString> names;

    Shape* path(const QString& name)
    {
        auto* p = new PathShape;
        names.insert(p, name);
        return p;
    }
    GroupShape* group(const QString& name, const QList<Shape*>& children)
    {
        auto* g = new GroupShape;
        names.insert(g, name);
        for (Shape* c : children)
            g->AddChild(c, false);
        return g;
    }
    QStringList visit(bool enterGroups)
    {
        QStringList seen;
        ShapeListIterator it(static_cast<Shape*>(list.head));
        if (!it.current)
            return seen;
        do
            seen << names.value(it.current);
        while (it.next(enterGroups));
        return seen;
    }
};

TEST(ShapeListIteratorTest, WalksGroupsDepthFirstOrSkipsThem)
{
    Walk w;
    for (Shape* s : {w.path("A"), static_cast<Shape*>(w.group("G", {w.path("B"), w.path("C")})), w.path("D")})
        w.list.insertAfter(w.list.tail, s);
    EXPECT_EQ(w.visit(true), QStringList({"A", "G", "B", "C", "D"}));
    EXPECT_EQ(w.visit(false), QStringList({"A", "G", "D"}));
}

TEST(ShapeListIteratorTest, ResumesAfterLastAndEmptyGroupsAtAnyDepth)
{
    Walk w;
    GroupShape* inner = w.group("G3", {w.path("C"), w.group("E", {})});
    GroupShape* middle = w.group("G2", {w.path("B"), inner});
    w.list.insertAfter(nullptr, w.group("G1", {w.path("A"), middle}));
    w.list.insertAfter(w.list.tail, w.group("Empty", {}));
    w.list.insertAfter(w.list.tail, w.path("D"));
    EXPECT_EQ(w.visit(true), QStringList({"G1", "A", "G2", "B", "G3", "C", "E", "Empty", "D"}));
}

TEST(ShapeListIteratorTest, EmptyListAndTrailingGroupEndTheWalk)
{
    ShapeListIterator none(nullptr);
    EXPECT_EQ(none.current, nullptr);
    EXPECT_FALSE(none.next(true));

    Walk w;
    w.list.insertAfter(nullptr, w.group("G", {w.path("A")}));
    EXPECT_EQ(w.visit(true), QStringList({"G", "A"}));
}

} // namespace
