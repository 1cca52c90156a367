#include "layers/LayerPanel.h"

#include "app/PreferencesFixture.h"
#include "app/context/FakeAppContext.h"
#include "layers/CutSettingTreeItem.h"
#include "document/LayerUse.h"
#include "ui_MainWindow.h"

#include "CoreGui/shapes/GroupFixtures.h"

#include "base/LaserEvent.h"
#include "cutsettings/CutSetting.h"
#include "cutsettings/CutSettingFields.h"
#include "cutsettings/LayerTables.h"
#include "document/ProjectDocument.h"
#include "undo/UndoHistory.h"
#include "undo/UndoSelection.h"

#include <QAction>
#include <QDoubleSpinBox>
#include <QGroupBox>
#include <QSpinBox>
#include <QTreeWidget>
#include <QMainWindow>
#include <QPushButton>

#include <array>
#include <memory>

namespace {

// The panel on the window's own form, hosted by a plain window (so nothing
// is connected by name): the layer commands reach it only through the
// connections it makes itself, the window's services through the fake context.
class LayerPanelTest : public PreferencesFixture
{
protected:
    void SetUp() override
    {
        PreferencesFixture::SetUp();
        host = std::make_unique<QMainWindow>();
        form.setupUi(host.get());
        project = std::make_unique<ProjectDocument>();
        context.openProject = project.get();
        setCurrentDocument(project.get());
        setUndoSelection(&context.shapes);
        panel = std::make_unique<LayerPanel>(context, LayerPanelWidgets::of(form, *host), &initializing);
        panel->question = [this](const QString& title, const QString&) {
            questions.append(title);
            return answer;
        };
    }
    void TearDown() override
    {
        panel.reset();
        setUndoSelection(nullptr);
        context.shapes.list.clear();
        undoHistory().clear(); // steps hold shapes and layers of the project
        setCurrentDocument(nullptr);
        host.reset();
        project.reset();
        PreferencesFixture::TearDown();
    }

    static CutSetting* vec(int slot) { return layerSettingAt(slot, false); }
    QAction* action(const char* name) { return host->findChild<QAction*>(QLatin1String(name)); }
    int steps() const { return int(undoHistory().undoList().count); }

    PathShape* square(int slot)
    {
        PathShape* shape = groupfix::square(20.0f * float(++shapeCount), 0.0f, 10.0f);
        shape->cutSetting = vec(slot);
        return shape;
    }
    PathShape* addPath(int slot)
    {
        PathShape* shape = square(slot);
        project->AddShape(shape, true);
        return shape;
    }
    GroupShape* addGroup(const QList<Shape*>& members)
    {
        auto* group = new GroupShape;
        for (Shape* member : members)
            group->AddChild(member, false);
        project->AddShape(group, true);
        return group;
    }
    void selectRowOf(const CutSetting* layer)
    {
        QTreeWidget* tree = form.tvCutSettings;
        tree->clearSelection();
        for (int row = 0; row < tree->topLevelItemCount(); ++row)
            if (rowSetting(tree->topLevelItem(row)) == layer)
                tree->topLevelItem(row)->setSelected(true);
        ASSERT_EQ(panel->selectedCutSetting(), layer);
    }
    void selectionChanged() { emit context.project().selectionChanged(); }

