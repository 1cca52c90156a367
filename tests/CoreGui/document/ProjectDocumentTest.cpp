#include "shapes/BarCodeShape.h"
#include "cutsettings/CutSetting.h"
#include "shapes/GroupShape.h"
#include "shapes/path/PathShape.h"
#include "document/ProjectDocument.h"
#include "geometry/Rect2.h"
#include "shapes/text/TextShape.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// A closed square path on a layer.
PathShape* square(float x, float y, float size, CutSetting* layer)
{
    auto* path = new PathShape;
    const Point2 corners[] = {{x, y}, {x + size, y}, {x + size, y + size}, {x, y + size}};
    for (const Point2& p : corners)
        path->verts.append(PathVert(p));
    for (int i = 0; i < 4; ++i)
        path->prims.append(PathPrim(PathPrim::Line, i, (i + 1) % 4));
    path->cutSetting = layer;
    return path;
}

Shape* makeGroup(std::initializer_list<Shape*> members)
{
    auto* group = new GroupShape;
    for (Shape* m : members)
        group->AddChild(m, false);
    return group;
}

const MinList& childList(Shape* group)
{
    return static_cast<GroupShape*>(group)->children;
}

struct Layer {
    LayerRecord record;
    CutSetting setting;
    explicit Layer(int index)
    {
        record.index = index;
        setting.setLayer(&record);
    }
};

struct ProjectDocumentTest : ::testing::Test {
    Layer red{1}, blue{2};
    ProjectDocument doc;
};

} // namespace

TEST_F(ProjectDocumentTest, AddAndRemoveKeepUseCountsOfEveryMember)
{
    auto* path = square(0, 0, 10, &red.setting);
    auto* group = makeGroup({square(20, 0, 5, &red.setting),
                                makeGroup({square(30, 0, 5, &blue.setting), square(40, 0, 5, &red.setting)})});
    red.setting.changed = false;
    doc.AddShape(path, true);
    doc.AddShape(group, true);
    EXPECT_EQ(red.setting.useCount, 3);
    EXPECT_EQ(red.record.useCount, 3);
    EXPECT_EQ(blue.setting.useCount, 1);
    EXPECT_TRUE(doc.modified);
    EXPECT_TRUE(red.setting.changed);

    EXPECT_EQ(doc.RemoveShape(group, true), nullptr); // a group has no layer of its own
    EXPECT_EQ(red.setting.useCount, 1);
    EXPECT_EQ(blue.setting.useCount, 0);
    EXPECT_EQ(blue.setting.priority, -1); // unused now
    EXPECT_EQ(doc.RemoveShape(path, false), &red.setting);
    EXPECT_EQ(red.setting.useCount, 1); // references kept for the caller
    EXPECT_EQ(doc.shapes.count, 0u);

    doc.AddShape(path, false);
    EXPECT_EQ(red.setting.useCount, 1);
    delete group;
}

TEST_F(ProjectDocumentTest, InsertPlacesShapesAndRefusesWhatWouldCorruptTheList)
{
    auto* a = square(0, 0, 1, &red.setting);
    auto* b = square(0, 0, 1, &red.setting);
    auto* c = square(0, 0, 1, &red.setting);
    doc.AddShape(a, false);
    doc.InsertShape(b, false, nullptr); // at the head
    doc.InsertShape(c, false, b);
    EXPECT_EQ(doc.shapes.head, b);
    EXPECT_EQ(b->next, c);
    EXPECT_EQ(doc.LastShape(), a);

    doc.AddShape(c, false); // already in the list
    ProjectDocument other;
    auto* stranger = square(0, 0, 1, &red.setting);
    other.AddShape(stranger, false);
    std::unique_ptr<PathShape> refused(square(0, 0, 1, nullptr));
    doc.InsertShape(refused.get(), false, stranger); // position in another document
    EXPECT_EQ(doc.RemoveShape(stranger, false), nullptr);
    EXPECT_EQ(doc.shapes.count, 3u);
    EXPECT_EQ(other.shapes.count, 1u);
}

