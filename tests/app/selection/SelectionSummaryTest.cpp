#include "CoreGui/shapes/GroupFixtures.h"
#include "CoreGui/shapes/path/PathFixtures.h"

#include "cutsettings/CutSetting.h"
#include "canvas/SelectionSummary.h"
#include "shapes/BitmapShape.h"
#include "shapes/EllipseShape.h"
#include "shapes/ShapeList.h"

#include <gtest/gtest.h>

namespace {

// The flags a case checks, in the record's order; the rest stay unchecked.
struct Expected {
    bool hasSelection, severalSelected, twoSelected, moreThanTwoSelected;
    bool sameSharedGeometry, allLockedOrAttachedText, anyLocked, anyUnlocked, anyBitmap;
    int editableCount, sharedGeometryCount;
    bool allBitmaps0, allBitmaps1, canAttachTextToPath, twoClosed, singleClosed, threeCircles;
};

void expectSummary(const SelectionSummary& s, const Expected& e, const char* name)
{
    SCOPED_TRACE(name);
    EXPECT_EQ(s.hasSelection, e.hasSelection);
    EXPECT_EQ(s.severalSelected, e.severalSelected);
    EXPECT_EQ(s.twoSelected, e.twoSelected);
    EXPECT_EQ(s.moreThanTwoSelected, e.moreThanTwoSelected);
    EXPECT_EQ(s.sameSharedGeometry, e.sameSharedGeometry);
    EXPECT_EQ(s.allLockedOrAttachedText, e.allLockedOrAttachedText);
    EXPECT_EQ(s.anyLocked, e.anyLocked);
    EXPECT_EQ(s.anyUnlocked, e.anyUnlocked);
    EXPECT_EQ(s.anyBitmap, e.anyBitmap);
    EXPECT_EQ(s.editableCount, e.editableCount);
    EXPECT_EQ(s.sharedGeometryCount, e.sharedGeometryCount);
    EXPECT_EQ(s.allBitmaps[0], e.allBitmaps0);
    EXPECT_EQ(s.allBitmaps[1], e.allBitmaps1);
    EXPECT_EQ(s.canAttachTextToPath, e.canAttachTextToPath);
    EXPECT_EQ(s.twoClosed, e.twoClosed);
    EXPECT_EQ(s.singleClosed, e.singleClosed);
    EXPECT_EQ(s.threeCircles, e.threeCircles);
}

std::unique_ptr<PathShape> openLine()
{
    return pathfix::polyline({{0, 0}, {10, 0}}, false);
}

std::unique_ptr<PathShape> closedSquare()
{
    return pathfix::polyline(pathfix::square(0, 0, 10), true);
}

std::unique_ptr<PathShape> curve(Point2 c0, Point2 c1)
{
    auto path = std::make_unique<PathShape>();
    path->verts.append(PathVert({0, 0}, c0, {0, 0}));
    path->verts.append(PathVert({10, 0}, {10, 0}, c1));
    path->prims.append(PathPrim(PathPrim::Bezier, 0, 1));
    return path;
}

// Owns the shapes of a case; the selection list only marks them.
struct Selection {
    template <typename T>
    T* add(std::unique_ptr<T> shape)
    {
        T* raw = shape.get();
        owned.push_back(std::move(shape));
        list.add(raw);
        return raw;
    }
    std::vector<std::unique_ptr<Shape>> owned;
    ShapeList list{ShapeList::Selection};
};

} // namespace

