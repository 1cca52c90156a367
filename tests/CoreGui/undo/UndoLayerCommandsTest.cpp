#include "CoreGui/undo/UndoFixture.h"

#include "shapes/BitmapShape.h"
#include "undo/UndoChangeCutIndex.h"
#include "undo/UndoChangeCutPriority.h"
#include "undo/UndoEditMaterialHeight.h"
#include "undo/UndoPaletteLayer.h"
#include "undo/UndoReplaceCutSetting.h"

namespace {

class UndoLayerCommandsTest : public UndoFixture
{
protected:
    void TearDown() override
    {
        setUndoPaletteLayerSetter({});
        UndoFixture::TearDown();
    }
    static CutSetting* vec(int i) { return layerSettingAt(i, false); }
    static CutSetting* img(int i) { return layerSettingAt(i, true); }
};

TEST_F(UndoLayerCommandsTest, CutIndexGivesEveryLeafItsOwnLayerBack)
{
    QList<int> palette;
    setUndoPaletteLayerSetter([&](int index) { palette.append(index); });
    PathShape* a = path(1, 2);
    PathShape* b = path(2, 3);
    PathShape* lockedChild = path(3, 4);
    lockedChild->stateFlags |= Shape::Locked;
    GroupShape* g = group(4, {a, b, lockedChild});
    PathShape* inLocked = path(5, 2);
    GroupShape* lockedGroup = group(6, {inLocked});
    lockedGroup->stateFlags |= Shape::Locked;
    auto* image = tagged(new BitmapShape, 7, -1);
    image->cutSetting = img(2);
    doc().AddShape(image, true);

    undoHistory().push(new UndoChangeCutIndex(2, 5, {g, lockedGroup, image}, false));
    EXPECT_EQ(a->cutSetting, vec(5));
    EXPECT_EQ(b->cutSetting, vec(5));
    EXPECT_EQ(lockedChild->cutSetting, vec(5)) << "the lock is looked at only in the list";
    EXPECT_EQ(inLocked->cutSetting, vec(2)) << "a locked group is skipped whole";
    EXPECT_EQ(image->cutSetting, img(5)) << "an image takes the image setting";
    EXPECT_EQ(vec(5)->useCount, 3);
    EXPECT_EQ(img(5)->useCount, 1);

    undoHistory().undo();
    EXPECT_EQ(a->cutSetting, vec(2));
    EXPECT_EQ(b->cutSetting, vec(3));
    EXPECT_EQ(lockedChild->cutSetting, vec(4));
    EXPECT_EQ(image->cutSetting, img(2));
    EXPECT_EQ(vec(5)->useCount, 0);
    EXPECT_EQ(vec(2)->useCount, 2);
    EXPECT_EQ(palette, (QList<int>{5, 2}));
}

TEST_F(UndoLayerCommandsTest, CutIndexKeepsBitmapsWhenAsked)
{
    auto* image = tagged(new BitmapShape, 1, -1);
    image->cutSetting = img(1);
    doc().AddShape(image, true);
    PathShape* p = path(2, 3);
    PathShape* after = path(3, 3);
    auto* g = group(4, {image, p});
    undoHistory().push(new UndoChangeCutIndex(1, 6, {g, after}, true));
    EXPECT_EQ(image->cutSetting, img(1));
    EXPECT_EQ(p->cutSetting, vec(6));
    EXPECT_EQ(after->cutSetting, vec(6));
    undoHistory().undo();
    // The kept image still took a slot, so the path after it gets its own layer.
    EXPECT_EQ(p->cutSetting, vec(3));
    EXPECT_EQ(after->cutSetting, vec(3));
}

TEST_F(UndoLayerCommandsTest, CutIndexAnnouncesToolLayerChanges)
{
    PathShape* p = path(1, 3);
    const struct {
        int target;
        QList<int> events;
    } rows[] = {
        {30, {LE_LayerSelectionChanged, LE_SelectionChanged, LE_ShapesAddedRemoved, LE_LayerListChanged}},
        {4, {LE_LayerSelectionChanged, LE_ShapesAddedRemoved, LE_LayerListChanged}},
    };
    for (const auto& row : rows) {
        events.clear();
        UndoChangeCutIndex command(3, row.target, {p}, false);
        EXPECT_EQ(events.codes(), row.events) << row.target;
        command.undo();
    }
    events.clear();
    UndoChangeCutIndex empty(3, 4, {}, false);
    EXPECT_EQ(events.codes(), QList<int>{LE_LayerSelectionChanged});
}

TEST_F(UndoLayerCommandsTest, PriorityShiftsTheLayersBetween)
{
    // A, B, C on the vector table, D on the image table: one order.
    const QList<CutSetting*> layers{vec(0), vec(1), vec(2), img(3)};
    const auto priorities = [&] {
        QList<int> out;
        for (CutSetting* c : layers)
            out << c->priority;
        return out;
    };
    const struct {
        int layer;
        int to;
        QList<int> expected;
    } rows[] = {
        {1, 3, {0, 3, 1, 2}},
        {3, 0, {1, 2, 3, 0}},
        {2, 2, {0, 1, 2, 3}},
    };
    for (const auto& row : rows) {
        for (int i = 0; i < 4; ++i)
            layers[i]->priority = i;
        vec(9)->priority = -1;
        events.clear();
        UndoChangeCutPriority command(layers[row.layer], row.to);
        EXPECT_EQ(priorities(), row.expected) << row.layer << " to " << row.to;
        EXPECT_EQ(events.codes(), (QList<int>{LE_ShapesAddedRemoved, LE_LayerListChanged}));
        command.undo();
        EXPECT_EQ(priorities(), (QList<int>{0, 1, 2, 3}));
        EXPECT_EQ(vec(9)->priority, -1) << "unused layers never move";
    }
}

TEST_F(UndoLayerCommandsTest, PriorityOfAnUnusedLayerLeavesTheOrderAlone)
{
    vec(0)->priority = 0;
    vec(1)->priority = 1;
    vec(5)->priority = -1;
    UndoChangeCutPriority command(vec(5), 33);
    EXPECT_EQ(vec(0)->priority, 0);
    EXPECT_EQ(vec(1)->priority, 1);
    EXPECT_EQ(vec(5)->priority, 33);
    command.undo();
    EXPECT_EQ(vec(5)->priority, -1);
    EXPECT_EQ(vec(0)->priority, 0);
}

TEST_F(UndoLayerCommandsTest, ReplacingFieldsKeepsTheLayersIdentity)
{
    CutSetting* target = vec(4);
    target->name = QStringLiteral("Walnut");
    target->priority = 7;
    target->Params().speed = 55.0f;
    CutSetting defaults;
    defaults.name = QStringLiteral("Default");
    UndoReplaceCutSetting command(target, defaults, true);
    EXPECT_EQ(target->name, QStringLiteral("Walnut"));
    EXPECT_EQ(target->priority, 7);
    EXPECT_EQ(target->layer, layerColorAt(4));
    EXPECT_EQ(target->Params().speed, defaults.Params().speed);
    ASSERT_EQ(events.codes(), (QList<int>{LE_ShapesAddedRemoved, LE_CutSettingChanged}));
    EXPECT_EQ(events.events.last().arg, target);
    command.undo();
    EXPECT_EQ(target->Params().speed, 55.0f);
}

TEST_F(UndoLayerCommandsTest, MaterialHeightFollowsTheCurrentProject)
{
    doc().MaterialHeight = 3.0f;
    UndoEditMaterialHeight command(5.0f, 3.0f);
    EXPECT_EQ(doc().MaterialHeight, 5.0f);
    command.undo();
    EXPECT_EQ(doc().MaterialHeight, 3.0f);
    EXPECT_EQ(events.codes(), (QList<int>{LE_MaterialHeightChanged, LE_MaterialHeightChanged}));
}

} // namespace
