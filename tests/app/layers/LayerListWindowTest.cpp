#include "app/MainWindowFixture.h"

#include "layers/CutCheckBox.h"
#include "layers/CutComboBox.h"
#include "layers/CutSettingTreeItem.h"
#include "layers/LayerPanel.h"

#include "CoreGui/shapes/GroupFixtures.h"
#include "DocumentSnapshot.h"
#include "Screenshots.h"

#include "AppStartupRecord.h"
#include "base/LaserEvent.h"
#include "cutsettings/CutSetting.h"
#include "cutsettings/CutType.h"
#include "document/ProjectDocument.h"
#include "laser/framework/Protocol.h"
#include "laser/gcode/Protocol_GRBL.h"
#include "shapes/BitmapShape.h"
#include "undo/UndoHistory.h"
#include "widgets/QNumEntry.h"

#include <QLineEdit>

namespace {

// The "Cuts / Layers" dock of a real main window, driven through its widgets.
class LayerListWindowTest : public MainWindowFixture
{
protected:
    void SetUp() override
    {
        MainWindowFixture::SetUp();
        windowParts(*window).layerPanel()->question = [this](const QString& title, const QString&) {
            questions.append(title);
            return answer;
        };
    }
    void TearDown() override
    {
        setCurrentProtocol(nullptr);
        MainWindowFixture::TearDown();
    }

    static CutSetting* vec(int i) { return layerSettingAt(i, false); }
    static CutSetting* img(int i) { return layerSettingAt(i, true); }
    ProjectDocument& doc() { return *currentDocument(); }
    QTreeWidget* tree() { return form().tvCutSettings; }

    // A shape on a layer; the list follows as it does for every new shape, so
    // a newly used layer goes after the others.
    PathShape* addPath(int slot)
    {
        PathShape* shape = groupfix::square(20.0f * float(++shapes), 0.0f, 10.0f);
        shape->cutSetting = vec(slot);
        doc().AddShape(shape, true);
        refresh();
        return shape;
    }
    BitmapShape* addBitmap(int slot)
    {
        auto* shape = new BitmapShape;
        shape->cutSetting = img(slot);
        doc().AddShape(shape, true);
        refresh();
        return shape;
    }
    void refresh() { sendLaserEvent(LE_LayerListChanged); }
    void select(const QList<Shape*>& list) { window->selection().list.assign(list); }
    DocumentSnapshot snap() const { return DocumentSnapshot::take(*currentDocument(), &window->selection()); }
    QStringList rowNames()
    {
        QStringList names;
        for (int i = 0; i < tree()->topLevelItemCount(); ++i)
            names.append(tree()->topLevelItem(i)->text(CutColumn_Name));
        return names;
    }
    void selectRow(int row)
    {
        tree()->clearSelection();
        tree()->topLevelItem(row)->setSelected(true);
    }
    // Types a value into a box and leaves it with Tab.
    void typeInto(QAbstractSpinBox* box, const QString& text)
    {
        box->setFocus();
        ASSERT_TRUE(QTest::qWaitFor([&] { return box->hasFocus(); }));
        box->selectAll();
        QTest::keyClicks(box, text);
        QTest::keyClick(box, Qt::Key_Tab);
    }

    QStringList questions;
    bool answer = false;
    int shapes = 0;
};

TEST_F(LayerListWindowTest, ListsTheUsedLayersWithTheirCells)
{
    addPath(0);
    addPath(5);
    addBitmap(5);
    addPath(30);
    refresh();
    ASSERT_EQ(rowNames(), (QStringList{"C00", "C05", "C05", "T1"}));
    QTreeWidgetItem* line = tree()->topLevelItem(0);
    QTreeWidgetItem* vector5 = tree()->topLevelItem(1);
    QTreeWidgetItem* image5 = tree()->topLevelItem(2);
    QTreeWidgetItem* tool = tree()->topLevelItem(3);
    EXPECT_EQ(image5->toolTip(CutColumn_Name), QStringLiteral("C05"));
    EXPECT_EQ(tool->toolTip(CutColumn_Name), QStringLiteral("T1"));
    EXPECT_EQ(rowSetting(image5), img(5));

    CutComboBox* mode = cutComboBox(tree(), line);
    ASSERT_NE(mode, nullptr);
    EXPECT_EQ(mode->currentText(), QStringLiteral("Line"));
    EXPECT_EQ(image5->text(CutColumn_Mode), QStringLiteral("Image"));
    EXPECT_EQ(tool->text(CutColumn_Mode), QStringLiteral("Tool"));
    EXPECT_EQ(line->text(CutColumn_SpeedPower), QStringLiteral("100 / 20"));

    CutCheckBox* frame = cutCheckBox(tree(), tool, CutColumn_SpeedPower);
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->text(), QStringLiteral("Frame"));
    ASSERT_NE(cutCheckBox(tree(), tool, CutColumn_Output), nullptr);
    EXPECT_TRUE(cutCheckBox(tree(), tool, CutColumn_Output)->isHidden());
    EXPECT_FALSE(cutCheckBox(tree(), line, CutColumn_Output)->isHidden());
    EXPECT_TRUE(cutCheckBox(tree(), tool, CutColumn_Air)->isHidden());
    EXPECT_EQ(vector5->icon(CutColumn_Swatch).pixmap(16).toImage(),
              image5->icon(CutColumn_Swatch).pixmap(16).toImage()) << "one colour, one swatch";
    EXPECT_FALSE(undoHistory().canUndo()) << "filling the list records nothing";

