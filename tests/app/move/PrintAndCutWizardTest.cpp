// The print-and-cut wizard from the window's Start Wizard command, with GRBL
// on the fake controller reporting where the user moved the head.
#include "Rs274Interpreter.h"
#include "Screenshots.h"
#include "app/job/JobWindowFixture.h"
#include "app/messages/MessageBoxDriver.h"

#include "canvas/EditWindow.h"
#include "canvas/ToolId.h"
#include "job/PrintAndCutTargets.h"
#include "move/LaserStatus.h"
#include "move/PnCDialog.h"
#include "undo/UndoSelection.h"

#include <QLabel>
#include <QMenuBar>
#include <QPushButton>
#include <QTest>

#include <cmath>

namespace {

class PrintAndCutWizard : public JobWindowFixture
{
protected:
    void SetUp() override
    {
        JobWindowFixture::SetUp();
        connectGrbl();
        deviceInitialised() = true; // as selecting the device leaves it
        printAndCutTargets().reset();
    }
    void TearDown() override
    {
        printAndCutTargets().reset();
        JobWindowFixture::TearDown();
    }
    PnCDialog* open()
    {
        window->selectTool(Tool_Rectangle);
        form().actionPnCWizard->trigger();
        return qobject_cast<PnCDialog*>(windowParts(*window).modelessDialog());
    }
    void click(QWidget* dialog, const char* name)
    {
        auto* button = dialog->findChild<QPushButton*>(QLatin1String(name));
        ASSERT_NE(button, nullptr) << name;
        QTest::mouseClick(button, Qt::LeftButton);
    }
    void select(Shape* shape) { window->selection().setSelection({shape}); }
    // The status line after a tick of the window's poll.
    QString statusLine()
    {
        windowParts(*window).uiTimerTick();
        return form().lsLaserStatus->statusLabel()->text();
    }
};

} // namespace

TEST_F(PrintAndCutWizard, TwoTargetsAlignTheJobOntoThePrintedSheet)
{
    if (!rs274::available())
        GTEST_SKIP() << "rs274 is not unpacked (scripts/fetch-rs274)";
    PathShape* first = addSquare(20, 20, 10);   // design point t1 = (25, 25)
    PathShape* second = addSquare(120, 60, 10); // t2 = (125, 65)
    PathShape* design = addSquare(60, 30, 20);
    // The sheet lies turned by a quarter and printed half as large again.
    const Point2 t1(25, 25), t2(125, 65), a1(200, 50);
    const float s = 1.5f;
    const auto mapped = [&](Point2 p) { // a1 + s R (p - t1), R a quarter turn
        return Point2(a1.x - s * (p.y - t1.y), a1.y + s * (p.x - t1.x));
    };
    const Point2 a2 = mapped(t2);

    PnCDialog* dialog = open();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->page(), 0);
    EXPECT_FALSE(form().menuBar->isEnabled()) << "the menus wait";
    EXPECT_TRUE(window->canvas()->isEnabled());
    EXPECT_TRUE(windowParts(*window).moveDock()->isEnabled() && windowParts(*window).moveDock()->isVisible());
    EXPECT_EQ(window->canvas()->toolMode(), Tool_Select);
    EXPECT_TRUE(saveScreenshot(*dialog, QStringLiteral("PrintAndCut-first")));

    select(first);
    reportHeadAt(a1);
    click(dialog, "pbSetFirst");
    EXPECT_EQ(printAndCutTargets().actual1, a1);
    EXPECT_EQ(dialog->page(), 1);
    EXPECT_TRUE(saveScreenshot(*dialog, QStringLiteral("PrintAndCut-second")));
    select(second);
    reportHeadAt(a2);
    click(dialog, "pbSetSecond");
    EXPECT_EQ(printAndCutTargets().actual2, a2);
    EXPECT_EQ(dialog->page(), 2);
    EXPECT_TRUE(saveScreenshot(*dialog, QStringLiteral("PrintAndCut-align")));

    click(dialog, "pbAlignOutput");
    EXPECT_TRUE(form().actionAlign_Output_to_Targets->isChecked());
    EXPECT_TRUE(windowParts(*window).jobPanel()->road().printAndCut.bothValid());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(windowParts(*window).modelessDialog(), nullptr) << "Scaled closes the wizard";
    EXPECT_EQ(window->canvas()->toolMode(), Tool_Rectangle) << "closing brings the tool back";
    EXPECT_TRUE(form().menuBar->isEnabled());
    EXPECT_TRUE(statusLine().contains("(Print & Cut)")) << statusLine().toStdString();

    window->selection().setSelection({design});
    form().cbCutSelected->setChecked(true);
    fake.clearRecord();
    QTest::mouseClick(form().pbStart, Qt::LeftButton);
    QString failure;
    const QStringList canon = rs274::interpret(streamedJob().join('\n') + '\n', failure);
    ASSERT_FALSE(canon.isEmpty()) << failure.toStdString();
    const QList<rs274::BurningMove> burns = rs274::burningMoves(canon);
    ASSERT_GE(burns.size(), 4);
    for (const Point2& corner : pathfix::square(60, 30, 20)) {
        const Point2 expected = mapped(corner);
        const bool reached = std::any_of(burns.begin(), burns.end(), [&](const rs274::BurningMove& m) {
            return std::hypot(m.to.x - expected.x, m.to.y - expected.y) < 0.01f;
        });
        EXPECT_TRUE(reached) << corner.x << ", " << corner.y << " -> " << expected.x << ", " << expected.y;
    }
    for (const rs274::BurningMove& m : burns) {
        // Every burn lies on the mapped square's outline: inside its bounds.
        const float minX = a1.x - s * (50 - t1.y), maxX = a1.x - s * (30 - t1.y);
        const float minY = a1.y + s * (60 - t1.x), maxY = a1.y + s * (80 - t1.x);
        EXPECT_TRUE(m.to.x > minX - 0.01f && m.to.x < maxX + 0.01f && m.to.y > minY - 0.01f && m.to.y < maxY + 0.01f)
            << m.to.x << ", " << m.to.y;
    }

    // Reset from a new wizard: page 0, and the marker leaves the status line.
    dialog = open();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->page(), 2) << "the targets outlive the wizard";
    click(dialog, "pbReset");
    EXPECT_EQ(dialog->page(), 0);
    EXPECT_FALSE(statusLine().contains("(Print & Cut)")) << statusLine().toStdString();
    dialog->reject();
}

