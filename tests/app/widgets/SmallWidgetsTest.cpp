#include "widgets/ClickableLabel.h"
#include "widgets/CornerWidget.h"
#include "widgets/EasyFloatWidget.h"
#include "widgets/ElidedLabel.h"
#include "widgets/FlowLayout.h"
#include "widgets/HoverPushButton.h"
#include "widgets/PixmapLightness.h"
#include "widgets/QDragTreeWidget.h"
#include "widgets/QDynamicComboBox.h"
#include "widgets/QExpandingFrame.h"
#include "widgets/ReusableWidgetTypes.h"
#include "base/RenderPreferences.h"

#include "RadioButtonClick.h"
#include "Screenshots.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDoubleSpinBox>
#include <QDropEvent>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QMimeData>
#include <QParallelAnimationGroup>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QStyle>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWidgetItem>

namespace {
constexpr int unlimitedHeight = 16777215;

// A fixed-size child, so the content's size hint is known.
QWidget* block(int height)
{
    auto* w = new QLabel(QStringLiteral("content"));
    w->setFixedHeight(height);
    return w;
}

// Clicks the title and waits for the height animation to finish on its own timer.
void toggleAndFinish(QExpandingFrame& frame)
{
    QSignalSpy finished(frame.animationGroup(), &QAbstractAnimation::finished);
    QTest::mouseClick(frame.titleButton(), Qt::LeftButton);
    ASSERT_TRUE(finished.wait(5000));
}
} // namespace

TEST(QExpandingFrame, InitialStateFollowsTheExpandedArgument)
{
    QExpandingFrame expanded(nullptr, true);
    EXPECT_TRUE(expanded.titleButton()->isChecked());
    EXPECT_EQ(expanded.titleButton()->arrowType(), Qt::DownArrow);
    EXPECT_EQ(expanded.contentFrame()->maximumHeight(), unlimitedHeight);
    EXPECT_EQ(expanded.animationGroup()->state(), QAbstractAnimation::Stopped) << "no animation at first";

    QExpandingFrame collapsed;
    EXPECT_FALSE(collapsed.titleButton()->isChecked());
    EXPECT_EQ(collapsed.titleButton()->arrowType(), Qt::RightArrow);
    EXPECT_EQ(collapsed.contentFrame()->maximumHeight(), 0);

    collapsed.setTitle(QStringLiteral("Lens"));
    EXPECT_EQ(collapsed.titleButton()->text(), QStringLiteral(" Lens"));
    collapsed.addContentWidget(nullptr); // ignored
    EXPECT_EQ(collapsed.contentLayout()->count(), 0);
}

// "Reduce Motion": a section opens and folds at once, without sliding.
TEST(QExpandingFrame, WithReducedMotionOpensAndFoldsAtOnce)
{
    setReducedMotion(true);
    const auto restore = qScopeGuard([] { setReducedMotion(false); });
    QExpandingFrame frame;
    frame.addContentWidget(block(40));
    frame.show();
    QTest::mouseClick(frame.titleButton(), Qt::LeftButton);
    EXPECT_EQ(frame.animationGroup()->state(), QAbstractAnimation::Stopped);
    EXPECT_GE(frame.contentFrame()->maximumHeight(), 40) << "open at once";
    QTest::mouseClick(frame.titleButton(), Qt::LeftButton);
    EXPECT_EQ(frame.animationGroup()->state(), QAbstractAnimation::Stopped);
    EXPECT_EQ(frame.contentFrame()->maximumHeight(), 0) << "folded at once";
}

TEST(QExpandingFrame, ExpandsToTheContentHeightAndCollapsesToZero)
{
    QExpandingFrame frame;
    frame.addContentWidget(block(40));
    frame.show();
    const int first = frame.contentFrame()->sizeHint().height();
    ASSERT_GE(first, 40);

    toggleAndFinish(frame);
    EXPECT_EQ(frame.titleButton()->arrowType(), Qt::DownArrow);
    EXPECT_EQ(frame.contentFrame()->maximumHeight(), first);

    toggleAndFinish(frame);
    EXPECT_EQ(frame.titleButton()->arrowType(), Qt::RightArrow);
    EXPECT_EQ(frame.contentFrame()->maximumHeight(), 0);

    // Content added while collapsed: the next expansion reaches the new height.
    frame.addContentWidget(block(60));
    QCoreApplication::processEvents(); // the layout shows the new child
    const int second = frame.contentFrame()->sizeHint().height();
    ASSERT_GT(second, first);
    toggleAndFinish(frame);
    EXPECT_EQ(frame.contentFrame()->maximumHeight(), second);
}

