#include "CoreGui/undo/UndoFixture.h"

#include "layers/LayerEditApply.h"

#include "cutsettings/DifferingFields.h"
#include "undo/UndoChangeCutSetting.h"
#include "undo/UndoChangeTabs.h"
#include "undo/UndoGroup.h"
#include "undo/UndoReplaceCutSetting.h"

namespace {

// The layer editor hands back edited copies; these cases apply them the way
// the main window does after the editor is accepted.
class LayerEditApplyTest : public UndoFixture
{
protected:
    void SetUp() override
    {
        UndoFixture::SetUp();
        path(1, 2);
        path(2, 4);
        layers = {layerSettingAt(2, false), layerSettingAt(4, false)};
        for (const CutSetting* layer : layers)
            edited.append(*layer);
    }
    void TearDown() override
    {
        edited.clear(); // the copies point into the layer tables
        UndoFixture::TearDown();
    }

    // The commands of the newest undo step, oldest first.
    static QList<UndoNode*> newestCommands()
    {
        QList<UndoNode*> out;
        UndoNode* newest = undoHistory().newestUndo();
        if (auto* group = dynamic_cast<UndoGroup*>(newest)) {
            for (MinNode* n = group->children.head; n; n = n->next)
                out.prepend(static_cast<UndoNode*>(n));
        } else if (newest)
            out.append(newest);
        return out;
    }
    template <typename T>
    static int countOf(const QList<UndoNode*>& commands)
    {
        return int(std::count_if(commands.begin(), commands.end(),
                                 [](UndoNode* c) { return dynamic_cast<T*>(c) != nullptr; }));
    }
    void expectUndoRestores(const DocumentSnapshot& before, const QList<CutSetting>& originals)
    {
        undoHistory().undo();
        EXPECT_EQ(snap(), before);
        for (int i = 0; i < layers.size(); ++i)
            EXPECT_TRUE(DifferingFields(*layers[i], originals[i]).isEmpty()) << i;
        EXPECT_FALSE(undoHistory().canUndo()) << "one step";
    }

    QList<CutSetting*> layers;
    QList<CutSetting> edited;
};

TEST_F(LayerEditApplyTest, SpeedAndPassesGiveTwoFieldCommandsInOneStep)
{
    const QList<CutSetting> originals = edited;
    const DocumentSnapshot before = snap();
    edited[1].Params().speed = 42.0f;
    edited[1].Params().numPasses = 3;
    ASSERT_TRUE(applyEditedLayers(layers, edited, &doc(), {undoHistory(), {}, {}}));
    EXPECT_EQ(undoHistory().undoText(), QStringLiteral("Change cut settings"));
    const QList<UndoNode*> commands = newestCommands();
    EXPECT_EQ(commands.size(), 2);
    EXPECT_EQ(countOf<UndoChangeCutSetting>(commands), 2);
    EXPECT_EQ(layers[1]->ConstParams().speed, 42.0f);
    EXPECT_EQ(layers[1]->ConstParams().numPasses, 3);
    EXPECT_TRUE(DifferingFields(*layers[1], edited[1]).isEmpty());
    expectUndoRestores(before, originals);
}

TEST_F(LayerEditApplyTest, SevenFieldsReplaceTheWholeLayer)
{
    const QList<CutSetting> originals = edited;
    const DocumentSnapshot before = snap();
    SubLayer& p = edited[0].Params();
    p.speed = 11.0f;
    p.maxPower = 33.0f;
    p.minPower = 3.0f;
    p.numPasses = 4;
    p.kerf = 0.1f;
    p.overcut = 0.2f;
    edited[0].globalRepeat = 2;
    ASSERT_EQ(DifferingFields(*layers[0], edited[0]).size(), 7);
    ASSERT_TRUE(applyEditedLayers(layers, edited, &doc(), {undoHistory(), {}, {}}));
    const QList<UndoNode*> commands = newestCommands();
    ASSERT_EQ(commands.size(), 1);
    EXPECT_EQ(countOf<UndoReplaceCutSetting>(commands), 1);
    EXPECT_TRUE(DifferingFields(*layers[0], edited[0]).isEmpty());
    expectUndoRestores(before, originals);
}

TEST_F(LayerEditApplyTest, AFieldWithoutCommandReplacesTheLayer)
{
    const QList<CutSetting> originals = edited;
    const DocumentSnapshot before = snap();
    edited[0].Params().rampLength = 2.5f; // no field id of its own
    edited[1].Params().speed = 5.0f;
    ASSERT_TRUE(applyEditedLayers(layers, edited, &doc(), {undoHistory(), {}, {}}));
    const QList<UndoNode*> commands = newestCommands();
    EXPECT_EQ(countOf<UndoReplaceCutSetting>(commands), 1);
    EXPECT_EQ(countOf<UndoChangeCutSetting>(commands), 1);
    EXPECT_EQ(layers[0]->ConstParams().rampLength, 2.5f);
    expectUndoRestores(before, originals);
}

TEST_F(LayerEditApplyTest, IdsWithoutACommandNeedTheWholeLayer)
{
    const struct {
        QList<int> ids;
        bool whole;
    } cases[] = {
        {{CutField_Speed, CutField_NumPasses}, false},
        {{CutField_Other}, true},
        {{CutField_ManualTabs}, true},
        {{CutField_TabValues}, true},
        {{CutField_TabsEnabled}, true},
        {{CutField_Unused27}, true}, // would otherwise change outside the history
        {{99}, true},
        {{0, 2, 3, 4, 5, 6}, false},
        {{0, 2, 3, 4, 5, 6, 8}, true},
        {{CutField_ClearTabs}, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(needsWholeLayerReplacement(c.ids), c.whole) << QDebug::toString(c.ids).toStdString();
}

// The layer list hears of every changed layer: a new parameter set count
// rebuilds the whole list, any other change refreshes the layer's row.
TEST_F(LayerEditApplyTest, TheListRefreshesTheRowOrTheWholeListOfEachChangedLayer)
{
    QList<CutSetting*> rows;
    int lists = 0;
    const LayerEditTarget target{undoHistory(), [&] { ++lists; }, [&](CutSetting* layer) { rows.append(layer); }};
    edited[1].Params().speed = 42.0f;
    ASSERT_TRUE(applyEditedLayers(layers, edited, &doc(), target));
    EXPECT_EQ(rows, QList<CutSetting*>{layers[1]});
    EXPECT_EQ(lists, 0);

    rows.clear();
    edited[0].subLayers.append(edited[0].subLayers.constFirst());
    ASSERT_TRUE(applyEditedLayers(layers, edited, &doc(), target));
    EXPECT_EQ(layers[0]->subLayers.size(), 2);
    EXPECT_TRUE(rows.isEmpty());
    EXPECT_EQ(lists, 1);
}

TEST_F(LayerEditApplyTest, NoChangeRecordsNothing)
{
    EXPECT_FALSE(applyEditedLayers(layers, edited, &doc(), {undoHistory(), {}, {}}));
    EXPECT_FALSE(undoHistory().canUndo());
}

} // namespace
