#include "macros/MacroEditDialog.h"
#include "macros/MacroManageDialog.h"
#include "macros/MacroWidget.h"

#include "context/MachineSession.h"

#include "GlobalStateFixture.h"
#include "VirtualDisplay.h"

#include "device/UserDevice.h"

#include <QApplication>
#include <QGuiApplication>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

// The macro dock's contents and its two dialogs, offscreen, on the current
// device's record; nothing is sent here (MacrosOnGrblTest sends).

namespace {

DeviceMacroList numberedMacros(int count)
{
    DeviceMacroList macros;
    for (int i = 0; i < count; ++i)
        macros.append({QStringLiteral("M%1").arg(i), QStringLiteral("G0 X%1\n").arg(i)});
    return macros;
}

void runDeferredDeletes()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

class MacroDialogs : public GlobalStateFixture
{
protected:
    void SetUp() override
    {
        GlobalStateFixture::SetUp();
        appStartupRecord().device = &record;
    }
    void TearDown() override
    {
        appStartupRecord().device = nullptr;
        GlobalStateFixture::TearDown();
    }

    MachineSession machine; // the program's, whose device the case sets

    // The manage dialog "Manage" opened (window-modal, so the click returns).
    MacroManageDialog* clickManage(MacroWidget& widget)
    {
        QTest::mouseClick(widget.manageButton(), Qt::LeftButton);
        const QList<MacroManageDialog*> open = widget.findChildren<MacroManageDialog*>();
        return open.isEmpty() ? nullptr : open.last();
    }
    static QPushButton* button(QDialog& dialog, const char* name)
    {
        return dialog.findChild<QPushButton*>(QLatin1String(name));
    }
    static QPushButton* ok(QDialog& dialog)
    {
        return dialog.findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"))->button(QDialogButtonBox::Ok);
    }
    static QPushButton* cancel(QDialog& dialog)
    {
        return dialog.findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"))->button(QDialogButtonBox::Cancel);
    }
    // The edit dialog the manage dialog opened last.
    static MacroEditDialog* editor(MacroManageDialog& manage)
    {
        const QList<MacroEditDialog*> open = manage.findChildren<MacroEditDialog*>();
        return open.isEmpty() ? nullptr : open.last();
    }
    static std::pair<int, int> cellOf(const MacroWidget& widget, QWidget* child)
    {
        int row = -1, column = -1, rowSpan = 0, columnSpan = 0;
        widget.grid()->getItemPosition(widget.grid()->indexOf(child), &row, &column, &rowSpan, &columnSpan);
        return {row, column};
    }

    // Presses on a row, moves past the drag distance and lets go over the
    // lower half of another row, as a user drags: the drag's own loop runs
    // while the pointer moves, so the rest of the gesture comes from a timer.
    static void dragRow(QListWidget& list, int from, int onto)
    {
        QWidget* area = list.viewport();
        const QPoint start = list.visualItemRect(list.item(from)).center();
        const QRect target = list.visualItemRect(list.item(onto));
        const QPoint end(target.center().x(), target.bottom() - 2);
        QTimer::singleShot(50, area, [area, end] {
            QTest::mouseMove(area, end - QPoint(0, 4));
            QTest::mouseMove(area, end);
            QTest::mouseRelease(area, Qt::LeftButton, Qt::NoModifier, end);
        });
        QTest::mousePress(area, Qt::LeftButton, Qt::NoModifier, start);
        const int far = QApplication::startDragDistance() + 4;
        QTest::mouseMove(area, start + QPoint(0, far / 2));
        QTest::mouseMove(area, start + QPoint(0, far)); // starts the drag; returns once it dropped
        QTest::qWait(100);
    }