// A text that grows once the section is open (the camera wizard's source
// information arrives with the stream) is shown whole, and the section
// folds from the height it has reached.
TEST(QExpandingFrame, AnOpenSectionFollowsItsContentAsItGrows)
{
    QExpandingFrame frame;
    QWidget* text = block(40);
    frame.addContentWidget(text);
    frame.show();
    toggleAndFinish(frame);
    QFrame& content = *frame.contentFrame();

    text->setFixedHeight(90);
    ASSERT_TRUE(QTest::qWaitFor([&] { return content.sizeHint().height() >= 90; }));
    EXPECT_TRUE(QTest::qWaitFor([&] { return content.height() >= 90; })) << "the grown content is cut";
    EXPECT_EQ(content.maximumHeight(), content.sizeHint().height());

    toggleAndFinish(frame);
    EXPECT_EQ(content.maximumHeight(), 0);
    toggleAndFinish(frame);
    EXPECT_EQ(content.maximumHeight(), content.sizeHint().height()) << "opened again to the grown height";

    // Grown while the section opens: it reaches the new height once open.
    toggleAndFinish(frame);
    QSignalSpy finished(frame.animationGroup(), &QAbstractAnimation::finished);
    QTest::mouseClick(frame.titleButton(), Qt::LeftButton);
    text->setFixedHeight(130);
    ASSERT_TRUE(finished.wait(5000));
    EXPECT_TRUE(QTest::qWaitFor([&] { return content.height() >= 130; })) << "grown while opening, cut once open";
    EXPECT_EQ(content.maximumHeight(), content.sizeHint().height());
}

namespace {
// The tree's own drag handlers, given the events the viewport receives
// (the application delivers a drop only inside a real drag session).
struct DroppableTree : QDragTreeWidget {
    using QDragTreeWidget::dragEnterEvent;
    using QDragTreeWidget::dropEvent;
};

// A shown tree of four top-level rows, one with a child.
struct DragTree {
    DroppableTree tree;
    QMimeData data;

    DragTree()
    {
        tree.setColumnCount(1);
        tree.setDragDropMode(QAbstractItemView::InternalMove);
        for (const char* name : {"a", "b", "c", "d"})
            tree.addTopLevelItem(new QTreeWidgetItem(QStringList(QString::fromLatin1(name))));
        tree.topLevelItem(1)->addChild(new QTreeWidgetItem(QStringList(QStringLiteral("b1"))));
        tree.expandAll();
        tree.resize(200, 400);
        tree.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&tree));
        tree.doItemsLayout();
    }
    QPoint centreOf(QTreeWidgetItem* item) const
    {
        const QRect r = tree.visualItemRect(item);
        EXPECT_FALSE(r.isEmpty());
        return r.center();
    }

    // Drags the current item and drops it at the viewport point.
    void drop(QTreeWidgetItem* dragged, const QPoint& at)
    {
        tree.setCurrentItem(dragged);
        QDragEnterEvent enter(at, Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
        tree.dragEnterEvent(&enter);
        QDropEvent dropped(QPointF(at), Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
        tree.dropEvent(&dropped);
    }
    QStringList order() const
    {
        QStringList names;
        for (int i = 0; i < tree.topLevelItemCount(); ++i)
            names.append(tree.topLevelItem(i)->text(0));
        return names;
    }
};
} // namespace

TEST(QDragTreeWidget, MovingRowZeroOntoRowTwoReportsTheMove)
{
    DragTree t;
    QSignalSpy moved(&t.tree, &QDragTreeWidget::itemMoved);
    t.drop(t.tree.topLevelItem(0), t.centreOf(t.tree.topLevelItem(2)));
    ASSERT_EQ(moved.size(), 1);
    EXPECT_EQ(moved.at(0).at(0).toInt(), 0);
    EXPECT_EQ(moved.at(0).at(1).toInt(), 2);
    EXPECT_EQ(t.order(), (QStringList{"b", "c", "a", "d"}));
    EXPECT_EQ(t.tree.topLevelItem(0)->childCount(), 1) << "the moved rows keep their children";
}

