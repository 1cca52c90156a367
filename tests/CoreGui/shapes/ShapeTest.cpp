#include "shapes/ArrayShape.h"
#include "cutsettings/CutSetting.h"
#include "shapes/GroupShape.h"
#include "CoreGui/shapes/path/PathFixtures.h"
#include "shapes/Shape.h"

#include "MessageCapture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using pathfix::polyline;
using pathfix::square;

namespace {

// Records the change protocol's calls, in order, and how often Update ran.
class RecordingPath : public PathShape
{
public:
    std::vector<std::string> calls;
    int updates = 0;
    void Update() override
    {
        ++updates;
        PathShape::Update();
    }
    void MarkDirty() override
    {
        calls.push_back("MarkDirty");
        PathShape::MarkDirty();
    }
    void OnChanged() override { calls.push_back("OnChanged"); }
    void NotifyDependents() override
    {
        calls.push_back("NotifyDependents");
        PathShape::NotifyDependents();
    }
};

std::unique_ptr<RecordingPath> recordingSquare()
{
    auto p = std::make_unique<RecordingPath>();
    const auto src = polyline(square(0, 0, 10), true);
    p->verts = src->verts;
    p->prims = src->prims;
    return p;
}

} // namespace

TEST(Shape, NewShapeStartsStaleAndBuildsBoundsOnFirstRead)
{
    const int live = Shape::liveCount();
    auto p = recordingSquare();
    EXPECT_EQ(Shape::liveCount(), live + 1);
    EXPECT_EQ(p->cacheFlags, 0xFA);
    EXPECT_EQ(p->stateFlags, 0xB0);
    EXPECT_EQ(p->Bounds(), Rect2(0, 0, 10, 10));
    EXPECT_EQ(p->updates, 1);
    EXPECT_EQ(p->cacheFlags & (Shape::BoundsStale | Shape::ControlBoundsStale), 0);
    p->ControlBounds();
    p->Bounds();
    EXPECT_EQ(p->updates, 1); // cached
    p.reset();
    EXPECT_EQ(Shape::liveCount(), live);
}

TEST(Shape, FullAndOwnerInvalidationSetTheirBitsAndCallInOrder)
{
    auto p = recordingSquare();
    p->Bounds();
    p->IsClosed();
    p->InverseTransform();
    p->cacheFlags = 0;
    p->invalidate();
    EXPECT_EQ(p->cacheFlags, 0xEA);
    EXPECT_EQ(p->calls, (std::vector<std::string>{"MarkDirty", "OnChanged", "NotifyDependents"}));
    EXPECT_TRUE(p->stateFlags & Shape::TabsStale);

    p->cacheFlags = 0;
    p->calls.clear();
    p->invalidateOwner();
    EXPECT_EQ(p->cacheFlags, 0x1A);
    EXPECT_EQ(p->calls, (std::vector<std::string>{"MarkDirty", "NotifyDependents"}));
}

TEST(Shape, TransformChangesInvalidateAndTranslateMovesCachedBounds)
{
    auto p = recordingSquare();
    p->Bounds();
    p->SetTransform(XForm(Point2(5, 0)));
    EXPECT_EQ(p->cacheFlags & 0xEA, 0xEA);
    EXPECT_EQ(p->Bounds(), Rect2(5, 0, 10, 10));
    EXPECT_EQ(p->InverseTransform().dx, -5.0f);

    p->calls.clear();
    p->Translate(Point2(1, 2));
    EXPECT_EQ(p->bounds, Rect2(6, 2, 10, 10)); // moved at once
    // A move changes nothing local: the rectangles are moved, not built again.
    EXPECT_FALSE(p->cacheFlags & (Shape::BoundsStale | Shape::ControlBoundsStale));
    EXPECT_EQ(p->calls, (std::vector<std::string>{"MarkDirty", "NotifyDependents"}));
    EXPECT_TRUE(p->cacheFlags & Shape::InverseStale);
    EXPECT_EQ(p->InverseTransform().dy, -2.0f);
    const int before = p->updates;
    EXPECT_EQ(p->ControlBounds(), Rect2(6, 2, 10, 10));
    EXPECT_EQ(p->Bounds(), Rect2(6, 2, 10, 10));
    EXPECT_EQ(p->updates, before);
}

