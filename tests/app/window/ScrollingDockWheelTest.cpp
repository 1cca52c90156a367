// A side panel taller than its dock scrolls under the wheel, also where the
// pointer is over a number or drop-down box; such a box takes the wheel only
// once it has the focus.
#include "window/ScrollingDock.h"

#include <QApplication>
#include <QComboBox>
#include <QDockWidget>
#include <QMainWindow>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpinBox>
#include <QTest>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <gtest/gtest.h>

namespace {

void wheelDown(QWidget* over)
{
    const QPointF at(over->width() / 2.0, over->height() / 2.0);
    QWheelEvent wheel(at, over->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(over, &wheel);
}

} // namespace

TEST(ScrollingDockWheel, TheWheelScrollsThePanelPastUnfocusedBoxes)
{
    QMainWindow window;
    auto* dock = new QDockWidget(QStringLiteral("Panel"), &window);
    dock->setObjectName(QStringLiteral("dwPanel"));
    auto* contents = new QWidget;
    auto* column = new QVBoxLayout(contents);
    QSpinBox* number = nullptr;
    QComboBox* choice = nullptr;
    for (int row = 0; row < 30; ++row) {
        auto* box = new QSpinBox(contents);
        box->setRange(0, 100);
        box->setValue(50);
        column->addWidget(box);
        number = number ? number : box;
        auto* combo = new QComboBox(contents);
        combo->addItems({QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")});
        combo->setCurrentIndex(1);
        column->addWidget(combo);
        choice = choice ? choice : combo;
    }
    dock->setWidget(contents);
    window.addDockWidget(Qt::RightDockWidgetArea, dock);
    scrollDockContents(*dock);
    window.resize(400, 300);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    auto* scroll = qobject_cast<QScrollArea*>(dock->widget());
    ASSERT_NE(scroll, nullptr);
    // The window's first box took the focus as it opened; the user has clicked nowhere yet.
    if (QWidget* focused = QApplication::focusWidget())
        focused->clearFocus();
    QScrollBar* bar = scroll->verticalScrollBar();
    ASSERT_GT(bar->maximum(), 0) << "the panel is taller than its dock";

    for (QWidget* box : {static_cast<QWidget*>(number), static_cast<QWidget*>(choice)}) {
        SCOPED_TRACE(box->metaObject()->className());
        bar->setValue(0);
        EXPECT_NE(box->focusPolicy(), Qt::WheelFocus) << "the wheel alone gives no focus";
        wheelDown(box);
        EXPECT_GT(bar->value(), 0) << "the panel scrolled";
    }
    EXPECT_EQ(number->value(), 50);
    EXPECT_EQ(choice->currentIndex(), 1);

    // Focused, a box takes the wheel as before.
    number->setFocus();
    ASSERT_TRUE(QTest::qWaitFor([&] { return number->hasFocus(); }));
    wheelDown(number);
    EXPECT_EQ(number->value(), 49);
    choice->setFocus();
    ASSERT_TRUE(QTest::qWaitFor([&] { return choice->hasFocus(); }));
    wheelDown(choice);
    EXPECT_EQ(choice->currentIndex(), 2);
}