TEST(QDragTreeWidget, DropsThatMoveNothingReportNothing)
{
    const QStringList before{"a", "b", "c", "d"};
    {
        DragTree t; // onto its own row
        QSignalSpy moved(&t.tree, &QDragTreeWidget::itemMoved);
        t.drop(t.tree.topLevelItem(2), t.centreOf(t.tree.topLevelItem(2)));
        EXPECT_TRUE(moved.isEmpty());
        EXPECT_EQ(t.order(), before);
    }
    {
        DragTree t; // a child row
        QSignalSpy moved(&t.tree, &QDragTreeWidget::itemMoved);
        t.drop(t.tree.topLevelItem(1)->child(0), t.centreOf(t.tree.topLevelItem(3)));
        EXPECT_TRUE(moved.isEmpty());
        EXPECT_EQ(t.order(), before);
        EXPECT_EQ(t.tree.topLevelItem(1)->childCount(), 1);
    }
    {
        DragTree t; // below the last row: no index there
        QSignalSpy moved(&t.tree, &QDragTreeWidget::itemMoved);
        t.drop(t.tree.topLevelItem(0), QPoint(10, t.tree.viewport()->height() - 2));
        EXPECT_TRUE(moved.isEmpty());
        EXPECT_EQ(t.order(), before);
    }
}

TEST(QDynamicComboBox, SignalsBeforeTheListOpensSoTheOwnerCanRefill)
{
    QDynamicComboBox box;
    box.show();
    int shownWhenRefilled = -1;
    QObject::connect(&box, &QDynamicComboBox::popupShown, &box, [&] {
        shownWhenRefilled = box.view()->isVisible() ? 1 : 0;
        box.clear();
        box.addItems({QStringLiteral("COM3"), QStringLiteral("COM4")});
    });
    box.showPopup();
    EXPECT_EQ(shownWhenRefilled, 0) << "the slot runs before the list is shown";
    EXPECT_EQ(box.count(), 2);
    EXPECT_TRUE(box.view()->isVisible());
    box.hidePopup();
}

TEST(ClickableLabel, OnlyTheLeftButtonClicks)
{
    ClickableLabel label(nullptr);
    label.show();
    QSignalSpy clicked(&label, &ClickableLabel::clicked);
    QTest::mouseClick(&label, Qt::RightButton);
    QTest::mouseClick(&label, Qt::MiddleButton);
    EXPECT_TRUE(clicked.isEmpty());
    QTest::mouseClick(&label, Qt::LeftButton);
    EXPECT_EQ(clicked.size(), 1);
}

namespace {
void enter(QWidget& w)
{
    QEnterEvent event(QPointF(5, 5), w.mapToGlobal(QPointF(5, 5)), w.mapToGlobal(QPointF(5, 5)));
    QApplication::sendEvent(&w, &event);
}
void leave(QWidget& w)
{
    QEvent event(QEvent::Leave);
    QApplication::sendEvent(&w, &event);
}
} // namespace

TEST(HoverPushButton, LeavingBeforeTheDelayGivesNoTrigger)
{
    HoverPushButton button;
    QSignalSpy entered(&button, &HoverPushButton::HoverEnter);
    QSignalSpy left(&button, &HoverPushButton::HoverLeave);
    QSignalSpy triggered(&button, &HoverPushButton::HoverTrigger);
    enter(button);
    EXPECT_TRUE(button.hoverTimerRunning());
    leave(button);
    EXPECT_EQ(entered.size(), 1);
    EXPECT_EQ(left.size(), 1);
    EXPECT_FALSE(button.hoverTimerRunning()) << "the timer is stopped, so no trigger can follow";
    QCoreApplication::processEvents();
    EXPECT_TRUE(triggered.isEmpty());
}

TEST(HoverPushButton, RestingTriggersOncePerEntry)
{
    HoverPushButton button;
    QSignalSpy triggered(&button, &HoverPushButton::HoverTrigger);
    for (int entry = 1; entry <= 2; ++entry) {
        enter(button);
        ASSERT_TRUE(triggered.wait(5000));
        EXPECT_EQ(triggered.size(), entry);
        EXPECT_FALSE(button.hoverTimerRunning()) << "one trigger per entry";
        leave(button);
    }
}

TEST(FlowLayout, TakeAtOutOfRangeGivesNullAndKeepsTheItems)
{
    QWidget host;
    auto* flow = new FlowLayout;
    host.setLayout(flow);
    flow->addWidget(new QLabel(QStringLiteral("one")));
    flow->addWidget(new QLabel(QStringLiteral("two")));
    EXPECT_EQ(flow->takeAt(2), nullptr);
    EXPECT_EQ(flow->takeAt(-1), nullptr);
    EXPECT_EQ(flow->count(), 2);
    std::unique_ptr<QLayoutItem> taken(flow->takeAt(0));
    ASSERT_TRUE(taken);
    EXPECT_EQ(static_cast<QLabel*>(taken->widget())->text(), QStringLiteral("one"));
    EXPECT_EQ(flow->count(), 1);
    delete taken->widget();
}