TEST_F(PrintAndCutWizard, TheJogNeedsASelectionAndAnOnlySecondTargetShowsTheFirstPage)
{
    PathShape* first = addSquare(20, 20, 10);
    PathShape* second = addSquare(120, 60, 10);
    PnCDialog* dialog = open();
    ASSERT_NE(dialog, nullptr);
    select(first);
    reportHeadAt({40, 40});
    click(dialog, "pbSetFirst");
    ASSERT_EQ(dialog->page(), 1);

    window->selection().setSelection({});
    fake.clearRecord();
    click(dialog, "pbJogToSel");
    QTest::qWait(200);
    for (const QByteArray& line : commands())
        EXPECT_FALSE(line.startsWith("$J=")) << "nothing selected: no jog, " << line.constData();

    // The jog goes to the selection's centre shifted as the first target was: (125, 65) + (15, 15).
    select(second);
    click(dialog, "pbJogToSel");
    ASSERT_TRUE(waitUntil([&] {
        const QList<QByteArray> lines = fake.lines();
        return std::any_of(lines.begin(), lines.end(),
                           [](const QByteArray& l) { return l.startsWith("$J=") && l.contains("X140 Y80"); });
    }, 3000)) << fake.lines().join(" | ").toStdString();

    // Too close, then not moved: the second target fails with the reason.
    struct Case {
        Point2 head;
        const char* text;
    };
    PathShape* near = addSquare(20.5f, 20, 10); // its centre 0.5 mm from the first's
    const QList<Case> cases = {{{40.5f, 40}, "Insufficient separation between targets"},
                               {{40, 40}, "You must move the laser to the location of the second target"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        select(near);
        reportHeadAt(c.head);
        MessageBoxDriver boxes({MessageBoxDriver::key(Qt::Key_Return)});
        click(dialog, "pbSetSecond");
        ASSERT_EQ(boxes.seen().size(), 1);
        EXPECT_EQ(boxes.seen().first().title, "Target Set Failed");
        EXPECT_EQ(boxes.seen().first().text, c.text);
        EXPECT_EQ(dialog->page(), 1);
    }
    dialog->reject();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    // Only the second valid (the first set again and failed): page 0, no default chosen.
    printAndCutTargets().valid1 = false;
    printAndCutTargets().valid2 = true;
    dialog = open();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->page(), 0);
    for (QPushButton* button : dialog->findChildren<QPushButton*>())
        EXPECT_FALSE(button->isDefault()) << button->objectName().toStdString();
    dialog->reject();
}