    form().dwCuts->resize(420, 560);
    EXPECT_TRUE(saveScreenshot(*form().dwCuts, QStringLiteral("layer-list-dock")));
}

// Line, Fill, Offset Fill and Image each show their own pictogram in the
// Mode cell; a tool layer's cell has none.
TEST_F(LayerListWindowTest, TheModesShowTheirPictures)
{
    addPath(0);
    addBitmap(5);
    addPath(30);
    refresh();
    CutComboBox* mode = cutComboBox(tree(), tree()->topLevelItem(0));
    ASSERT_NE(mode, nullptr);
    ASSERT_EQ(mode->count(), 3);
    QList<QImage> pictures;
    for (int index = 0; index < mode->count(); ++index)
        pictures.append(mode->itemIcon(index).pixmap(16).toImage());
    pictures.append(tree()->topLevelItem(1)->icon(CutColumn_Mode).pixmap(16).toImage());
    for (qsizetype i = 0; i < pictures.size(); ++i) {
        EXPECT_FALSE(pictures[i].isNull()) << i;
        for (qsizetype j = 0; j < i; ++j)
            EXPECT_NE(pictures[i], pictures[j]) << i << " and " << j << " look alike";
    }
    EXPECT_TRUE(tree()->topLevelItem(2)->icon(CutColumn_Mode).isNull()) << "a tool layer has no mode";
}

TEST_F(LayerListWindowTest, CellsChangeTheirLayerAsOneUndoStep)
{
    addPath(2);
    refresh();
    QTreeWidgetItem* row = tree()->topLevelItem(0);
    const DocumentSnapshot before = snap();
    cutCheckBox(tree(), row, CutColumn_Output)->click();
    EXPECT_FALSE(vec(2)->doOutput);
    cutComboBox(tree(), row)->setCurrentIndex(CutType_Scan);
    EXPECT_EQ(vec(2)->ConstParams().type, CutType_Scan);
    undoHistory().undo();
    undoHistory().undo();
    EXPECT_EQ(snap(), before);
    EXPECT_TRUE(cutCheckBox(tree(), tree()->topLevelItem(0), CutColumn_Output)->isChecked());
}

TEST_F(LayerListWindowTest, PaletteButtonPutsTheSelectionOnItsLayer)
{
    PathShape* shape = addPath(0);
    refresh();
    select({shape});
    const DocumentSnapshot before = snap();
    form().actionCut_3->trigger();
    EXPECT_EQ(shape->cutSetting, vec(3));
    EXPECT_TRUE(form().actionCut_3->isChecked());
    EXPECT_FALSE(form().actionCut_0->isChecked());
    EXPECT_EQ(rowNames(), QStringList{"C03"});
    undoHistory().undo();
    EXPECT_EQ(snap(), before);
    EXPECT_FALSE(undoHistory().canUndo()) << "one step";
    EXPECT_TRUE(form().actionCut_0->isChecked());
}

TEST_F(LayerListWindowTest, BitmapIsRefusedOnAToolLayer)
{
    PathShape* shape = addPath(0);
    BitmapShape* bitmap = addBitmap(0);
    refresh();
    select({shape, bitmap});
    const DocumentSnapshot before = snap();
    form().actionToolCut_1->trigger();
    EXPECT_EQ(snap(), before);
    EXPECT_FALSE(undoHistory().canUndo());
    EXPECT_FALSE(form().actionToolCut_1->isChecked());
    EXPECT_TRUE(form().actionCut_0->isChecked());
    EXPECT_TRUE(questions.isEmpty());

    select({shape});
    form().actionToolCut_1->trigger();
    EXPECT_EQ(shape->cutSetting, vec(30)) << "without the bitmap it goes";
}

