#include "ShapesWindowFixture.h"

#include "AppStartupRecord.h"
#include "device/UserDevice.h"
#include "device/WorkspaceExtents.h"
#include "laser/gcode/Protocol_GRBL.h"
#include "shapes/GroupShape.h"

#include <QScopeGuard>

#include <gtest/gtest.h>

#include <cmath>

namespace {

using MainWindowShapeCleanup = ShapesWindowFixture;

// The total length of a shape's outline (all its leaves), in mm.
float outlineLength(Shape* shape)
{
    if (auto* group = dynamic_cast<GroupShape*>(shape)) {
        float length = 0.0f;
        for (MinNode* node = group->children.head; node; node = node->next)
            length += outlineLength(static_cast<Shape*>(node));
        return length;
    }
    PathShape* path = shape->GetPath();
    if (!path)
        return 0.0f;
    const XForm world = shape->GetWorldTransform();
    float length = 0.0f;
    for (const PathPrim& prim : path->prims) {
        const Point2 a = world.map(path->verts.at(prim.p0).pos());
        const Point2 b = world.map(path->verts.at(prim.p1).pos());
        length += std::hypot(b.x - a.x, b.y - a.y);
    }
    return length;
}

TEST_F(MainWindowShapeCleanup, AutoGroupGroupsOverlappingShapesAndLeavesLoneOnesAndLockedOnes)
{
    RectShape* outer = addRect(0, 0, 20, 20);
    RectShape* inner = addRect(5, 5, 5, 5);          // inside outer
    RectShape* touching = addRect(20, 0, 10, 10);    // shares only an edge with outer
    RectShape* pairA = addRect(50, 0, 10, 10);
    RectShape* pairB = addRect(55, 5, 10, 10);       // overlaps pairA
    RectShape* locked = addRect(2, 2, 3, 3);         // inside outer, but locked
    locked->stateFlags |= Shape::Locked;
    select({outer, inner, touching, pairA, pairB, locked});
    const DocumentSnapshot before = snapshot();
    const int steps = undoSteps();

    form().actionAuto_Group->trigger();
    EXPECT_EQ(undoSteps(), steps + 1);
    EXPECT_EQ(undoHistory().undoText(), QStringLiteral("Auto-Group"));
    QList<QList<Shape*>> groups;
    QList<Shape*> loose;
    for (Shape* shape : shapes()) {
        if (auto* group = dynamic_cast<GroupShape*>(shape)) {
            QList<Shape*> members;
            for (MinNode* node = group->children.head; node; node = node->next)
                members.append(static_cast<Shape*>(node));
            groups.append(members);
        } else {
            loose.append(shape);
        }
    }
    ASSERT_EQ(groups.size(), 2);
    EXPECT_TRUE(groups.contains(QList<Shape*>({outer, inner})));
    EXPECT_TRUE(groups.contains(QList<Shape*>({pairA, pairB})));
    EXPECT_EQ(loose.size(), 2);
    EXPECT_TRUE(loose.contains(touching));
    EXPECT_TRUE(loose.contains(locked));
    EXPECT_EQ(window->selection().list.size(), 2) << "the new groups are selected";

    // Undoing a grouping selects its members; the document itself is as before.
    undoHistory().undo();
    select({outer, inner, touching, pairA, pairB, locked});
    EXPECT_EQ(snapshot(), before);

    // Nothing overlaps: nothing recorded.
    select({touching});
    form().actionAuto_Group->trigger();
    EXPECT_EQ(undoSteps(), steps);
}

TEST_F(MainWindowShapeCleanup, DeleteOverlappingLinesRemovesTheRepeatedCopyOnly)
{
    // Two squares sharing their middle edge, a line drawn twice, and a line
    // apart that must come through untouched.
    RectShape* left = addRect(0, 0, 10, 10);
    RectShape* right = addRect(10, 0, 10, 10);
    PathShape* line = addLine({0, 30}, {20, 30});
    PathShape* again = addLine({20, 30}, {0, 30});
    PathShape* apart = addLine({0, 50}, {5, 55});
    select({});
    const float lengthBefore = outlineLength(left) + outlineLength(right) + outlineLength(line) +
                               outlineLength(again) + outlineLength(apart);
    const DocumentSnapshot before = snapshot();
    const int steps = undoSteps();

    form().actionDelete_Overlapping_Lines->trigger();
    EXPECT_EQ(undoSteps(), steps + 1);
    float lengthAfter = 0.0f;
    for (Shape* shape : shapes())
        lengthAfter += outlineLength(shape);
    // The shared edge (10 mm) and the repeated line (20 mm) are cut once.
    EXPECT_NEAR(lengthAfter, lengthBefore - 30.0f, 0.01f);
    EXPECT_TRUE(shapes().contains(left)) << "the first of a pair keeps its lines";
    EXPECT_TRUE(shapes().contains(line));
    EXPECT_TRUE(shapes().contains(apart)) << "an untouched shape is not replaced";
    EXPECT_FALSE(shapes().contains(again)) << "a shape with nothing left is deleted";
    for (Shape* shape : shapes())
        EXPECT_EQ(shape->cutSetting, layerSettingAt(0, false)) << "the layer is kept";

    undoHistory().undo();
    EXPECT_EQ(snapshot(), before);

    // Nothing overlaps any more after a second look at the trimmed drawing.
    undoHistory().redo();
    form().actionDelete_Overlapping_Lines->trigger();
    EXPECT_EQ(undoSteps(), steps + 1);
}

TEST_F(MainWindowShapeCleanup, ConvertToCutReplacesTheSelectionByTheLaserPaths)
{
    RectShape* rect = addRect(0, 0, 10, 10);
    PathShape* line = addLine({20, 0}, {30, 0});
    select({rect, line});
    const DocumentSnapshot before = snapshot();
    const int steps = undoSteps();

    // Without a machine there are no cut paths to make.
    form().actionConvert_to_cut->trigger();
    EXPECT_EQ(undoSteps(), steps);

    // A GRBL machine chosen but not connected: building needs no link.
    UserDevice record;
    record.Width = 400.0f;
    record.Height = 300.0f;
    Protocol_GRBL driver;
    driver.ApplySettings(&record);
    setCurrentProtocol(&driver);
    appStartupRecord().device = &record;
    workspaceExtents().setActiveAreaSize(Point2(record.Width, record.Height));
    const auto release = qScopeGuard([] {
        setCurrentProtocol(nullptr);
        appStartupRecord().device = nullptr;
    });
    form().actionConvert_to_cut->trigger();
    ASSERT_EQ(undoSteps(), steps + 1);
    ASSERT_EQ(shapes().size(), 1);
    auto* result = dynamic_cast<GroupShape*>(shapes().first());
    ASSERT_NE(result, nullptr);
    int paths = 0;
    for (MinNode* node = result->children.head; node; node = node->next) {
        auto* child = static_cast<Shape*>(node);
        EXPECT_EQ(child->GetType(), ShapeKind::Path);
        EXPECT_EQ(child->cutSetting, layerSettingAt(0, false)) << "back on the document's layer";
        EXPECT_FALSE(child->countFlags & Shape::OutputCopy);
        ++paths;
    }
    EXPECT_EQ(paths, 2);
    EXPECT_NEAR(outlineLength(result), 40.0f + 10.0f, 0.01f);
    const Rect2 bounds = result->Bounds();
    EXPECT_NEAR(bounds.x, 0.0f, 0.01f);
    EXPECT_NEAR(bounds.w, 30.0f, 0.01f);

    undoHistory().undo();
    EXPECT_EQ(snapshot(), before);
}

} // namespace
