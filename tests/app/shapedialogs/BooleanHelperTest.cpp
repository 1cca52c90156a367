// The Boolean Assistant over the real main window: previews applied on a
// rest or a click, one undo step kept on OK, nothing left on Cancel.
#include "app/ShapeWindowFixture.h"
#include "app/messages/MessageBoxDriver.h"
#include "app/shapedialogs/ModalCommand.h"
#include "app/shapedialogs/PointerRest.h"
#include "RecordingDocs.h"
#include "Screenshots.h"
#include "TestWaits.h"

#include "shapedialogs/BooleanHelper.h"

#include "prefs/Preferences.h"

#include "undo/UndoChangeSelection.h"
#include "widgets/HoverPushButton.h"
#include "shapes/path/PathShape.h"

#include <QApplication>
#include <QEnterEvent>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTimer>

#include <cmath>
#include <functional>

namespace {

// The assistant's buttons, found by their names.
struct BooleanButtons {
    explicit BooleanButtons(const QDialog& dialog)
        : pbUnion(find(dialog, "pbUnion")), pbIntersection(find(dialog, "pbIntersection")),
          pbDiff1(find(dialog, "pbDiff1")), pbDiff2(find(dialog, "pbDiff2")), pbReset(find(dialog, "pbReset"))
    {
    }
    static HoverPushButton* find(const QDialog& dialog, const char* name)
    {
        return dialog.findChild<HoverPushButton*>(QLatin1String(name));
    }
    HoverPushButton* pbUnion;
    HoverPushButton* pbIntersection;
    HoverPushButton* pbDiff1;
    HoverPushButton* pbDiff2;
    HoverPushButton* pbReset;
};

class BooleanAssistant : public ShapeWindowFixture
{
protected:
    void SetUp() override
    {
        ShapeWindowFixture::SetUp();
        a = addRect(0, 0, 20, 20);
        b = addRect(10, 10, 20, 20);
        select({a, b});
    }

    // Opens the assistant through its command and runs the script on it
    // while it is shown; the script ends it (accept, reject or a key).
    void runAssistant(const std::function<void(BooleanHelper&, BooleanButtons&)>& script)
    {
        runModalCommand<BooleanHelper>(window.get(), [this] { runCommand("actionBoolean_Tools"); },
                                       [&](BooleanHelper& dialog) {
                                           BooleanButtons buttons(dialog);
                                           script(dialog, buttons);
                                       });
    }
    // The one shape that replaced A and B, or null.
    Shape* result() const
    {
        const QList<Shape*> selected = window->selection().selectedShapes();
        return selected.size() == 1 && selected.first() != a && selected.first() != b ? selected.first() : nullptr;
    }
    bool inputsPresent() { return doc().ContainsShape(a) && doc().ContainsShape(b); }
    int steps() const { return int(undoHistory().undoList().count); }

