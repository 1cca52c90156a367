#include "widgets/MultiActionButton.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QCursor>
#include <QMenu>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QToolBar>

#include <functional>

namespace {
QIcon solidIcon(const QColor& colour)
{
    QPixmap pixmap(128, 128);
    pixmap.fill(colour);
    return QIcon(pixmap);
}

// A tool bar with one button grouping three actions, the first current.
struct ButtonFixture {
    QToolBar bar;
    MultiActionButton* button = new MultiActionButton;
    QAction line{solidIcon(Qt::red), QStringLiteral("Line")};
    QAction circle{solidIcon(Qt::red), QStringLiteral("Circle")};
    QAction text{solidIcon(Qt::red), QStringLiteral("Text")};

    ButtonFixture()
    {
        for (QAction* a : {&line, &circle, &text}) {
            a->setCheckable(true);
            a->setToolTip(a->text() + QStringLiteral(" tool"));
            button->addMenuAction(a);
        }
        button->addMenuAction(&line); // no duplicates
        button->setCurrentAction(&line);
        button->setIconSize(QSize(32, 32));
        bar.addWidget(button);
        bar.show();
        QCoreApplication::processEvents();
    }
    // The pointer where a click would be, in button coordinates.
    void pointAt(const QPoint& p) { QCursor::setPos(button->mapToGlobal(p)); }
};

// Runs `act` on the action menu once it is open, from the menu's own event loop.
void whenMenuOpens(MultiActionButton* button, std::function<void(QMenu*)> act)
{
    auto* poll = new QTimer(button);
    QObject::connect(poll, &QTimer::timeout, button, [button, poll, act] {
        QMenu* menu = button->openMenu();
        if (!menu || !menu->isVisible())
            return;
        poll->stop();
        poll->deleteLater();
        act(menu);
    });
    poll->start(10);
}

void choose(QMenu* menu, QAction* action)
{
    QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(action).center());
}
} // namespace

TEST(MultiActionButton, MirrorsTheCurrentActionWithTheCornerTriangle)
{
    ButtonFixture f;
    EXPECT_EQ(f.button->menuActions().size(), 3);
    EXPECT_EQ(f.button->currentAction(), &f.line);
    EXPECT_EQ(f.button->toolTip(), QStringLiteral("Line tool"));
    EXPECT_TRUE(f.button->isCheckable());

    const QImage icon = f.button->icon().pixmap(128, 128).toImage().convertToFormat(QImage::Format_ARGB32);
    const QColor corner = icon.pixelColor(124, 124);
    const QColor inside = icon.pixelColor(10, 10);
    EXPECT_EQ(inside, QColor(Qt::red));
    EXPECT_GT(corner.green(), 100) << "the teal triangle over the red icon";
    EXPECT_LT(corner.red(), 100);

    QAction stranger(QStringLiteral("Elsewhere"));
    f.button->setCurrentAction(&stranger);
    EXPECT_EQ(f.button->currentAction(), &f.line) << "an action never added changes nothing";

    f.line.setEnabled(false);
    EXPECT_FALSE(f.button->isEnabled());
    f.line.setEnabled(true);
    EXPECT_TRUE(f.button->isEnabled());
    f.line.setChecked(true);
    EXPECT_TRUE(f.button->isChecked());
}

TEST(MultiActionButton, QuickClickRunsTheCurrentAction)
{
    ButtonFixture f;
    QSignalSpy line(&f.line, &QAction::triggered);
    QSignalSpy circle(&f.circle, &QAction::triggered);
    f.pointAt(QPoint(2, 2));
    QTest::mouseClick(f.button, Qt::LeftButton, {}, QPoint(2, 2));
    EXPECT_EQ(line.size(), 1);
    EXPECT_TRUE(circle.isEmpty());
    EXPECT_EQ(f.button->openMenu(), nullptr);
    EXPECT_TRUE(f.button->isChecked()) << "checked like the action it ran";
}

