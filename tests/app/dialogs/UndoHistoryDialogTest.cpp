#include "dialogs/UndoHistoryDialog.h"

#include "CoreGui/undo/UndoFixture.h"
#include "prefs/Preferences.h"
#include "base/JsonValueHelpers.h"
#include "undo/UndoAddNewShapes.h"

#include <gtest/gtest.h>

#include <QDialogButtonBox>
#include <QJsonArray>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <functional>

namespace {
// Four added shapes, the last one undone: three undo entries, one redo entry.
class UndoHistoryDialogTest : public UndoFixture
{
public:
    void SetUp() override
    {
        UndoFixture::SetUp();
        prefs = std::make_unique<Preferences>();
        setGlobalPreferences(prefs.get());
    }
    void TearDown() override
    {
        prefs.reset();
        UndoFixture::TearDown();
    }
    void buildHistory()
    {
        states.append(snap());
        for (int id = 1; id <= 4; ++id) {
            undoHistory().push(new UndoAddNewShapes(&doc(), path(id, 0, false), nullptr, false));
            states.append(snap());
        }
        undoHistory().undo();
        opening = snap();
        ASSERT_EQ(opening, states[3]);
    }
    static QListWidget* list(UndoHistoryDialog& d) { return d.findChild<QListWidget*>("lwHistory"); }
    static QPushButton* button(UndoHistoryDialog& d, QDialogButtonBox::StandardButton which)
    {
        return d.findChild<QDialogButtonBox*>("buttonBox")->button(which);
    }
    // Runs the dialog modally, as the main window does, acting from inside its loop.
    static int runWith(UndoHistoryDialog& d, std::function<void()> act)
    {
        QTimer::singleShot(0, &d, [&d, act] {
            act();
            if (d.isVisible())
                d.done(-1); // the action left it open: fail, do not hang
        });
        return d.exec();
    }

    std::unique_ptr<Preferences> prefs;
    QList<DocumentSnapshot> states; // after 0..4 additions
    DocumentSnapshot opening;
};
} // namespace

TEST_F(UndoHistoryDialogTest, ListsUndoneStepsOldestFirstThenCurrentThenRedo)
{
    buildHistory();
    UndoHistoryDialog dialog(undoHistory(), prefs.get());
    QListWidget* rows = list(dialog);
    ASSERT_EQ(rows->count(), 5);
    const int expected[] = {-3, -2, -1, 0, 1};
    for (int row = 0; row < 5; ++row)
        EXPECT_EQ(rows->item(row)->data(UndoHistoryDialog::positionRole).toInt(), expected[row]) << row;
    EXPECT_EQ(rows->item(3)->text(), QStringLiteral("Current State"));
    EXPECT_EQ(rows->item(0)->text(), QStringLiteral("Add new shapes"));
    EXPECT_TRUE(rows->item(3)->isSelected());
    EXPECT_EQ(rows->currentRow(), 3) << "it opens on the current state";
    EXPECT_EQ(snap(), opening) << "filling moved nothing";

    rows->setCurrentRow(0);
    EXPECT_EQ(dialog.position(), -3);
    EXPECT_EQ(snap(), states[0]);
    rows->setCurrentRow(4);
    EXPECT_EQ(dialog.position(), 1);
    EXPECT_EQ(snap(), states[4]);
}

TEST_F(UndoHistoryDialogTest, EveryWayOfCancellingRestoresTheOpeningState)
{
    const std::pair<const char*, std::function<void(UndoHistoryDialog&)>> cancels[] = {
        {"Escape", [](UndoHistoryDialog& d) { QTest::keyClick(list(d), Qt::Key_Escape); }},
        {"Cancel", [](UndoHistoryDialog& d) { button(d, QDialogButtonBox::Cancel)->click(); }},
        {"Close", [](UndoHistoryDialog& d) { d.close(); }},
    };
    buildHistory();
    for (const auto& [name, cancel] : cancels) {
        SCOPED_TRACE(name);
        UndoHistoryDialog dialog(undoHistory(), prefs.get());
        const int result = runWith(dialog, [&, cancel = cancel] {
            list(dialog)->setCurrentRow(0);
            EXPECT_EQ(snap(), states[0]);
            cancel(dialog);
        });
        EXPECT_EQ(result, QDialog::Rejected);
        EXPECT_EQ(snap(), opening);
        EXPECT_EQ(dialog.position(), 0);
    }
}

