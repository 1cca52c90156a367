#include "window/WindowPlacement.h"

#include "app/PreferencesFixture.h"
#include "VirtualDisplay.h"

#include <QGuiApplication>
#include <QMainWindow>
#include <QProcess>
#include <QScreen>
#include <QTest>

#include <gtest/gtest.h>

namespace {

bool onX11()
{
    return QGuiApplication::platformName() == u"xcb";
}

// A main window as the program builds it: a central widget and a dock, so
// that it has a state to store.
class TestWindow : public QMainWindow
{
public:
    TestWindow()
    {
        setCentralWidget(new QWidget);
        setMinimumSize(200, 150);
    }
};

// Counts what the restore asks of the window; Shift is never held.
class CountingRestoreTarget : public WindowRestoreTarget
{
public:
    void setToolIconSize(int) override {}
    void applyDisplayFontSize(float) override {}
    void runDisplayChecks() override { ++checks; }
    void applyDockVisibility() override { ++dockVisibility; }
    bool shiftHeld() const override { return false; }
    int checks = 0;
    int dockVisibility = 0;
};

using WindowPlacementOnX11 = PreferencesFixture;

} // namespace

// Runs in a copy of this program on a virtual X display (the case below
// starts it); the test platform cannot place windows.
TEST_F(WindowPlacementOnX11, AWindowClosedAtAPlaceReopensThere)
{
    if (!onX11())
        GTEST_SKIP() << "runs on an X display, started by WindowPlacementUnderXvfb";
    QRect closedAt;
    {
        TestWindow first;
        first.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&first));
        first.setGeometry(123, 145, 640, 480);
        ASSERT_TRUE(QTest::qWaitFor([&] { return first.geometry() == QRect(123, 145, 640, 480); }, 5000))
            << "the display did not place the window";
        closedAt = first.geometry();
        storeWindowPlacement(first, *prefs);
        first.close();
    }
    EXPECT_EQ(prefs->WindowScreenHash, screenIdentity(QGuiApplication::primaryScreen()));
    EXPECT_FALSE(prefs->WindowState.isEmpty());

    TestWindow second;
    CountingRestoreTarget target;
    restoreWindowGeometry(second, *prefs, target);
    second.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&second));
    EXPECT_TRUE(QTest::qWaitFor([&] { return second.geometry() == closedAt; }, 5000))
        << "reopened at " << second.geometry().x() << "," << second.geometry().y() << " "
        << second.geometry().width() << "x" << second.geometry().height();
    EXPECT_EQ(target.checks, 1);
    EXPECT_EQ(target.dockVisibility, 1);

    // A stored width beyond the screen: as wide as the area, centred.
    prefs->WindowPosX = 100.0f;
    prefs->WindowSizeX = 5000.0f;
    TestWindow third;
    CountingRestoreTarget thirdTarget;
    restoreWindowGeometry(third, *prefs, thirdTarget);
    third.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&third));
    const QRect area = third.screen()->availableGeometry();
    EXPECT_TRUE(QTest::qWaitFor([&] { return third.geometry().width() == area.width(); }, 5000));
    EXPECT_EQ(third.geometry().x(), area.x());
}

TEST(WindowPlacementUnderXvfb, RunsTheX11CasesOnAVirtualDisplay)
{
    if (onX11())
        GTEST_SKIP() << "already on X";
    const VirtualDisplayRun run = runOnVirtualDisplay(QStringLiteral("WindowPlacementOnX11.*"));
    ASSERT_TRUE(run.displayStarted) << "Xvfb gave no display";
    const QString& output = run.output;
    ASSERT_TRUE(run.finished) << output.toStdString();
    EXPECT_EQ(run.exitCode, 0) << output.toStdString();
    EXPECT_TRUE(output.contains("[  PASSED  ] 1 test")) << output.toStdString();
    EXPECT_FALSE(output.contains("SKIPPED")) << output.toStdString();
}