TEST(InvertPixmapLightness, InvertsLightnessKeepsHueAndLeavesInvisiblePixels)
{
    QImage image(4, 1, QImage::Format_ARGB32);
    image.setPixel(0, 0, qRgba(255, 255, 255, 255));
    image.setPixel(1, 0, qRgba(0, 0, 0, 255));
    image.setPixel(2, 0, QColor::fromHslF(0.6f, 0.8f, 0.2f).rgba());
    image.setPixel(3, 0, qRgba(200, 10, 10, 5)); // too transparent to be seen: unchanged
    const QImage out = invertPixmapLightness(QPixmap::fromImage(image)).toImage().convertToFormat(QImage::Format_ARGB32);
    EXPECT_EQ(out.pixel(0, 0), qRgba(0, 0, 0, 255));
    EXPECT_EQ(out.pixel(1, 0), qRgba(255, 255, 255, 255));
    const QColor inverted = QColor::fromRgba(out.pixel(2, 0));
    EXPECT_NEAR(inverted.hslHueF(), 0.6f, 0.01f);
    EXPECT_NEAR(inverted.hslSaturationF(), 0.8f, 0.02f);
    EXPECT_NEAR(inverted.lightnessF(), 0.8f, 0.01f);
    const QImage plain = QPixmap::fromImage(image).toImage().convertToFormat(QImage::Format_ARGB32);
    EXPECT_EQ(out.pixel(3, 0), plain.pixel(3, 0));
}

TEST(ElidedLabel, ShortensToItsWidthAndKeepsRoomForOneCharacter)
{
    ElidedLabel label;
    label.setText(QStringLiteral("A rather long layer name that does not fit"));
    label.resize(80, 20);
    label.elideText();
    EXPECT_TRUE(label.elidedText().endsWith(QChar(0x2026))) << label.elidedText().toStdString();
    EXPECT_LT(label.elidedText().size(), label.text().size());
    const QFontMetrics metrics(label.font());
    EXPECT_EQ(label.minimumWidth(), metrics.horizontalAdvance(QStringLiteral("A...")) + 1);
}

namespace {
// A fixed 100 x 30 block, so where the flow places it is known.
QWidget* fixedBlock()
{
    auto* w = new QWidget;
    w->setFixedSize(100, 30);
    return w;
}
} // namespace

TEST(FlowLayout, WrapsWhatDoesNotFitToTheStartOfTheNextRow)
{
    QWidget host;
    auto* flow = new FlowLayout(0, 10, 10);
    host.setLayout(flow);
    QWidget* blocks[] = {fixedBlock(), fixedBlock(), fixedBlock()};
    for (QWidget* b : blocks)
        flow->addWidget(b);
    flow->setGeometry(QRect(0, 0, 250, 200));
    EXPECT_EQ(blocks[0]->geometry(), QRect(0, 0, 100, 30));
    EXPECT_EQ(blocks[1]->geometry(), QRect(110, 0, 100, 30));
    EXPECT_EQ(blocks[2]->geometry(), QRect(0, 40, 100, 30));
    EXPECT_EQ(flow->heightForWidth(250), 30 + 10 + 30);
    EXPECT_EQ(flow->heightForWidth(400), 30) << "all in one row";
    EXPECT_EQ(flow->itemAt(-1), nullptr);
    EXPECT_EQ(flow->itemAt(flow->count()), nullptr);
    EXPECT_EQ(flow->minimumSize(), QSize(100, 30));
}

TEST(FlowLayout, ANegativeSpacingComesFromTheWidgetsStyle)
{
    QWidget host;
    auto* flow = new FlowLayout(0);
    EXPECT_EQ(flow->horizontalSpacing(), -1) << "no parent yet";
    host.setLayout(flow);
    QWidget* blocks[] = {fixedBlock(), fixedBlock()};
    for (QWidget* b : blocks)
        flow->addWidget(b);
    int expected = host.style()->pixelMetric(QStyle::PM_LayoutHorizontalSpacing, nullptr, &host);
    if (expected < 0)
        expected = blocks[0]->style()->layoutSpacing(QSizePolicy::PushButton, QSizePolicy::PushButton, Qt::Horizontal);
    flow->setGeometry(QRect(0, 0, 400, 100));
    EXPECT_EQ(blocks[1]->x(), 100 + expected);

    // Inside another layout, that layout's spacing.
    QWidget outerHost;
    auto* outer = new QVBoxLayout(&outerHost);
    outer->setSpacing(17);
    auto* nested = new FlowLayout(0);
    outer->addLayout(nested);
    EXPECT_EQ(nested->horizontalSpacing(), 17);
    EXPECT_EQ(nested->verticalSpacing(), 17);
}