// The list takes the focus as the dialog opens, as a user's window does;
// OK on the row it opened on moves nothing.
TEST_F(UndoHistoryDialogTest, OkWithoutAChoiceChangesNothing)
{
    buildHistory();
    UndoHistoryDialog dialog(undoHistory(), prefs.get());
    const int result = runWith(dialog, [&] {
        ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
        list(dialog)->setFocus(Qt::TabFocusReason);
        QCoreApplication::processEvents();
        EXPECT_EQ(snap(), opening);
        button(dialog, QDialogButtonBox::Ok)->click();
    });
    EXPECT_EQ(result, QDialog::Accepted);
    EXPECT_EQ(dialog.position(), 0);
    EXPECT_EQ(snap(), opening);
}

TEST_F(UndoHistoryDialogTest, OkAndDoubleClickKeepTheChosenPoint)
{
    buildHistory();
    {
        UndoHistoryDialog dialog(undoHistory(), prefs.get());
        const int result = runWith(dialog, [&] {
            list(dialog)->setCurrentRow(1);
            button(dialog, QDialogButtonBox::Ok)->click();
        });
        EXPECT_EQ(result, QDialog::Accepted);
        EXPECT_EQ(snap(), states[1]);
    }
    {
        UndoHistoryDialog dialog(undoHistory(), prefs.get()); // now rows -1 .. 0 .. +3
        QListWidget* rows = list(dialog);
        ASSERT_EQ(rows->count(), 5);
        QListWidgetItem* plusOne = rows->item(2);
        ASSERT_EQ(plusOne->data(UndoHistoryDialog::positionRole).toInt(), 1);
        const int result = runWith(dialog, [&] {
            ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
            QCoreApplication::processEvents(); // the list's layout
            const QRect r = rows->visualItemRect(plusOne);
            ASSERT_FALSE(r.isEmpty());
            // A double click as the user makes it: a click, then the second press as a double click.
            QTest::mouseClick(rows->viewport(), Qt::LeftButton, {}, r.center());
            QTest::mouseDClick(rows->viewport(), Qt::LeftButton, {}, r.center());
        });
        EXPECT_EQ(result, QDialog::Accepted);
        EXPECT_EQ(snap(), states[2]);
    }
}

TEST_F(UndoHistoryDialogTest, EmptyHistoryListsOnlyTheCurrentState)
{
    UndoHistoryDialog dialog(undoHistory(), prefs.get());
    ASSERT_EQ(list(dialog)->count(), 1);
    const DocumentSnapshot before = snap();
    list(dialog)->setCurrentRow(0);
    EXPECT_EQ(dialog.position(), 0);
    EXPECT_EQ(snap(), before);
}

TEST_F(UndoHistoryDialogTest, StoresItsPlacementAndRestoresItOnTheNextShow)
{
    {
        UndoHistoryDialog dialog(undoHistory(), prefs.get());
        dialog.show();
        dialog.move(100, 120);
        dialog.resize(410, 500);
        QCoreApplication::processEvents();
        dialog.accept();
    }
    QPoint pos;
    QSize size;
    ASSERT_TRUE(readJsonIntPair(prefs->Misc, QLatin1StringView("UndoHistoryWindowPos"), pos));
    ASSERT_TRUE(readJsonIntPair(prefs->Misc, QLatin1StringView("UndoHistoryWindowSize"), size));
    EXPECT_EQ(size, QSize(410, 500));

    UndoHistoryDialog again(undoHistory(), prefs.get());
    again.show();
    EXPECT_EQ(again.geometry().topLeft(), pos) << "the client area's place is stored";
    EXPECT_EQ(again.pos(), QPoint(100, 120)) << "the window opens where it was, not a title bar higher";
    EXPECT_EQ(again.size(), size);

    // A position on no screen is ignored.
    writeJsonIntPair(prefs->Misc, QLatin1StringView("UndoHistoryWindowPos"), QPoint(-50000, -50000));
    UndoHistoryDialog offScreen(undoHistory(), prefs.get());
    offScreen.show();
    EXPECT_NE(offScreen.pos(), QPoint(-50000, -50000));
}