TEST(MultiActionButton, HoldingOpensTheMenuAndTheChoiceBecomesCurrent)
{
    ButtonFixture f;
    QSignalSpy line(&f.line, &QAction::triggered);
    QSignalSpy circle(&f.circle, &QAction::triggered);
    bool opened = false;
    bool uncheckedWhileOpen = false;
    whenMenuOpens(f.button, [&](QMenu* menu) {
        opened = true;
        uncheckedWhileOpen = !f.button->isChecked();
        EXPECT_EQ(menu->actions().size(), 3);
        choose(menu, &f.circle);
    });
    f.pointAt(QPoint(2, 2));
    QTest::mousePress(f.button, Qt::LeftButton, {}, QPoint(2, 2));
    // The hold timer (the button's own) opens the menu; the poller chooses.
    ASSERT_TRUE(QTest::qWaitFor([&] { return opened && f.button->openMenu() == nullptr; }, 10000));
    QTest::mouseRelease(f.button, Qt::LeftButton, {}, QPoint(2, 2));

    EXPECT_TRUE(uncheckedWhileOpen);
    EXPECT_TRUE(line.isEmpty()) << "holding runs nothing by itself";
    EXPECT_EQ(circle.size(), 1);
    EXPECT_EQ(f.button->currentAction(), &f.circle);
    EXPECT_EQ(f.button->toolTip(), QStringLiteral("Circle tool"));
    EXPECT_TRUE(f.button->isChecked());
    EXPECT_FALSE(f.button->isDown());
    const QImage icon = f.button->icon().pixmap(128, 128).toImage().convertToFormat(QImage::Format_ARGB32);
    EXPECT_GT(icon.pixelColor(124, 124).green(), 100) << "the new icon has the triangle too";
}

TEST(MultiActionButton, CornerClickOpensTheMenuAndEscapeRunsNothing)
{
    ButtonFixture f;
    QSignalSpy line(&f.line, &QAction::triggered);
    bool opened = false;
    whenMenuOpens(f.button, [&](QMenu* menu) {
        opened = true;
        QTest::keyClick(menu, Qt::Key_Escape);
    });
    const QPoint corner(f.button->width() - 2, f.button->height() - 2);
    f.pointAt(corner);
    QTest::mouseClick(f.button, Qt::LeftButton, {}, corner);
    EXPECT_TRUE(opened);
    EXPECT_TRUE(line.isEmpty());
    EXPECT_EQ(f.button->currentAction(), &f.line);
}

TEST(MultiActionButton, WithoutCurrentActionAClickDoesNothing)
{
    QToolBar bar;
    auto* button = new MultiActionButton;
    QAction a(QStringLiteral("A"));
    button->addMenuAction(&a);
    bar.addWidget(button);
    bar.show();
    QSignalSpy ran(&a, &QAction::triggered);
    QCursor::setPos(button->mapToGlobal(QPoint(1, 1)));
    QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(1, 1));
    EXPECT_TRUE(ran.isEmpty());
}

TEST(MultiActionButton, MenuOpensWhereThereIsRoom)
{
    ButtonFixture f;
    const QRect screen = f.button->screen()->availableGeometry();
    const QSize menu(150, 200);
    // Near the bottom edge of a horizontal bar: above the button.
    f.bar.move(screen.left() + 10, screen.bottom() - f.bar.height() - 5);
    QCoreApplication::processEvents();
    const QPoint above = f.button->menuPosition(true, menu);
    EXPECT_EQ(above.y(), f.button->mapToGlobal(QPoint(0, 0)).y() - menu.height() + 1);
    // Near the right edge of a vertical bar: to the left of the button.
    f.bar.move(screen.right() - f.bar.width() - 5, screen.top() + 10);
    QCoreApplication::processEvents();
    const QPoint left = f.button->menuPosition(false, menu);
    EXPECT_LE(left.x(), f.button->mapToGlobal(QPoint(0, 0)).x() - menu.width());
    EXPECT_GE(left.x(), screen.left());
}

// The corner triangle's click area widens the button once per icon width.
TEST(MultiActionButton, WidensForTheCornerOncePerIconWidth)
{
    ButtonFixture f;
    const int extra = int(float(f.button->devicePixelRatio()) * 32.0f);
    f.button->setIconSize(QSize(48, 48));
    f.button->updateMinimumWidth();
    EXPECT_EQ(f.button->minimumWidth(), f.button->minimumSizeHint().width() + extra);

    f.button->setMinimumWidth(5);
    f.button->updateMinimumWidth();
    EXPECT_EQ(f.button->minimumWidth(), 5) << "same icon width: nothing changes";

    f.button->setIconSize(QSize(64, 64));
    f.button->updateMinimumWidth();
    EXPECT_EQ(f.button->minimumWidth(), f.button->minimumSizeHint().width() + extra);
}