TEST_F(LayerListWindowTest, MoveDownOnTheLastRowRecordsNothing)
{
    addPath(1);
    addPath(2);
    refresh();
    ASSERT_EQ(rowNames(), (QStringList{"C01", "C02"}));
    ASSERT_TRUE(form().pbIncPriority->isVisible());
    ASSERT_TRUE(form().pbIncPriority->isEnabled());
    selectRow(1);
    form().pbIncPriority->click();
    QTest::qWait(50);
    EXPECT_FALSE(undoHistory().canUndo());
    EXPECT_EQ(rowNames(), (QStringList{"C01", "C02"}));

    selectRow(0);
    ASSERT_EQ(windowParts(*window).layerPanel()->selectedCutSetting(), vec(1));
    form().pbIncPriority->click();
    ASSERT_TRUE(QTest::qWaitFor([] { return undoHistory().canUndo(); }));
    EXPECT_EQ(rowNames(), (QStringList{"C02", "C01"}));
    EXPECT_EQ(undoHistory().undoText(), QStringLiteral("Change cut priority"));
}

TEST_F(LayerListWindowTest, SortCutsLastOrdersFillLineToolAndSpeedZeroLast)
{
    addPath(30);
    addPath(3);
    vec(3)->Params().speed = 0.0f;
    addPath(2);
    addPath(7);
    vec(7)->Params().type = CutType_Scan;
    refresh();
    form().actionSort_Cuts_Last->trigger();
    EXPECT_EQ(rowNames(), (QStringList{"C07", "C02", "C03", "T1"}));
    EXPECT_EQ(undoHistory().undoText(), QStringLiteral("Sort Layer Order"));
}

TEST_F(LayerListWindowTest, MaxPowerBelowMinLowersTheMinInTwoSteps)
{
    addPath(4);
    vec(4)->Params().minPower = 30.0f;
    vec(4)->Params().maxPower = 50.0f;
    refresh();
    selectRow(0);
    ASSERT_DOUBLE_EQ(form().sbMaxPower->value(), 50.0);
    typeInto(form().sbMaxPower, QStringLiteral("10"));
    EXPECT_EQ(vec(4)->ConstParams().maxPower, 10.0f);
    EXPECT_EQ(vec(4)->ConstParams().minPower, 10.0f);
    EXPECT_DOUBLE_EQ(form().sbMinPower->value(), 10.0);
    undoHistory().undo();
    EXPECT_EQ(vec(4)->ConstParams().minPower, 30.0f);
    EXPECT_EQ(vec(4)->ConstParams().maxPower, 10.0f);
    undoHistory().undo();
    EXPECT_EQ(vec(4)->ConstParams().maxPower, 50.0f);
    EXPECT_FALSE(undoHistory().canUndo());
}

TEST_F(LayerListWindowTest, ImageIntervalSetsTheResolutionToo)
{
    addBitmap(6);
    img(6)->Params().interval = 0.2f;
    refresh();
    selectRow(0);
    ASSERT_TRUE(form().sbInterval->isEnabled());
    typeInto(form().sbInterval, QStringLiteral("0.1"));
    EXPECT_FLOAT_EQ(img(6)->ConstParams().interval, 0.1f);
    EXPECT_FLOAT_EQ(img(6)->dpi, 254.0f);
    EXPECT_EQ(undoHistory().undoText(), QStringLiteral("Set scan interval"));
}

TEST_F(LayerListWindowTest, QuickBoxesFollowTheSelectedDriver)
{
    addPath(1);
    refresh();
    EXPECT_TRUE(form().sbMinPower->isVisible()) << "no driver: min power shown";
    Protocol_GRBL grbl;
    setCurrentProtocol(&grbl);
    windowParts(*window).layerPanel()->applyDevice();
    selectRow(0);
    EXPECT_EQ(form().sbMinPower->isVisible(), grbl.SupportsMinPower());
    EXPECT_EQ(form().lblMinPower->isVisible(), grbl.SupportsMinPower());
    EXPECT_FALSE(form().sbFrequency->isVisible());
    EXPECT_FALSE(form().lblFrequency->isVisible());
    EXPECT_FALSE(form().sbQPulseWidth->isVisible());
    EXPECT_FALSE(tree()->isColumnHidden(CutColumn_Air)) << "a gantry machine has air assist";
    EXPECT_EQ(form().sbInterval->limits().decimals, 3);
    setCurrentProtocol(nullptr);
    windowParts(*window).layerPanel()->applyDevice();
}

} // namespace
