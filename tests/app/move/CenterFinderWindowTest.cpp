// The centre finder from the window's Center Finder command, with GRBL on the
// fake controller reporting the head positions the user jogged to.
#include "Screenshots.h"
#include "app/job/JobWindowFixture.h"
#include "app/messages/MessageBoxDriver.h"

#include "canvas/EditWindow.h"
#include "canvas/ToolId.h"
#include "move/CenterFinderDialog.h"
#include "shapes/OutlineShape.h"
#include "cutsettings/CutSetting.h"
#include "cutsettings/LayerRecord.h"
#include "undo/UndoHistory.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
#include <QTest>

#include <array>

namespace {

class CenterFinderWindow : public JobWindowFixture
{
protected:
    void SetUp() override
    {
        JobWindowFixture::SetUp();
        connectGrbl();
        workspaceExtents().setActiveAreaSize(Point2(300.0f, 200.0f));
    }

    CenterFinderDialog* open()
    {
        window->selectTool(Tool_Rectangle);
        form().actionCenter_Finder->trigger();
        return qobject_cast<CenterFinderDialog*>(windowParts(*window).modelessDialog());
    }
    // The controller reports the head at the point; the driver has read it.
    static QPushButton* button(QWidget* dialog, const char* name)
    {
        return dialog->findChild<QPushButton*>(QLatin1String(name));
    }
    // Takes the three points, answering the boxes they raise; the boxes' texts.
    QStringList takeThree(CenterFinderDialog* dialog, const std::array<Point2, 3>& points)
    {
        MessageBoxDriver boxes({MessageBoxDriver::key(Qt::Key_Return)});
        const char* buttons[] = {"pbSetFirst", "pbSetSecond", "pbSetThird"};
        for (int i = 0; i < 3; ++i) {
            reportHeadAt(points[size_t(i)]);
            QTest::mouseClick(button(dialog, buttons[i]), Qt::LeftButton);
        }
        QStringList texts;
        for (const MessageBoxDriver::SeenBox& box : boxes.seen())
            texts << box.title + ": " + box.text;
        return texts;
    }
    static QString result(QWidget* dialog) { return dialog->findChild<QLabel*>("lblResult")->text(); }
    bool jogSent(const QByteArray& target)
    {
        return waitUntil([&] {
            const QList<QByteArray> lines = fake.lines();
            return std::any_of(lines.begin(), lines.end(),
                               [&](const QByteArray& l) { return l.startsWith("$J=") && l.contains(target); });
        }, 3000);
    }
};

} // namespace

TEST_F(CenterFinderWindow, ThreeRimPointsGiveTheCentreAndTheJogStaysOnTheBed)
{
    struct Case {
        const char* name;
        std::array<Point2, 3> head;
        Point2 processOffset; // enabled when not zero
        QString shown;         // the result text, or the box of a failed computation
        QByteArray jog;        // the jog's target words; empty: the jog is refused or disabled
    };
    const QList<Case> cases = {
        {"centre beyond the 300 mm bed", {{{360, 50}, {350, 60}, {340, 50}}}, {}, "X: 350.0, Y: 50.0", {}},
        {"centre on the bed", {{{110, 100}, {100, 110}, {90, 100}}}, {}, "X: 100.0, Y: 100.0", "X100 Y100"},
        {"points on one line", {{{100, 100}, {110, 100}, {120, 100}}}, {}, "Center Finder Failed: Unable to calculate center", {}},
        {"process offset taken off", {{{115, 98}, {105, 108}, {95, 98}}}, {5, -2}, "X: 100.0, Y: 100.0", "X100 Y100"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        record.EnableProcessOffset = c.processOffset != Point2();
        record.ProcessOffsetX = c.processOffset.x;
        record.ProcessOffsetY = c.processOffset.y;
        CenterFinderDialog* dialog = open();
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->page(), 0);
        EXPECT_EQ(window->canvas()->toolMode(), Tool_Select) << "the canvas selects while the finder is open";
        const QStringList boxes = takeThree(dialog, c.head);
        EXPECT_EQ(dialog->page(), 3);
        QPushButton* jog = button(dialog, "pbJogToCenter");
        auto* guide = dialog->findChild<QCheckBox*>("checkBox");
        if (c.shown.startsWith("X:")) {
            EXPECT_TRUE(boxes.isEmpty()) << boxes.join(" | ").toStdString();
            EXPECT_EQ(result(dialog), c.shown);
            EXPECT_TRUE(jog->isEnabled());
            EXPECT_TRUE(guide->isEnabled());
            fake.clearRecord();
            MessageBoxDriver refusal({MessageBoxDriver::key(Qt::Key_Return)});
            QTest::mouseClick(jog, Qt::LeftButton);
            if (c.jog.isEmpty()) {
                ASSERT_EQ(refusal.seen().size(), 1);
                EXPECT_EQ(refusal.seen().first().title, "Definition Error");
                EXPECT_EQ(refusal.seen().first().text, "Cannot move to calculated center");
                EXPECT_EQ(dialog->page(), 0);
                for (const QByteArray& line : commands())
                    EXPECT_FALSE(line.startsWith("$J=")) << line.constData();
            } else {
                EXPECT_TRUE(refusal.seen().isEmpty());
                EXPECT_TRUE(jogSent(c.jog)) << fake.lines().join(" | ").toStdString();
            }
        } else {
            EXPECT_EQ(boxes, QStringList{c.shown});
            EXPECT_FALSE(jog->isEnabled()) << "no centre belongs to these points";
            EXPECT_FALSE(guide->isEnabled());
        }
        QTest::mouseClick(button(dialog, "pbReset"), Qt::LeftButton);
        EXPECT_EQ(dialog->page(), 0);
        dialog->reject();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_EQ(windowParts(*window).modelessDialog(), nullptr);
        EXPECT_EQ(window->canvas()->toolMode(), Tool_Rectangle) << "closing brings the tool back";
    }
}