    std::unique_ptr<QMainWindow> host;
    Ui::MainWindow form;
    FakeAppContext context;
    std::unique_ptr<ProjectDocument> project;
    bool initializing = false;
    std::unique_ptr<LayerPanel> panel;
    QStringList questions;
    bool answer = false;
    int shapeCount = 0;
};

// What a command leaves in a field of the listed layers C00, C05, C09, C12
// and T1, which start on, on, off, off, off; -1: as before.
struct LayerCommandCase {
    const char* actionName;
    const char* stepName;
    bool& (*field)(CutSetting&);
    std::array<int, 5> after;
};

bool& output(CutSetting& layer)
{
    return layer.doOutput;
}

bool& hidden(CutSetting& layer)
{
    return layer.hide;
}

bool& air(CutSetting& layer)
{
    return layer.Params().runBlower;
}

TEST_F(LayerPanelTest, EachListCommandOfTheFormIsOneNamedStepOverTheListedLayers)
{
    const QList<LayerCommandCase> cases{
        {"actionEnable_all_cut_layers", "Enable all cut layers", output, {1, 1, 1, 1, -1}},
        {"actionDisable_all_cut_layers", "Disable all cut layers", output, {0, 0, 0, 0, -1}},
        {"actionInvert_enabled_cut_layers", "Invert enabled cut layers", output, {0, 0, 1, 1, -1}},
        {"actionShow_all_cut_layers", "Show all cut layers", hidden, {0, 0, 0, 0, 0}},
        {"actionHide_all_cut_layers", "Hide all cut layers", hidden, {1, 1, 1, 1, 1}},
        {"actionInvert_visible_cut_layers", "Invert visible cut layers", hidden, {0, 0, 1, 1, 1}},
        {"actionEnable_all_air", "Enable all air assist", air, {1, 1, 1, 1, -1}},
        {"actionDisable_all_air", "Disable all air assist", air, {0, 0, 0, 0, -1}},
        {"actionInvert_all_air", "Invert all air assist", air, {0, 0, 1, 1, -1}},
    };
    const QList<CutSetting*> layers{vec(0), vec(5), vec(9), vec(12), vec(firstToolSlot)};
    for (CutSetting* layer : layers)
        addPath(layerTableIndex(layer));
    panel->updateCutList();
    ASSERT_EQ(form.tvCutSettings->topLevelItemCount(), int(layers.size()));
    for (const LayerCommandCase& c : cases) {
        SCOPED_TRACE(c.actionName);
        for (auto* field : {&output, &hidden, &air})
            for (int i = 0; i < layers.size(); ++i)
                field(*layers[i]) = i < 2;
        std::array<bool, 5> before{};
        for (int i = 0; i < layers.size(); ++i)
            before[i] = c.field(*layers[i]);
        const int stepsBefore = steps();

        action(c.actionName)->trigger();

        ASSERT_EQ(steps(), stepsBefore + 1) << "one step, however many layers changed";
        EXPECT_EQ(undoHistory().undoText(), QString::fromLatin1(c.stepName));
        for (int i = 0; i < layers.size(); ++i)
            EXPECT_EQ(c.field(*layers[i]), c.after[i] < 0 ? before[i] : c.after[i] == 1) << "layer " << i;
        undoHistory().undo();
        for (int i = 0; i < layers.size(); ++i)
            EXPECT_EQ(c.field(*layers[i]), before[i]) << "undone, layer " << i;
        undoHistory().clear();
    }
}

TEST_F(LayerPanelTest, PaletteActionsPutTheSelectionOnTheirOwnSlot)
{
    const QList<std::pair<const char*, int>> cases{
        {"actionCut_1", 1}, {"actionCut_17", 17}, {"actionCut_29", 29}, {"actionToolCut_1", 30}, {"actionToolCut_2", 31}};
    PathShape* shape = addPath(0);
    context.shapes.list.assign({shape});
    for (const auto& [name, slot] : cases) {
        SCOPED_TRACE(name);
        const int stepsBefore = steps();
        action(name)->trigger();
        EXPECT_EQ(shape->cutSetting, vec(slot));
        EXPECT_EQ(steps(), stepsBefore + 1);
    }
}

TEST_F(LayerPanelTest, TheSelectionPicksTheLayerItsShapesShareThroughGroups)
{
    Shape* loose = addPath(7);
    GroupShape* onSeven = addGroup({square(7), square(7)});
    auto* inner = new GroupShape;
    inner->AddChild(square(7), false);
    inner->AddChild(square(2), false);
    GroupShape* mixed = addGroup({inner});
    addPath(2);
    panel->updateCutList();

    selectRowOf(vec(2));
    context.shapes.list.assign({loose, onSeven});
    selectionChanged();
    EXPECT_EQ(panel->selectedCutSetting(), vec(7)) << "a group of shapes on one layer counts as that layer";

    selectRowOf(vec(2));
    context.shapes.list.assign({loose, mixed});
    selectionChanged();
    EXPECT_EQ(panel->selectedCutSetting(), vec(2)) << "a nested group of two layers leaves the list as it was";
}

// With no layer chosen the disabled quick settings show no number, not the
// last layer's nor a box's end of range; a chosen layer shows its own again.
TEST_F(LayerPanelTest, WithNoLayerChosenTheQuickSettingsShowNoNumber)
{
    addPath(2);
    vec(2)->Params().speed = 42.0f;
    panel->updateCutList();
    selectRowOf(vec(2));
    QDoubleSpinBox* const numbers[] = {form.sbSpeed, form.sbMaxPower, form.sbMinPower};
    for (QDoubleSpinBox* box : numbers)
        EXPECT_FALSE(box->text().trimmed().isEmpty()) << box->objectName().toStdString();
    const QString speed = form.sbSpeed->text();

    form.tvCutSettings->clearSelection();
    ASSERT_EQ(panel->selectedCutSetting(), nullptr);
    EXPECT_FALSE(form.gbCutInfoBox->isEnabled());
    for (QDoubleSpinBox* box : numbers)
        EXPECT_EQ(box->text().trimmed().toStdString(), "") << box->objectName().toStdString();
    EXPECT_EQ(form.sbNumberOfPasses->text().trimmed().toStdString(), "");
    EXPECT_EQ(form.sbInterval->text().trimmed().toStdString(), "") << "no interval of no layer";

    selectRowOf(vec(2));
    EXPECT_EQ(form.sbSpeed->text(), speed);
    EXPECT_FALSE(form.sbNumberOfPasses->text().trimmed().isEmpty());
}

TEST_F(LayerPanelTest, DeleteLayerAsksAndOnlyYesDeletesItsShapes)
{
    addPath(0);
    addPath(5);
    addPath(5);
    panel->updateCutList();
    selectRowOf(vec(5));

    form.pbDeleteLayer->click();
    EXPECT_EQ(questions, QStringList{"Delete Layer"});
    EXPECT_EQ(project->ShapeCount(), 3) << "No keeps the layer";

    answer = true;
    form.pbDeleteLayer->click();
    EXPECT_EQ(questions.size(), 2);
    ASSERT_EQ(project->ShapeCount(), 1);
    EXPECT_EQ(project->ShapesForCutSetting(vec(0)).size(), 1);

    panel->question = nullptr;
    EXPECT_EQ(panel->emptyHooks(), QStringList{"LayerPanel::question"}) << "the start-up check names it";
}

} // namespace