TEST(Shape, WorldTransformComposesParents)
{
    GroupShape outer;
    auto* inner = new GroupShape;
    outer.AddChild(inner, false);
    auto* leaf = polyline(square(0, 0, 1), true).release();
    inner->AddChild(leaf, false);
    outer.transform = XForm(2.0f);
    inner->transform = XForm(Point2(10, 0));
    leaf->transform = XForm(Point2(0, 1));
    // Own first: (0,1) then +10 x, then scaled by 2.
    EXPECT_EQ(leaf->GetWorldTransform().map(Point2(0, 0)), Point2(20, 2));
    EXPECT_EQ(leaf->Bounds(), Rect2(20, 2, 2, 2));
    Point2 on;
    ASSERT_TRUE(leaf->PointOnPrimitive(0, 0.5f, on));
    EXPECT_EQ(on, Point2(21, 2));
    EXPECT_FALSE(leaf->PointOnPrimitive(4, 0.5f, on));
    EXPECT_FALSE(leaf->PointOnPrimitive(0, 1.5f, on));
}

TEST(Shape, DependentsAreNotifiedOnce)
{
    auto source = polyline(square(0, 0, 1), true);
    auto array = std::make_unique<ArrayShape>();
    source->arrayUser = array.get();
    array->cacheFlags = 0;
    source->invalidate();
    EXPECT_EQ(array->cacheFlags & 0xEA, 0xEA); // the array is fully invalidated

    auto owner = recordingSquare();
    auto textPath = polyline(square(0, 0, 1), true);
    textPath->attachedOwner = owner.get();
    textPath->stateFlags |= Shape::Attached;
    owner->cacheFlags = 0;
    textPath->invalidate();
    EXPECT_EQ(owner->cacheFlags & 0xFA, 0xFA); // owner and full invalidation
    EXPECT_EQ(owner->calls, (std::vector<std::string>{"MarkDirty", "NotifyDependents", "MarkDirty", "OnChanged",
                                                      "NotifyDependents"}));
    // The owner's outline is already stale: no second notice.
    owner->calls.clear();
    textPath->invalidate();
    EXPECT_TRUE(owner->calls.empty());
    // Without the attached bit the link alone does nothing.
    owner->cacheFlags = 0;
    textPath->stateFlags &= quint8(~Shape::Attached);
    textPath->invalidate();
    EXPECT_TRUE(owner->calls.empty());
}

TEST(Shape, UseCountsOverNestedGroups)
{
    MessageCapture capture;
    CutSetting red, blue;
    red.priority = 4;
    GroupShape top;
    auto* nested = new GroupShape;
    top.AddChild(polyline(square(0, 0, 1), true).release(), false);
    top.AddChild(nested, false);
    nested->AddChild(polyline(square(0, 0, 1), true).release(), false);
    nested->AddChild(polyline(square(0, 0, 1), true).release(), false);
    auto* noLayer = polyline(square(0, 0, 1), true).release(); // a shape without a layer counts nothing
    nested->AddChild(noLayer, false);
    int i = 0;
    for (MinNode* n = nested->children.head; n != noLayer; n = n->next)
        static_cast<Shape*>(n)->cutSetting = (i++ == 0) ? &red : &blue;
    static_cast<Shape*>(top.children.head)->cutSetting = &red;
    // Groups themselves are never counted, even with a layer.
    top.cutSetting = &blue;
    nested->cutSetting = &blue;

    top.AddCutRef(+1);
    EXPECT_EQ(red.useCount, 2);
    EXPECT_EQ(red.layer->useCount, 2);
    EXPECT_EQ(blue.useCount, 1);
    EXPECT_EQ(top.PrimitiveCount(), 16); // four squares

    top.AddCutRef(0);
    EXPECT_EQ(red.priority, 4); // a delta of 0 never touches the priority

    top.AddCutRef(-1);
    EXPECT_EQ(red.useCount, 0);
    EXPECT_EQ(red.priority, -1); // no shape uses the layer
    EXPECT_EQ(blue.layer->useCount, 0);
    EXPECT_TRUE(capture.messages().isEmpty());

    // Removed twice: counts go negative and both messages appear.
    top.AddCutRef(-1);
    EXPECT_EQ(red.useCount, -2);
    EXPECT_EQ(red.layer->useCount, -2);
    EXPECT_TRUE(capture.messages().contains("Cut RefCount < 0"));
    EXPECT_TRUE(capture.messages().contains("Layer RefCount < 0"));
}