TEST_F(ProjectDocumentTest, CountsAndListsShapesDepthFirst)
{
    auto* inner = square(0, 0, 1, &red.setting);
    auto* nested = makeGroup({inner});
    auto* first = square(0, 0, 1, &red.setting);
    auto* group = makeGroup({first, nested});
    auto* last = square(0, 0, 1, &blue.setting);
    doc.AddShape(group, false);
    doc.AddShape(last, false);

    EXPECT_EQ(doc.ShapeCount(), 5);
    EXPECT_EQ(doc.AllShapes(true), (QList<Shape*>{group, first, nested, inner, last}));
    EXPECT_EQ(doc.AllShapes(false), (QList<Shape*>{first, inner, last}));
    EXPECT_TRUE(doc.ContainsShape(group));
    EXPECT_FALSE(doc.ContainsShape(first)); // not top level
    EXPECT_FALSE(doc.ContainsShape(nullptr));
    EXPECT_EQ(doc.ShapesOnLayer(&red.record), (QList<Shape*>{first, inner}));
}

TEST_F(ProjectDocumentTest, PristineOnlyWithoutShapesChangesAndFileName)
{
    EXPECT_TRUE(doc.IsPristine());
    doc.fileName = "/tmp/a.qvpj";
    EXPECT_FALSE(doc.IsPristine());

    ProjectDocument changed;
    changed.modified = true;
    EXPECT_FALSE(changed.IsPristine());

    ProjectDocument drawn;
    drawn.AddShape(square(0, 0, 1, nullptr), false);
    drawn.modified = false;
    EXPECT_FALSE(drawn.IsPristine());
}

TEST_F(ProjectDocumentTest, LayerDeletionTakesWholeGroupsOnlyWhenAllTheirOutlinesAreOnTheLayer)
{
    auto* mixedRed = square(0, 0, 1, &red.setting);
    auto* mixedBlue = square(0, 0, 1, &blue.setting);
    auto* mixed = makeGroup({mixedRed, mixedBlue});
    auto* allRedInner = makeGroup({square(0, 0, 1, &red.setting)});
    auto* allRed = makeGroup({square(0, 0, 1, &red.setting), allRedInner});
    auto* holder = makeGroup({allRed, square(0, 0, 1, &blue.setting)});
    auto* loose = square(0, 0, 1, &red.setting);
    auto* empty = makeGroup({});
    for (Shape* s : std::initializer_list<Shape*>{mixed, holder, loose, empty})
        doc.AddShape(s, false);

    QList<Shape*> inGroups;
    EXPECT_EQ(doc.ShapesForLayerDeletion(&red.record, &inGroups), (QList<Shape*>{mixedRed, allRed, loose}));
    EXPECT_EQ(inGroups, (QList<Shape*>{mixedRed, allRed}));
    EXPECT_EQ(doc.ShapesForCutSetting(&blue.setting), (QList<Shape*>{mixedBlue, static_cast<Shape*>(childList(holder).tail)}));
    EXPECT_TRUE(ProjectDocument().ShapesForLayerDeletion(&red.record).isEmpty());
}

TEST_F(ProjectDocumentTest, RegionQueriesLookAtTopLevelShapesAndSkipHiddenLayers)
{
    blue.setting.hide = true;
    auto* left = square(0, 0, 10, &red.setting);
    auto* right = square(20, 0, 10, &red.setting);
    auto* hidden = square(40, 0, 10, &blue.setting);
    for (Shape* s : {left, right, hidden})
        doc.AddShape(s, false);

    struct Case {
        const char* what;
        Rect2 rect;
        bool includeHidden;
        QList<Shape*> inside, touching, either;
    };
    const Case cases[] = {
        {"edges inclusive", Rect2(0, 0, 10, 10), false, {left}, {left}, {left}},
        {"across the right square", Rect2(-1, -1, 25, 12), false, {left}, {left, right}, {left, right}},
        {"hidden skipped", Rect2(-1, -1, 100, 12), false, {left, right}, {left, right}, {left, right}},
        {"hidden included", Rect2(35, -1, 10, 12), true, {}, {hidden}, {hidden}},
        {"inside a square touches nothing", Rect2(2, 2, 3, 3), false, {}, {}, {}},
    };
    for (const Case& c : cases) {
        QList<Shape*> inside, touching, either;
        EXPECT_EQ(doc.ShapesInsideRect(c.rect, inside, c.includeHidden), !c.inside.isEmpty()) << c.what;
        EXPECT_EQ(inside, c.inside) << c.what;
        doc.ShapesTouchingRect(c.rect, touching, c.includeHidden);
        EXPECT_EQ(touching, c.touching) << c.what;
        doc.ShapesInOrTouchingRect(c.rect, either, c.includeHidden);
        EXPECT_EQ(either, c.either) << c.what;
    }
}

