#include "device/UserDevice.h"
#include "move/StoredCoordinatesEditor.h"
#include "widgets/QDragTreeWidget.h"
#include "AppStartupRecord.h"
#include "laser/transport/ConnectionKindNames.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QGroupBox>
#include <QJsonArray>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <functional>

namespace {
StoredPosition entry(const QString& name, float x = 0, float y = 0)
{
    StoredPosition p;
    p.Name = name;
    p.XPos = x;
    p.YPos = y;
    return p;
}

class SavedPositionsEditor : public ::testing::Test
{
protected:
    void SetUp() override { resetAppStartupRecord(); }
    void TearDown() override { resetAppStartupRecord(); }

    // The editor as the Move panel opens it, shown.
    void open(QList<StoredPosition> list, float x = 0, float y = 0, float z = 0, bool zAxis = false)
    {
        device.UserCoords = std::move(list);
        editor = std::make_unique<StoredCoordinatesEditor>(controlUnits());
        editor->device = &device;
        editor->currentX = x;
        editor->currentY = y;
        editor->currentZ = z;
        editor->hasZAxis = zAxis;
        editor->show();
    }

    QString row(int index, int column) const { return editor->list()->topLevelItem(index)->text(column); }
    QStringList names() const
    {
        QStringList result;
        for (const StoredPosition& p : editor->workingList())
            result << p.Name;
        return result;
    }
    void clickRow(int index)
    {
        QTreeWidget* list = editor->list();
        const QRect rect = list->visualItemRect(list->topLevelItem(index));
        QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, rect.center());
    }
    void ok() { QTest::mouseClick(editor->buttons()->button(QDialogButtonBox::Ok), Qt::LeftButton); }

    UserDevice device;
    std::unique_ptr<StoredCoordinatesEditor> editor;
};
} // namespace

TEST_F(SavedPositionsEditor, AddNewTakesTheHeadPositionInTheControlUnits)
{
    const struct {
        int mode;
        QString plain;
        QString withZ;
    } cases[] = {
        {0, "X: 120.50, Y: 80.00", "X: 120.50, Y: 80.00, Z: 3.00"},
        {2, "X: 4.7441, Y: 3.1496", "X: 4.7441, Y: 3.1496, Z: 0.1181"},
    };
    for (const auto& c : cases) {
        controlUnits().setMode(c.mode);
        open({}, 120.5f, 80.0f, 3.0f, true);
        QTest::mouseClick(editor->addButton(), Qt::LeftButton);
        ASSERT_EQ(editor->list()->topLevelItemCount(), 1);
        EXPECT_EQ(row(0, 0), "<None>");
        EXPECT_EQ(row(0, 1), c.plain);
        QTest::mouseClick(editor->includeZBox(), Qt::LeftButton);
        EXPECT_EQ(row(0, 1), c.withZ);
    }
    // Typing 1 in inch mode stores 25.4 mm.
    editor->xBox()->setValue(1.0);
    EXPECT_NEAR(editor->workingList()[0].XPos, 25.4f, 1e-4);
}

TEST_F(SavedPositionsEditor, NegativeMachinePositionsAreKept)
{
    open({}, -120.0f, -80.0f);
    QTest::mouseClick(editor->addButton(), Qt::LeftButton);
    EXPECT_DOUBLE_EQ(editor->xBox()->value(), -120.0);
    EXPECT_DOUBLE_EQ(editor->yBox()->value(), -80.0);
    editor->nameEdit()->setText("Corner");
    editor->yBox()->setValue(-81.5);
    ok();
    ASSERT_EQ(device.UserCoords.size(), 1);
    EXPECT_EQ(device.UserCoords[0].XPos, -120.0f);
    EXPECT_EQ(device.UserCoords[0].YPos, -81.5f);
}

TEST_F(SavedPositionsEditor, SortIsByCodeUnitsAndClearsTheEditGroup)
{
    open({entry("b", 1), entry("B", 2), entry("a", 3)});
    clickRow(0);
    EXPECT_TRUE(editor->editGroup()->isEnabled());
    QTest::mouseClick(editor->sortButton(), Qt::LeftButton);
    EXPECT_EQ(names(), (QStringList{"B", "a", "b"}));
    EXPECT_FALSE(editor->editGroup()->isEnabled());
    // An edit now lands nowhere rather than on the entry at the old index.
    editor->nameEdit()->setText("changed");
    EXPECT_EQ(names(), (QStringList{"B", "a", "b"}));
}

TEST_F(SavedPositionsEditor, DragMovesTheEntryAndClearsTheEditGroup)
{
    open({entry("one"), entry("two"), entry("three")});
    clickRow(2);
    emit editor->list()->itemMoved(2, 0);
    EXPECT_EQ(names(), (QStringList{"three", "one", "two"}));
    EXPECT_FALSE(editor->editGroup()->isEnabled());
    editor->xBox()->setValue(99.0);
    EXPECT_EQ(editor->workingList()[2].XPos, 0.0f);
    ok();
    EXPECT_EQ(device.UserCoords[0].Name, "three");
}

TEST_F(SavedPositionsEditor, DeletingTheLastEntryWritesNoList)
{
    open({entry("only")});
    clickRow(0);
    editor->list()->setCurrentItem(editor->list()->topLevelItem(0));
    QTest::mouseClick(editor->deleteButton(), Qt::LeftButton);
    EXPECT_EQ(editor->list()->topLevelItemCount(), 0);
    EXPECT_TRUE(editor->nameEdit()->text().isEmpty());
    EXPECT_FALSE(editor->editGroup()->isEnabled());
    ok();
    EXPECT_TRUE(device.UserCoords.isEmpty());
    QJsonObject json;
    device.WriteJson(json, false, connectionKindNames());
    EXPECT_FALSE(json.contains("UserCoords"));
}

TEST_F(SavedPositionsEditor, CancelAndASecondShowLeaveTheListAlone)
{
    open({entry("keep", 5, 6)});
    QTest::mouseClick(editor->addButton(), Qt::LeftButton);
    editor->hide();
    editor->show(); // a second show does not reload
    EXPECT_EQ(editor->workingList().size(), 2);
    QTest::mouseClick(editor->buttons()->button(QDialogButtonBox::Cancel), Qt::LeftButton);
    ASSERT_EQ(device.UserCoords.size(), 1);
    EXPECT_EQ(device.UserCoords[0].Name, "keep");
}