TEST_F(CenterFinderWindow, ASecondPointCloserThanFourMillimetresIsRefused)
{
    CenterFinderDialog* dialog = open();
    ASSERT_NE(dialog, nullptr);
    reportHeadAt({100, 100});
    QTest::mouseClick(button(dialog, "pbSetFirst"), Qt::LeftButton);
    ASSERT_EQ(dialog->page(), 1);
    {
        MessageBoxDriver boxes({MessageBoxDriver::key(Qt::Key_Return)});
        reportHeadAt({103.9f, 100});
        QTest::mouseClick(button(dialog, "pbSetSecond"), Qt::LeftButton);
        ASSERT_EQ(boxes.seen().size(), 1);
        EXPECT_EQ(boxes.seen().first().title, "Unable to Calculate");
        EXPECT_EQ(boxes.seen().first().text, "Not enough separation between points");
        EXPECT_EQ(dialog->page(), 1);
    }
    MessageBoxDriver none({});
    reportHeadAt({104, 100});
    QTest::mouseClick(button(dialog, "pbSetSecond"), Qt::LeftButton);
    EXPECT_TRUE(none.seen().isEmpty());
    EXPECT_EQ(dialog->page(), 2);
    dialog->reject();
}

TEST_F(CenterFinderWindow, OkWithTheBoxTickedAddsTheGuideCircleOnT1InOneStep)
{
    CenterFinderDialog* dialog = open();
    ASSERT_NE(dialog, nullptr);
    EXPECT_FALSE(form().menuBar->isEnabled()) << "the rest of the window waits";
    EXPECT_TRUE(window->canvas()->isEnabled());
    EXPECT_TRUE(windowParts(*window).moveDock()->isEnabled()) << "the user jogs the head beside the finder";
    EXPECT_TRUE(windowParts(*window).moveDock()->isVisible());
    EXPECT_TRUE(takeThree(dialog, {{{110, 100}, {100, 110}, {90, 100}}}).isEmpty());
    EXPECT_TRUE(saveScreenshot(*dialog, QStringLiteral("CenterFinderResult")));
    const int before = int(undoHistory().undoList().count);
    dialog->findChild<QCheckBox*>("checkBox")->setChecked(true);
    QTest::mouseClick(dialog->findChild<QDialogButtonBox*>("buttonBox")->button(QDialogButtonBox::Ok), Qt::LeftButton);

    EXPECT_EQ(int(undoHistory().undoList().count), before + 1);
    MinNode* node = currentDocument()->shapes.tail;
    ASSERT_NE(node, nullptr);
    auto* circle = static_cast<Shape*>(node);
    const Rect2 bounds = circle->Bounds();
    EXPECT_NEAR(bounds.w, 20.0f, 1e-3f);
    EXPECT_NEAR(bounds.h, 20.0f, 1e-3f);
    EXPECT_NEAR(bounds.x + bounds.w / 2, 100.0f, 1e-3f);
    EXPECT_NEAR(bounds.y + bounds.h / 2, 100.0f, 1e-3f);
    ASSERT_TRUE(circle->cutSetting && circle->cutSetting->layer);
    EXPECT_EQ(circle->cutSetting->layer->index, 30) << "the tool layer T1";
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(windowParts(*window).modelessDialog(), nullptr);
    EXPECT_TRUE(form().menuBar->isEnabled()) << "closing gives the window back";
}