TEST(Shape, CopyBaseTakesSharedStateOnly)
{
    CutSetting layer;
    auto src = polyline(square(0, 0, 1), true);
    src->cutSetting = &layer;
    src->stateFlags = Shape::Selected | Shape::Locked | Shape::TabsAManual | Shape::TabsBActive;
    src->tabsA = {{1, 2}};
    src->cutOrder = 3;
    src->powerScale = 0.5f;
    src->countFlags = Shape::OutputCopy;
    src->importColorSlot = 3;
    GroupShape group;
    auto* child = polyline(square(0, 0, 1), true).release();
    group.AddChild(child, false);

    auto copy = polyline({}, false);
    copy->CopyBase(*src);
    EXPECT_EQ(copy->stateFlags & (Shape::Selected | Shape::TabsBActive), 0);
    EXPECT_TRUE(copy->stateFlags & Shape::Locked);
    EXPECT_TRUE(copy->stateFlags & Shape::TabsAManual);
    EXPECT_TRUE(copy->stateFlags & Shape::TabsBManual); // from set A's bit
    EXPECT_EQ(copy->tabsA, src->tabsA);
    EXPECT_EQ(copy->cutSetting, &layer);
    EXPECT_EQ(copy->cutOrder, 3);
    EXPECT_EQ(copy->powerScale, 0.5f);
    EXPECT_EQ(copy->countFlags, Shape::OutputCopy);
    EXPECT_EQ(copy->importColorSlot, 3); // a copy made during an import joins its source's colour
    EXPECT_EQ(copy->parent, nullptr);

    // The parent stays this shape's own.
    child->CopyBase(*src);
    EXPECT_EQ(child->parent, &group);
}

TEST(Shape, LayerFlagsAndNames)
{
    CutSetting layer;
    auto p = polyline(square(0, 0, 1), true);
    EXPECT_FALSE(p->IsLayerHidden());
    EXPECT_FALSE(p->IsLayerOutput());
    EXPECT_EQ(p->LayerRecord(), nullptr);
    p->cutSetting = &layer;
    layer.hide = true;
    EXPECT_TRUE(p->IsLayerHidden());
    EXPECT_TRUE(p->IsLayerOutput());
    EXPECT_EQ(p->LayerRecord(), layer.layer);

    p->MarkDirty();
    EXPECT_TRUE(layer.changed);
    p->ClearDirty();
    EXPECT_FALSE(layer.changed);
    EXPECT_FALSE(p->stateFlags & Shape::TabsStale);

    EXPECT_EQ(p->TypeName(), "Path");
    EXPECT_EQ(Shape::TypeName(ShapeKind::VirtualArray), "VirtualArray");
    EXPECT_EQ(Shape::TypeName(ShapeKind(12)), "");
    EXPECT_TRUE(p->IsBasicKind());
    EXPECT_FALSE(GroupShape().IsBasicKind());
}