TEST(CornerWidget, AnswersTheCornerSetOrClicked)
{
    CornerWidget corner;
    corner.show();
    int h = -1;
    int v = -1;
    corner.getCorner(h, v);
    EXPECT_EQ(std::pair(h, v), std::pair(0, 2)) << "a new chooser is at the lower left";
    EXPECT_TRUE(corner.findChild<QRadioButton*>(QStringLiteral("rb_BL"))->isChecked());

    corner.setCorner(2, 0);
    EXPECT_TRUE(corner.findChild<QRadioButton*>(QStringLiteral("rb_UR"))->isChecked());
    corner.getCorner(h, v);
    EXPECT_EQ(std::pair(h, v), std::pair(2, 0));

    corner.setCorner(1, 1); // no corner: stored, the buttons stay
    corner.getCorner(h, v);
    EXPECT_EQ(std::pair(h, v), std::pair(1, 1));
    EXPECT_TRUE(corner.findChild<QRadioButton*>(QStringLiteral("rb_UR"))->isChecked());

    const struct {
        const char* button;
        int horizontal;
        int vertical;
    } clicks[] = {{"rb_UL", 0, 0}, {"rb_BR", 2, 2}, {"rb_UR", 2, 0}, {"rb_BL", 0, 2}};
    for (const auto& c : clicks) {
        clickRadioIndicator(corner.findChild<QRadioButton*>(QLatin1StringView(c.button)));
        corner.getCorner(h, v);
        EXPECT_EQ(std::pair(h, v), std::pair(c.horizontal, c.vertical)) << c.button;
    }

    auto* group = corner.findChild<QGroupBox*>(QStringLiteral("grpCorner"));
    EXPECT_EQ(group->title(), "Corner");
    corner.setTitle(QStringLiteral("Origin"));
    EXPECT_EQ(group->title(), "Origin");
    saveScreenshot(corner, QStringLiteral("corner-widget"));
}

TEST(EasyFloatWidget, APresetFromTheMenuSetsTheBoxAndSignalsOnce)
{
    EasyFloatWidget widget;
    widget.show();
    EXPECT_EQ(widget.label()->text(), "Number");
    EXPECT_LT(widget.label()->geometry().bottom(), widget.spinBox()->geometry().top()) << "the label above the box";
    QStringList offered;
    for (QAction* action : widget.presetMenu()->actions())
        offered.append(action->text());
    EXPECT_EQ(offered, (QStringList{"0.1", "1", "10", "100"}));
    EXPECT_EQ(widget.menuButton()->menu(), widget.presetMenu());

    QSignalSpy changed(&widget, &EasyFloatWidget::valueChanged);
    widget.presetMenu()->actions().at(2)->trigger();
    EXPECT_EQ(widget.spinBox()->value(), 10.0);
    ASSERT_EQ(changed.size(), 1);
    EXPECT_EQ(changed.at(0).at(0).toFloat(), 10.0f);
    widget.presetMenu()->actions().at(3)->trigger();
    EXPECT_EQ(widget.spinBox()->value(), 100.0) << "the largest preset fits the box's range";

    EasyFloatWidget large(QStringLiteral("Power"), {1234567.0f}, Qt::Horizontal);
    EXPECT_EQ(large.presetMenu()->actions().at(0)->text(), "1.23457e+06");
    large.show();
    EXPECT_LT(large.label()->geometry().right(), large.spinBox()->geometry().left()) << "the label left of the box";
    large.resize(400, 80);
    QCoreApplication::processEvents();
    const int side = large.spinBox()->height();
    EXPECT_EQ(large.menuButton()->size(), QSize(side, side)) << "a square as tall as the box";
}

TEST(ReusableWidgets, EachIsMadeByItsTypeNameWithItsDefaults)
{
    registerReusableWidgetTypes();
    for (const char* type : {"HoverPushButton*", "EasyFloatWidget*", "ElidedLabel*", "FlowLayout*", "ClickableLabel*"}) {
        SCOPED_TRACE(type);
        const QMetaType metaType = QMetaType::fromName(type);
        ASSERT_TRUE(metaType.isValid());
        ASSERT_NE(metaType.metaObject(), nullptr);
        std::unique_ptr<QObject> made(metaType.metaObject()->newInstance());
        ASSERT_NE(made, nullptr);
        EXPECT_EQ(QByteArray(made->metaObject()->className()) + '*', QByteArray(type));
    }
    QMetaType editorType = QMetaType::fromName("EasyFloatWidget*");
    std::unique_ptr<QObject> made(editorType.metaObject()->newInstance());
    EXPECT_EQ(static_cast<EasyFloatWidget*>(made.get())->presetMenu()->actions().size(), 4);
}