    RectShape* a = nullptr;
    RectShape* b = nullptr;
};

TEST_F(BooleanAssistant, RestingAppliesAQuickPassChangesNothing)
{
    const DocumentSnapshot before = snap();
    runAssistant([&](BooleanHelper&, BooleanButtons& ui) {
        restPointerOn(ui.pbUnion, 100);
        EXPECT_EQ(snap(), before) << "a pass under 200 ms";
        EXPECT_FALSE(ui.pbUnion->isChecked());
        restPointerOn(ui.pbUnion, 250);
        ASSERT_NE(result(), nullptr);
        EXPECT_FALSE(inputsPresent());
        EXPECT_TRUE(boundsAre(result(), {0, 0, 30, 30}, 0.05f));
        EXPECT_TRUE(ui.pbUnion->isChecked());
    });
}

TEST_F(BooleanAssistant, TryingAnotherOperationLeavesOneStepWithTheNewResult)
{
    undoHistory().clear();
    runAssistant([&](BooleanHelper& dialog, BooleanButtons& ui) {
        QTest::mouseClick(ui.pbUnion, Qt::LeftButton);
        QTest::mouseClick(ui.pbUnion, Qt::LeftButton); // the same again: no change
        EXPECT_EQ(steps(), 1);
        QTest::mouseClick(ui.pbIntersection, Qt::LeftButton);
        EXPECT_EQ(steps(), 1);
        EXPECT_EQ(undoHistory().undoText(), QStringLiteral("Weld shapes"));
        EXPECT_FALSE(undoHistory().canRedo()) << "a preview taken back cannot come back by Redo";
        ASSERT_NE(result(), nullptr);
        EXPECT_TRUE(boundsAre(result(), {10, 10, 10, 10}, 0.05f));
        EXPECT_TRUE(ui.pbIntersection->isChecked());
        EXPECT_FALSE(ui.pbUnion->isChecked());
        EXPECT_TRUE(saveScreenshot(dialog, QStringLiteral("boolean-assistant")));
        dialog.accept();
    });
    EXPECT_EQ(steps(), 1);
    ASSERT_NE(result(), nullptr);
    EXPECT_TRUE(boundsAre(result(), {10, 10, 10, 10}, 0.05f));
}

TEST_F(BooleanAssistant, SecondDifferenceSubtractsAFromB)
{
    runAssistant([&](BooleanHelper& dialog, BooleanButtons& ui) {
        QTest::mouseClick(ui.pbDiff1, Qt::LeftButton);
        ASSERT_NE(result(), nullptr);
        EXPECT_TRUE(boundsAre(result(), {0, 0, 20, 20}, 0.05f));
        QTest::mouseClick(ui.pbDiff2, Qt::LeftButton);
        ASSERT_NE(result(), nullptr);
        // B without the corner A covers keeps B's bounds; A - B would keep A's.
        EXPECT_TRUE(boundsAre(result(), {10, 10, 20, 20}, 0.05f));
        EXPECT_TRUE(ui.pbDiff2->isChecked());
        EXPECT_FALSE(ui.pbDiff1->isChecked());
        dialog.accept();
    });
    EXPECT_EQ(steps(), 1);
}

TEST_F(BooleanAssistant, ResetGivesBackTheShapesAndCancelThenUndoesNothingMore)
{
    // The user's own earlier step, which nothing but the user may take back.
    undoHistory().clear();
    undoHistory().push(new UndoChangeSelection({a, b}));
    const DocumentSnapshot before = snap();
    runAssistant([&](BooleanHelper& dialog, BooleanButtons& ui) {
        QTest::mouseClick(ui.pbUnion, Qt::LeftButton);
        QTest::mouseClick(ui.pbReset, Qt::LeftButton);
        EXPECT_TRUE(inputsPresent());
        EXPECT_FALSE(ui.pbUnion->isChecked());
        EXPECT_EQ(steps(), 1);
        dialog.reject();
    });
    EXPECT_EQ(snap(), before);
    EXPECT_EQ(steps(), 1);
}

TEST_F(BooleanAssistant, CancelEscapeAndCloseGiveBackTheDrawingOkKeepsOneStep)
{
    // Each way out but OK: the click, Escape, the window's close box.
    const std::function<void(BooleanHelper&)> ways[] = {
        [](BooleanHelper& d) { d.reject(); },
        [](BooleanHelper& d) { QTest::keyClick(&d, Qt::Key_Escape); },
        [](BooleanHelper& d) { d.close(); },
    };
    for (const auto& leave : ways) {
        undoHistory().clear();
        const DocumentSnapshot before = snap();
        runAssistant([&](BooleanHelper& dialog, BooleanButtons& ui) {
            QTest::mouseClick(ui.pbDiff1, Qt::LeftButton);
            ASSERT_NE(result(), nullptr);
            leave(dialog);
        });
        EXPECT_EQ(snap(), before);
        EXPECT_EQ(steps(), 0);
        EXPECT_FALSE(undoHistory().canRedo());
        EXPECT_EQ(window->selection().selectedShapes(), (QList<Shape*>{a, b}));
    }
    runAssistant([&](BooleanHelper& dialog, BooleanButtons& ui) {
        QTest::mouseClick(ui.pbUnion, Qt::LeftButton);
        dialog.accept();
    });
    EXPECT_EQ(steps(), 1);
    EXPECT_FALSE(inputsPresent());
    ASSERT_NE(result(), nullptr);
}

// A closed polygon of n sides around (cx, cy).
PathShape* polygonOf(int n, float cx, float cy, float r)
{
    auto* path = new PathShape;
    for (int i = 0; i < n; ++i) {
        const double a0 = 2 * M_PI * i / n;
        const double a1 = 2 * M_PI * (i + 1) / n;
        path->addLine(Point2(float(cx + r * std::cos(a0)), float(cy + r * std::sin(a0))),
                      Point2(float(cx + r * std::cos(a1)), float(cy + r * std::sin(a1))));
    }
    return path;
}

TEST_F(BooleanAssistant, LargeShapesIgnoreRestingButWorkOnClick)
{
    PathShape* left = polygonOf(750, 100, 100, 20);
    PathShape* right = polygonOf(750, 120, 100, 20);
    doc().AddShape(left, true);
    doc().AddShape(right, true);
    ASSERT_GE(left->PrimitiveCount() + right->PrimitiveCount(), BooleanHelper::hoverPrimitiveLimit);
    select({left, right});
    const DocumentSnapshot before = snap();
    runAssistant([&](BooleanHelper& dialog, BooleanButtons& ui) {
        restPointerOn(ui.pbUnion, 300);
        EXPECT_EQ(snap(), before);
        QTest::mouseClick(ui.pbUnion, Qt::LeftButton);
        EXPECT_FALSE(doc().ContainsShape(left));
        EXPECT_TRUE(ui.pbUnion->isChecked());
        dialog.accept();
    });
    EXPECT_FALSE(doc().ContainsShape(right));
}

TEST_F(BooleanAssistant, NoResultChecksNothingAndPushesNothing)
{
    RectShape* far = addRect(100, 100, 5, 5);
    select({a, far});
    undoHistory().clear();
    const DocumentSnapshot before = snap();
    runAssistant([&](BooleanHelper& dialog, BooleanButtons& ui) {
        QTest::mouseClick(ui.pbIntersection, Qt::LeftButton);
        EXPECT_FALSE(ui.pbIntersection->isChecked());
        EXPECT_EQ(steps(), 0);
        dialog.reject();
    });
    EXPECT_EQ(snap(), before);
}

// Shapes the boolean engine cannot take (a rectangle wider than its range):
// a click says so once and checks nothing; a rest afterwards does not try
// again, which would bring the box back on every rest; nothing changes.
TEST_F(BooleanAssistant, RefusedShapesAreToldOnClickAndARestDoesNotAskAgain)
{
    RectShape* wide = addRect(0, 0, 4.0e15f, 10);
    select({a, wide});
    undoHistory().clear();
    const DocumentSnapshot before = snap();
    // A second box would be answered too, so that the count below tells it.
    MessageBoxDriver boxes({MessageBoxDriver::key(Qt::Key_Return), MessageBoxDriver::key(Qt::Key_Return)});
    runAssistant([&](BooleanHelper& dialog, BooleanButtons& ui) {
        QTest::mouseClick(ui.pbUnion, Qt::LeftButton);
        EXPECT_FALSE(ui.pbUnion->isChecked());
        EXPECT_EQ(steps(), 0);
        // The rest's trigger comes after the assistant's own slot has run.
        QSignalSpy rested(ui.pbIntersection, &HoverPushButton::HoverTrigger);
        const QPointF at(5, 5);
        QEnterEvent enter(at, ui.pbIntersection->mapToGlobal(at), ui.pbIntersection->mapToGlobal(at));
        QApplication::sendEvent(ui.pbIntersection, &enter);
        EXPECT_TRUE(rested.wait(kEventWaitMs));
        QEvent leave(QEvent::Leave);
        QApplication::sendEvent(ui.pbIntersection, &leave);
        EXPECT_FALSE(ui.pbIntersection->isChecked());
        EXPECT_EQ(steps(), 0);
        dialog.reject();
    });
    ASSERT_EQ(boxes.seen().size(), 1);
    EXPECT_EQ(boxes.seen().first().title, QStringLiteral("Boolean operation"));
    EXPECT_EQ(snap(), before);
    EXPECT_EQ(steps(), 0);
}

TEST_F(BooleanAssistant, StoresItsPlaceShiftIgnoresItAndF1OpensItsPage)
{
    RecordingDocs docs(QJsonObject{{QStringLiteral("ModifierBooleanAssist"),
                                    QStringLiteral("https://docs.test/ModifierBooleanAssist")}});
    Preferences& prefs = *globalPreferences();
    QPoint stored;
    runAssistant([&](BooleanHelper& dialog, BooleanButtons&) {
        dialog.move(dialog.pos() + QPoint(37, 23));
        stored = dialog.pos();
        QTest::keyClick(&dialog, Qt::Key_F1);
        dialog.reject();
    });
    EXPECT_EQ(QPoint(int(prefs.BoolHelpPosX), int(prefs.BoolHelpPosY)), stored);
    ASSERT_EQ(docs.opened.size(), 1);
    EXPECT_EQ(docs.opened.first(), QStringLiteral("https://docs.test/ModifierBooleanAssist"));

    runAssistant([&](BooleanHelper& dialog, BooleanButtons&) {
        EXPECT_EQ(dialog.pos(), stored) << "the stored place is restored";
    });
    QTest::keyPress(window.get(), Qt::Key_Shift, Qt::ShiftModifier);
    ASSERT_TRUE(QGuiApplication::queryKeyboardModifiers().testFlag(Qt::ShiftModifier));
    runAssistant([&](BooleanHelper& dialog, BooleanButtons&) {
        EXPECT_NE(dialog.pos(), stored) << "Shift held opens at the default place";
    });
    QTest::keyRelease(window.get(), Qt::Key_Shift, Qt::NoModifier);
}

} // namespace