TEST_F(ProjectDocumentTest, PointQueryFindsTopmostFirst)
{
    auto* below = square(0, 0, 10, &red.setting);
    auto* above = square(5, 0, 10, &red.setting);
    doc.AddShape(below, false);
    doc.AddShape(above, false);

    QList<Shape*> hits;
    EXPECT_TRUE(doc.ShapesAtPoint(Point2(5, 0), 0.5f, hits, false, true));
    EXPECT_EQ(hits, QList<Shape*>{above});
    hits.clear();
    EXPECT_TRUE(doc.ShapesAtPoint(Point2(5, 0), 0.5f, hits, false, false));
    EXPECT_EQ(hits, (QList<Shape*>{above, below}));
    hits.clear();
    EXPECT_FALSE(doc.ShapesAtPoint(Point2(50, 50), 0.5f, hits, false, false));
}

TEST_F(ProjectDocumentTest, LinksAreHeldBothWaysAndDroppedTogether)
{
    auto* text = square(0, 0, 1, nullptr);
    auto* path = square(0, 0, 1, nullptr);
    auto* group = makeGroup({path});
    doc.AddShape(text, false);
    doc.AddShape(group, false);
    text->stateFlags |= Shape::HasAttachment;
    path->stateFlags |= Shape::Attached;
    doc.linkReplacedShapes(text, path);
    EXPECT_EQ(doc.LinkedShape(path), text);
    EXPECT_EQ(doc.LinkedShape(text), path);

    doc.UnlinkShapeTree(group); // reaches the attached path inside the group
    EXPECT_TRUE(doc.linkMap.isEmpty());
    doc.UnlinkShape(text); // nothing left: no effect
    EXPECT_EQ(doc.LinkedShape(text), nullptr);
}

TEST_F(ProjectDocumentTest, ShapeIdsAreDenseOverLinkedShapesInDepthFirstOrder)
{
    auto* plain = square(0, 0, 1, nullptr);
    auto* owner = square(0, 0, 1, nullptr);
    auto* attached = square(0, 0, 1, nullptr);
    owner->stateFlags |= Shape::HasAttachment;
    attached->stateFlags |= Shape::Attached;
    doc.AddShape(plain, false);
    doc.AddShape(makeGroup({square(0, 0, 1, nullptr), attached}), false);
    doc.AddShape(owner, false);
    doc.shapesById.insert(7, plain);
    doc.SetUsedShapeId(owner, 7);

    doc.AssignShapeIds();
    EXPECT_EQ(doc.shapeIds, (QMap<Shape*, qint32>{{attached, 0}, {owner, 1}}));
    EXPECT_TRUE(doc.shapesById.isEmpty());
    EXPECT_TRUE(doc.usedShapeIds.isEmpty());
}

TEST_F(ProjectDocumentTest, SharingPoolsEqualGeometryAndOffEmptiesThePools)
{
    auto* a = square(0, 0, 10, nullptr);
    auto* b = square(0, 0, 10, nullptr);
    doc.AddShape(a, false);
    doc.AddShape(makeGroup({b}), false);
    doc.RegisterPathGeometry(a); // sharing off: nothing
    EXPECT_EQ(doc.primPool.entryCount() + doc.vertPool.entryCount(), 0);

    doc.setGeometrySharing(true);
    EXPECT_TRUE(a->verts.sharesItemsWith(b->verts));
    EXPECT_TRUE(a->prims.sharesItemsWith(b->prims));
    EXPECT_TRUE(doc.vertPool.IsShared(a->verts.contentKey()));

    doc.setGeometrySharing(false);
    EXPECT_EQ(doc.primPool.entryCount() + doc.vertPool.entryCount(), 0);
    EXPECT_FALSE(doc.sharingEnabled);
}

TEST_F(ProjectDocumentTest, SharingTakesTheBackupOutlineOfATextWithoutItsFont)
{
    auto* path = square(0, 0, 10, nullptr);
    auto* missingFont = new TextShape;
    missingFont->backupPath.reset(square(0, 0, 10, nullptr));
    missingFont->useBackupPath = true;
    auto* fontFound = new TextShape; // keeps its backup outline only for writing
    fontFound->backupPath.reset(square(0, 0, 10, nullptr));
    doc.AddShape(path, false);
    doc.AddShape(makeGroup({missingFont}), false);
    doc.AddShape(fontFound, false);

    doc.setGeometrySharing(true);
    EXPECT_TRUE(missingFont->backupPath->verts.sharesItemsWith(path->verts));
    EXPECT_TRUE(missingFont->backupPath->prims.sharesItemsWith(path->prims));
    EXPECT_FALSE(fontFound->backupPath->verts.sharesItemsWith(path->verts));
}