    UserDevice record;
};

TEST_F(MacroDialogs, ButtonsFillThreeColumnsAndTheHintShowsOnlyWithoutMacros)
{
    MacroWidget widget{machine};
    ASSERT_NE(widget.hint(), nullptr);
    EXPECT_EQ(widget.hint()->text(), "Click \"Manage\" to add custom macros.");
    EXPECT_TRUE(widget.macroButtons().isEmpty());
    EXPECT_EQ(widget.manageButton()->text(), "Manage");

    record.Macros = numberedMacros(1);
    widget.refreshMacros();
    EXPECT_EQ(widget.hint(), nullptr) << "the first macro takes the hint's place";
    ASSERT_EQ(widget.macroButtons().size(), 1);
    EXPECT_EQ(cellOf(widget, widget.macroButtons()[0]), std::make_pair(0, 0));

    record.Macros = numberedMacros(7);
    widget.refreshMacros();
    ASSERT_EQ(widget.macroButtons().size(), 7);
    const std::pair<int, int> cells[] = {{0, 0}, {0, 1}, {0, 2}, {1, 0}, {1, 1}, {1, 2}, {2, 0}};
    for (int i = 0; i < 7; ++i) {
        EXPECT_EQ(cellOf(widget, widget.macroButtons()[i]), cells[i]) << i;
        EXPECT_EQ(widget.macroButtons()[i]->text(), QStringLiteral("M%1").arg(i));
    }

    record.Macros.clear();
    widget.refreshMacros();
    runDeferredDeletes();
    EXPECT_TRUE(widget.macroButtons().isEmpty());
    EXPECT_TRUE(widget.findChildren<QPushButton*>().size() == 1) << "only Manage is left";
    ASSERT_NE(widget.hint(), nullptr);
    EXPECT_EQ(cellOf(widget, widget.hint()), std::make_pair(0, 0));

    appStartupRecord().device = nullptr;
    widget.refreshMacros();
    EXPECT_NE(widget.hint(), nullptr) << "no device: nothing changes";
}

TEST_F(MacroDialogs, ShorteningTheListDeletesTheLastButtonsAndRelabelsTheRest)
{
    record.Macros = numberedMacros(5);
    MacroWidget widget{machine};
    const QList<QPointer<QPushButton>> before(widget.macroButtons().begin(), widget.macroButtons().end());
    record.Macros = {{QStringLiteral("Home"), QStringLiteral("$H\n")}, {QStringLiteral("Park"), QStringLiteral("G0 X0\n")}};
    widget.refreshMacros();
    runDeferredDeletes();
    ASSERT_EQ(widget.macroButtons().size(), 2);
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(before[i].isNull(), i >= 2) << i;
    EXPECT_EQ(widget.macroButtons()[0], before[0].data()) << "kept, with its connection";
    EXPECT_EQ(widget.macroButtons()[0]->text(), "Home");
    EXPECT_EQ(widget.macroButtons()[1]->text(), "Park");
}

TEST_F(MacroDialogs, OkNeedsALabelOfMoreThanBlanks)
{
    MacroEditDialog fresh(DeviceMacro{});
    EXPECT_EQ(fresh.windowTitle(), "New Macro");
    fresh.show();
    EXPECT_FALSE(ok(fresh)->isEnabled()) << "an empty label from the start";

    const std::pair<const char*, bool> labels[] = {
        {"   ", false}, {" ", false}, {"", false}, {" Home", true}, {"H", true}};
    for (const auto& [label, enabled] : labels) {
        fresh.labelEdit()->selectAll();
        QTest::keyClick(fresh.labelEdit(), Qt::Key_Delete);
        QTest::keyClicks(fresh.labelEdit(), QString::fromLatin1(label));
        EXPECT_EQ(ok(fresh)->isEnabled(), enabled) << '"' << label << '"';
    }

    MacroEditDialog blank(DeviceMacro{QStringLiteral("  "), QString()});
    EXPECT_EQ(blank.windowTitle(), "Edit Macro");
    blank.show();
    EXPECT_FALSE(ok(blank)->isEnabled()) << "a stored label of blanks";
}

TEST_F(MacroDialogs, TheEditedMacroIsTrimmedAndEndsInALineFeed)
{
    struct Case {
        const char* label;
        const char* content;
        const char* wantLabel;
        const char* wantContent;
    };
    const Case cases[] = {
        {" Home ", "$H", "Home", "$H\n"},
        {"Home", "G0 X1\nG0 Y1\n", "Home", "G0 X1\nG0 Y1\n"},
        {"", "M5", "Old", "M5\n"}, // an empty field keeps the label passed in
        {"Two", "", "Two", "\n"},
    };
    for (const Case& c : cases) {
        MacroEditDialog dialog(DeviceMacro{QStringLiteral("Old"), QStringLiteral("old")});
        dialog.labelEdit()->setText(QString::fromLatin1(c.label));
        dialog.contentEdit()->setPlainText(QString::fromLatin1(c.content));
        DeviceMacro edited{QStringLiteral("Old"), QStringLiteral("old")};
        dialog.getMacro(edited);
        EXPECT_EQ(edited.label, c.wantLabel) << c.label;
        EXPECT_EQ(edited.content, c.wantContent) << c.content;
    }
}

TEST_F(MacroDialogs, MoveButtonsFollowTheCurrentRow)
{
    MacroManageDialog dialog(numberedMacros(3));
    dialog.show();
    const auto states = [&] {
        return std::vector<bool>{button(dialog, "pbAdd")->isEnabled(), button(dialog, "pbEdit")->isEnabled(),
                                 button(dialog, "pbDelete")->isEnabled(), button(dialog, "pbMoveUp")->isEnabled(),
                                 button(dialog, "pbMoveDown")->isEnabled()};
    };
    dialog.list()->setCurrentRow(-1);
    EXPECT_EQ(states(), (std::vector<bool>{true, false, false, false, false})) << "no row";
    dialog.list()->setCurrentRow(0);
    EXPECT_EQ(states(), (std::vector<bool>{true, true, true, false, true})) << "first row";
    dialog.list()->setCurrentRow(1);
    EXPECT_EQ(states(), (std::vector<bool>{true, true, true, true, true})) << "middle row";
    dialog.list()->setCurrentRow(2);
    EXPECT_EQ(states(), (std::vector<bool>{true, true, true, true, false})) << "last row";

    QTest::mouseClick(button(dialog, "pbMoveUp"), Qt::LeftButton);
    EXPECT_EQ(dialog.list()->currentRow(), 1) << "the moved row stays current";
    EXPECT_EQ(dialog.macroAt(1).label, "M2");
    EXPECT_EQ(dialog.macroAt(2).content, "G0 X1\n") << "text and content move together";

    MacroManageDialog single(numberedMacros(1));
    single.show();
    single.list()->setCurrentRow(0);
    EXPECT_FALSE(button(single, "pbMoveUp")->isEnabled());
    EXPECT_FALSE(button(single, "pbMoveDown")->isEnabled());
}

TEST_F(MacroDialogs, OnlyAnAcceptedManageDialogChangesTheDevice)
{
    record.Macros = numberedMacros(3);
    MacroWidget widget{machine};

    // Every row deleted, then Cancel.
    MacroManageDialog* manage = clickManage(widget);
    ASSERT_NE(manage, nullptr);
    EXPECT_EQ(manage->windowTitle(), "Manage Macros");
    EXPECT_EQ(manage->windowModality(), Qt::WindowModal);
    for (int i = 0; i < 3; ++i) {
        manage->list()->setCurrentRow(0);
        QTest::mouseClick(button(*manage, "pbDelete"), Qt::LeftButton);
    }
    EXPECT_EQ(manage->list()->count(), 0);
    QTest::mouseClick(cancel(*manage), Qt::LeftButton);
    EXPECT_EQ(record.Macros, numberedMacros(3));
    EXPECT_EQ(widget.macroButtons().size(), 3);

}

// The top row dragged with the mouse below the last, then OK: the list, the
// device and the buttons take the new order. A drag needs a window system
// that runs one: on X (MacroDialogsUnderXvfb runs it there).
TEST_F(MacroDialogs, ARowDraggedBelowTheLastReordersTheDevicesMacros)
{
    if (QGuiApplication::platformName() != u"xcb")
        GTEST_SKIP() << "a drag runs on X only; MacroDialogsUnderXvfb runs this case there";
    record.Macros = numberedMacros(3);
    MacroWidget widget{machine};
    MacroManageDialog* manage = clickManage(widget);
    ASSERT_NE(manage, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(manage));
    EXPECT_EQ(manage->list()->dragDropMode(), QAbstractItemView::InternalMove);
    dragRow(*manage->list(), 0, 2);
    EXPECT_EQ(manage->macroAt(2).label, "M0") << "the drop moved the row";
    QTest::mouseClick(ok(*manage), Qt::LeftButton);
    const DeviceMacroList macros = numberedMacros(3);
    EXPECT_EQ(record.Macros, (DeviceMacroList{macros[1], macros[2], macros[0]}));
    EXPECT_EQ(widget.macroButtons()[0]->text(), "M1") << "the buttons follow";
}

TEST(MacroDialogsUnderXvfb, ARowIsDraggedWithTheMouse)
{
    expectPassesOnVirtualDisplay(QStringLiteral("MacroDialogs.ARowDragged*"), 1);
}

TEST_F(MacroDialogs, AddAndEditGoThroughTheEditDialog)
{
    MacroWidget widget{machine};
    MacroManageDialog* manage = clickManage(widget);
    ASSERT_NE(manage, nullptr);

    QTest::mouseClick(button(*manage, "pbAdd"), Qt::LeftButton);
    MacroEditDialog* add = editor(*manage);
    ASSERT_NE(add, nullptr);
    EXPECT_EQ(add->windowTitle(), "New Macro");
    QTest::keyClicks(add->labelEdit(), QStringLiteral("Home"));
    add->contentEdit()->setPlainText(QStringLiteral("$H"));
    QTest::mouseClick(ok(*add), Qt::LeftButton);
    ASSERT_EQ(manage->list()->count(), 1);
    EXPECT_EQ(manage->list()->currentRow(), 0) << "the added row is current";

    runDeferredDeletes();
    EXPECT_TRUE(manage->findChildren<MacroEditDialog*>().isEmpty()) << "the finished editor is gone";
    const QPoint row = manage->list()->visualItemRect(manage->list()->item(0)).center();
    QTest::mouseClick(manage->list()->viewport(), Qt::LeftButton, {}, row);
    QTest::mouseDClick(manage->list()->viewport(), Qt::LeftButton, {}, row);
    MacroEditDialog* edit = editor(*manage);
    ASSERT_NE(edit, nullptr) << "a double-clicked row opens its editor";
    EXPECT_EQ(edit->windowTitle(), "Edit Macro");
    EXPECT_EQ(edit->contentEdit()->toPlainText(), "$H\n");
    edit->contentEdit()->setPlainText(QStringLiteral("$H\nG0 X0"));
    QTest::mouseClick(ok(*edit), Qt::LeftButton);

    EXPECT_TRUE(record.Macros.isEmpty()) << "nothing stored before OK";
    QTest::mouseClick(ok(*manage), Qt::LeftButton);
    EXPECT_EQ(record.Macros, (DeviceMacroList{{QStringLiteral("Home"), QStringLiteral("$H\nG0 X0\n")}}));
    ASSERT_EQ(widget.macroButtons().size(), 1);
    EXPECT_EQ(widget.macroButtons()[0]->text(), "Home");
}

TEST_F(MacroDialogs, FinishedDialogsAreDeleted)
{
    record.Macros = numberedMacros(2);
    MacroWidget widget{machine};
    for (int click = 0; click < 50; ++click) {
        MacroManageDialog* manage = clickManage(widget);
        ASSERT_NE(manage, nullptr) << click;
        manage->list()->setCurrentRow(0);
        QTest::mouseClick(button(*manage, click % 2 ? "pbAdd" : "pbEdit"), Qt::LeftButton);
        MacroEditDialog* edit = editor(*manage);
        ASSERT_NE(edit, nullptr);
        QTest::mouseClick(cancel(*edit), Qt::LeftButton);
        runDeferredDeletes();
        EXPECT_TRUE(manage->findChildren<MacroEditDialog*>().isEmpty()) << click;
        QTest::mouseClick(click % 2 ? ok(*manage) : cancel(*manage), Qt::LeftButton);
        runDeferredDeletes();
    }
    EXPECT_TRUE(widget.findChildren<QDialog*>().isEmpty());
    EXPECT_EQ(record.Macros, numberedMacros(2)) << "cancelled edits, unchanged rows";
}

} // namespace