TEST(SelectionSummary, Cases)
{
    {
        Selection nothing;
        expectSummary(summarizeSelection(nothing.list),
                      {false, false, false, false, true, true, false, false, false, 0, 0, true, false, false, false,
                       false, false},
                      "nothing selected");
    }
    {
        Selection lockedWithText;
        PathShape* path = lockedWithText.add(openLine());
        path->stateFlags |= Shape::Locked;
        auto text = std::make_unique<groupfix::TextOnPath>();
        text->verts = path->verts;
        text->SetAttachedShape(path);
        text->stateFlags |= Shape::HasAttachment;
        path->stateFlags |= Shape::Attached;
        lockedWithText.add(std::move(text));
        expectSummary(summarizeSelection(lockedWithText.list),
                      {true, true, true, false, false, true, true, true, false, 0, 0, false, false, false, false, false,
                       false},
                      "locked path with attached text");
    }
    {
        Selection instances;
        PathShape* source = instances.add(closedSquare());
        instances.add(std::unique_ptr<Shape>(source->Clone()));
        expectSummary(summarizeSelection(instances.list),
                      {true, true, true, false, true, false, false, true, false, 2, 1, false, false, false, true, false,
                       false},
                      "two instances of one shared geometry");
        instances.add(closedSquare());
        const SelectionSummary three = summarizeSelection(instances.list);
        EXPECT_FALSE(three.sameSharedGeometry);
        EXPECT_EQ(three.sharedGeometryCount, 1);
        EXPECT_TRUE(three.moreThanTwoSelected);
    }
    {
        Selection circles;
        auto ellipse = std::make_unique<EllipseShape>();
        ellipse->SetSize({5, 5});
        ellipse->Update();
        circles.add(std::move(ellipse));
        circles.add(pathfix::bezierCircle({20, 0}, 5));
        circles.add(pathfix::bezierCircle({40, 0}, 8));
        expectSummary(summarizeSelection(circles.list),
                      {true, true, false, true, false, false, false, true, false, 3, 0, false, false, false, false,
                       false, true},
                      "three circles");
        Selection notCircles;
        notCircles.add(pathfix::bezierCircle({20, 0}, 5));
        notCircles.add(pathfix::bezierCircle({40, 0}, 8));
        notCircles.add(closedSquare());
        EXPECT_FALSE(summarizeSelection(notCircles.list).threeCircles);
    }
    {
        Selection bitmaps;
        bitmaps.add(std::make_unique<BitmapShape>());
        const SelectionSummary s = summarizeSelection(bitmaps.list);
        EXPECT_TRUE(s.allBitmaps[0] && s.allBitmaps[1] && s.allBitmaps[2] && s.allBitmaps[3]);
        EXPECT_TRUE(s.anyBitmap);
        EXPECT_FALSE(s.anyNonBitmap);
        EXPECT_FALSE(s.noGroupOrBitmap);
    }
}

TEST(SelectionSummary, LastSegmentKinds)
{
    struct Case {
        const char* name;
        std::unique_ptr<PathShape> path;
        bool straight;
        bool flat;
    };
    Case cases[] = {
        {"line", openLine(), true, false},
        {"curve with controls on its ends", curve({0, 0}, {10, 0}), false, true},
        {"curve with controls along it", curve({3, 0}, {7, 0.2f}), false, true},
        {"bent curve", curve({3, 4}, {7, 4}), false, false},
        {"square", closedSquare(), false, false},
    };
    for (Case& c : cases) {
        Selection one;
        one.add(std::move(c.path));
        const SelectionSummary s = summarizeSelection(one.list);
        EXPECT_EQ(s.lastIsStraightLine, c.straight) << c.name;
        EXPECT_EQ(s.lastIsFlatCurve, c.flat) << c.name;
    }
}

TEST(SelectionSummary, CropNeedsOneBitmapAndOneClosedOutline)
{
    {
        Selection pair;
        pair.add(std::make_unique<BitmapShape>());
        pair.add(closedSquare());
        EXPECT_TRUE(canCropImageToShape(pair.list));
        pair.list.shapes.first()->stateFlags |= Shape::HasAttachment; // already cropped
        EXPECT_FALSE(canCropImageToShape(pair.list));
    }
    {
        Selection openOutline;
        openOutline.add(std::make_unique<BitmapShape>());
        openOutline.add(openLine());
        EXPECT_FALSE(canCropImageToShape(openOutline.list));
    }
    {
        CutSetting first;
        CutSetting second;
        Selection withGroup;
        withGroup.add(std::make_unique<BitmapShape>());
        auto group = std::make_unique<GroupShape>();
        PathShape* a = groupfix::square(0, 0, 5);
        PathShape* b = groupfix::square(10, 0, 5);
        a->cutSetting = &first;
        b->cutSetting = &second;
        group->AddChild(a, false);
        group->AddChild(b, false);
        GroupShape* raw = withGroup.add(std::move(group));
        EXPECT_FALSE(canCropImageToShape(withGroup.list)); // two cut settings
        b->cutSetting = &first;
        EXPECT_EQ(canCropImageToShape(withGroup.list), first.HasLine() || first.IsTool());
        EXPECT_TRUE(groupHasClosedShape(*raw));
    }
}