TEST(ProjectDocument, DestructionDeletesEveryShape)
{
    const int before = Shape::liveCount();
    {
        ProjectDocument doc;
        doc.AddShape(makeGroup({square(0, 0, 1, nullptr)}), false);
        doc.AddShape(square(0, 0, 1, nullptr), false);
        EXPECT_EQ(Shape::liveCount(), before + 3);
    }
    EXPECT_EQ(Shape::liveCount(), before);
}

namespace {

// A layer with a fill (scan) at a cut priority.
struct FillLayer : Layer {
    FillLayer(int index, int priority, int type = CutType_Scan) : Layer(index)
    {
        setting.priority = priority;
        setting.subLayers[0].type = type;
    }
};

} // namespace

TEST_F(ProjectDocumentTest, TopFilledShapeIsTheHighestPriorityFillUnderThePoint)
{
    FillLayer low{3, 1}, high{4, 3}, line{5, 7, CutType_Cut}, hidden{6, 9};
    hidden.setting.hide = true;
    Shape* sheet = square(0, 0, 100, &low.setting);
    Shape* badge = square(10, 10, 10, &high.setting);
    Shape* outlineOnly = square(10, 10, 10, &line.setting);
    Shape* ghost = square(10, 10, 10, &hidden.setting);
    Shape* twin = square(50, 50, 10, &high.setting);
    Shape* laterTwin = square(50, 50, 10, &high.setting);
    Shape* grouped = makeGroup({square(80, 80, 10, &low.setting), square(85, 85, 10, &high.setting)});
    auto* open = square(30, 30, 10, &hidden.setting);
    open->prims.edit().removeLast(); // an open outline encloses nothing
    for (Shape* s : {sheet, badge, outlineOnly, ghost, twin, laterTwin, grouped, static_cast<Shape*>(open)})
        doc.AddShape(s, false);
    EXPECT_EQ(doc.FirstShape(), sheet);

    struct Case {
        Point2 point;
        qint32 startPriority;
        bool includeHidden;
        Shape* expected;
        qint32 priority;
    };
    const Case cases[] = {
        {{15, 15}, -1, false, badge, 3},   // the line layer's higher priority has no fill
        {{15, 15}, -1, true, ghost, 9},    // hidden layers count when asked
        {{15, 15}, 3, false, nullptr, 3},  // only priorities above the one given
        {{40, 40}, -1, false, sheet, 1},
        {{35, 35}, -1, true, sheet, 1},    // inside the open outline's box
        {{55, 55}, -1, false, twin, 3},    // a tie keeps the earlier shape
        {{87, 87}, -1, false, grouped, 3}, // a member makes its group the result
        {{150, 150}, -1, true, nullptr, -1},
    };
    for (const Case& c : cases) {
        qint32 priority = c.startPriority;
        EXPECT_EQ(doc.TopFilledShapeAt(c.point, priority, c.includeHidden), c.expected)
            << c.point.x << "," << c.point.y << " from " << c.startPriority;
        EXPECT_EQ(priority, c.priority) << c.point.x << "," << c.point.y;
    }
}

TEST_F(ProjectDocumentTest, VariableTextsAndBarcodesOnOutputLayers)
{
    auto* plain = new TextShape;
    plain->cutSetting = &red.setting;
    auto* serial = new TextShape;
    serial->evalMode = 1;
    auto* code = new BarCodeShape;
    code->textEval = 2;
    code->cutSetting = &blue.setting;
    doc.AddShape(plain, false);
    doc.AddShape(makeGroup({serial}), false);
    EXPECT_FALSE(doc.HasActiveVariableShapes()); // the variable text has no layer
    serial->cutSetting = &red.setting;
    red.setting.doOutput = false;
    EXPECT_FALSE(doc.HasActiveVariableShapes());
    doc.AddShape(code, false);
    EXPECT_TRUE(doc.HasActiveVariableShapes());
    blue.setting.doOutput = false;
    red.setting.doOutput = true;
    EXPECT_TRUE(doc.HasActiveVariableShapes());

    for (Shape* s : {static_cast<Shape*>(plain), static_cast<Shape*>(serial), static_cast<Shape*>(code)})
        s->cacheFlags = 0;
    doc.UpdateVariableShapes();
    EXPECT_EQ(plain->cacheFlags, 0);
    EXPECT_TRUE(serial->cacheFlags & Shape::OutlineStale);
    EXPECT_TRUE(serial->cacheFlags & Shape::BoundsStale);
    EXPECT_TRUE(code->cacheFlags & Shape::OutlineStale);
}
