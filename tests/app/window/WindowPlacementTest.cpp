#include "window/DisplayChecks.h"
#include "window/WindowPlacement.h"

#include "app/PreferencesFixture.h"
#include "app/messages/MessageBoxDriver.h"

#include <QDockWidget>
#include <QGuiApplication>
#include <QMainWindow>
#include <QScreen>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

TEST(FitRectInArea, ShrinksAndCentresWhatReachesPastTheArea)
{
    const QRect area(100, 50, 1000, 800);
    struct Case {
        const char* name;
        QRect rect;
        QRect relative;
    };
    const Case cases[] = {
        {"inside keeps its place", QRect(200, 100, 300, 200), QRect(100, 50, 300, 200)},
        {"wider than the area: full width, centred", QRect(150, 100, 1500, 200), QRect(0, 50, 1000, 200)},
        {"past the right edge: centred", QRect(900, 100, 400, 200), QRect(300, 50, 400, 200)},
        {"past the bottom edge: centred", QRect(200, 700, 300, 200), QRect(100, 300, 300, 200)},
        {"left of the area: moved to its edge", QRect(0, 0, 300, 200), QRect(0, 0, 300, 200)},
        {"taller than the area", QRect(200, 60, 300, 900), QRect(100, 0, 300, 800)},
        {"exactly the area", QRect(100, 50, 1000, 800), QRect(0, 0, 1000, 800)},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(fitRectInArea(area, c.rect, true), c.relative) << c.name;
        EXPECT_EQ(fitRectInArea(area, c.rect, false), c.relative.translated(area.topLeft())) << c.name;
    }
}

TEST(WindowPlacement, TheAdjustedAreaLeavesRoomForTheFrame)
{
    EXPECT_EQ(adjustedAvailableArea(QRect(0, 30, 1920, 1050), QSize(2, 28)), QRect(2, 58, 1918, 1022));
}

TEST(WindowPlacement, AStoredPlaceComesBackAtEveryRatio)
{
    const QRect area(2, 58, 1918, 1022);
    const QRect places[] = {
        QRect(2, 58, 800, 600),  QRect(3, 59, 801, 601),  QRect(100, 200, 1001, 777),
        QRect(0, 10, 333, 222), QRect(-7, -5, 640, 480), QRect(1919, 1079, 1, 1),
    };
    for (double ratio : {1.0, 1.25, 1.5, 1.75, 2.0, 2.5, 3.0}) {
        for (const QRect& place : places) {
            const QRect stored = storedClientRect(place, area, ratio);
            EXPECT_EQ(restoredClientRect(stored, area, ratio), place) << "ratio " << ratio << " place "
                                                                     << place.x() << "," << place.y() << " "
                                                                     << place.width() << "x" << place.height();
        }
    }
    EXPECT_EQ(storedClientRect(QRect(12, 68, 800, 600), area, 1.5), QRect(15, 15, 1200, 900)) << "device pixels";
}

TEST(WindowPlacement, ScreensAreFoundByNameAndSerialNumber)
{
    QScreen* primary = QGuiApplication::primaryScreen();
    ASSERT_NE(primary, nullptr);
    const QString identity = screenIdentity(primary);
    EXPECT_EQ(identity.size(), 24) << "Base64 of an MD5 digest";
    EXPECT_EQ(findScreenByIdentity(identity), int(QGuiApplication::screens().indexOf(primary)));
    EXPECT_EQ(findScreenByIdentity(QString()), -1);
    EXPECT_EQ(findScreenByIdentity("AAAAAAAAAAAAAAAAAAAAAA=="), -1);
}

TEST(DisplaySize, FindsTheLargestFontAndIconsThatFit)
{
    struct Case {
        int width, height, font, step;
    };
    const Case cases[] = {
        {900, 900, 8, 0},    {1000, 960, 9, 0},   {1280, 1000, 13, 2},
        {2540, 1380, 24, 6}, {1008, 928, 8, 0},   {1009, 929, 9, 0},  {1009, 936, 10, 0},
    };
    for (const Case& c : cases) {
        const DisplaySize size = findFittingDisplaySize(c.width, c.height);
        EXPECT_EQ(size.fontSize, c.font) << c.width << "x" << c.height;
        EXPECT_EQ(size.iconStep, c.step) << c.width << "x" << c.height;
    }
}

TEST(DisplaySize, SuitableScreensHaveAtLeast1366By1077Pixels)
{
    EXPECT_TRUE(isSuitableScreenSize(QSize(1366, 1077)));
    EXPECT_FALSE(isSuitableScreenSize(QSize(1365, 1080)));
    EXPECT_FALSE(isSuitableScreenSize(QSize(1920, 1076)));
    EXPECT_TRUE(isSuitableScreenSize(QSize(3840, 2160)));
}

namespace {

class DockLayout : public PreferencesFixture
{
protected:
    QDockWidget* dock(const QString& name, Qt::DockWidgetArea area)
    {
        auto* widget = new QDockWidget(name, &window);
        widget->setObjectName(name);
        widget->setWidget(new QWidget);
        window.addDockWidget(area, widget);
        return widget;
    }
    QMainWindow window;
};

} // namespace

TEST_F(DockLayout, RowsAreTabGroupsAndTheMinimalLayoutLeavesOnePerSide)
{
    window.setCentralWidget(new QWidget);
    QDockWidget* move = dock("dwMove", Qt::RightDockWidgetArea);
    QDockWidget* cuts = dock("dwCuts", Qt::RightDockWidgetArea);
    QDockWidget* library = dock("dwLibrary", Qt::RightDockWidgetArea);
    dock("dwTop", Qt::RightDockWidgetArea);
    QDockWidget* art = dock("dwArt", Qt::LeftDockWidgetArea);
    QDockWidget* console = dock("dwConsole", Qt::LeftDockWidgetArea);
    window.tabifyDockWidget(cuts, library);
    window.show();

    EXPECT_EQ(countDockRows(window, Qt::RightDockWidgetArea), 2) << "move, and cuts with library; dwTop not counted";
    EXPECT_EQ(countDockRows(window, Qt::LeftDockWidgetArea), 2);
    console->setFloating(true);
    EXPECT_EQ(countDockRows(window, Qt::LeftDockWidgetArea), 1) << "floating docks are no row";
    console->setFloating(false);

    useMinimalDockLayout(window, prefs.get());
    EXPECT_EQ(countDockRows(window, Qt::RightDockWidgetArea), 1);
    EXPECT_EQ(countDockRows(window, Qt::LeftDockWidgetArea), 1);
    EXPECT_TRUE(window.tabifiedDockWidgets(move).contains(library));
    EXPECT_TRUE(window.tabifiedDockWidgets(art).contains(console));
    EXPECT_EQ(prefs->WindowState, window.saveState(0));
}

TEST_F(DockLayout, PinnedDocksKeepTheirWidthAndFloatingOnesFollowTheScale)
{
    QDockWidget* docked = dock("dwMove", Qt::RightDockWidgetArea);
    docked->setMinimumWidth(120);
    docked->setMaximumWidth(400);
    QDockWidget* floating = dock("dwConsole", Qt::LeftDockWidgetArea);
    floating->setFloating(true);
    floating->resize(200, 100);

    pinDockWidths(&window, 1.5f, 1.0f);
    EXPECT_EQ(floating->size(), QSize(300, 150));
    EXPECT_EQ(docked->maximumWidth(), 120);
    EXPECT_EQ(docked->property("OldMaxWidth").toInt(), 400);

    releaseDockWidths(window);
    EXPECT_EQ(docked->maximumWidth(), 400);

    pinDockWidths(&window, 1.0f, 1.0f);
    EXPECT_EQ(docked->maximumWidth(), 400) << "same scale: nothing pinned";
}

TEST_F(DockLayout, EscapeInTheSettingsProposalStopsLaterChecks)
{
    MessageBoxDriver boxes({MessageBoxDriver::key(Qt::Key_Escape)});
    EXPECT_FALSE(proposeDisplaySettingChanges("Too small", false, 9, 1, true, prefs.get(), &window));
    ASSERT_EQ(boxes.seen().size(), 1);
    EXPECT_EQ(boxes.seen()[0].title, "Apply Settings Change");
    EXPECT_THAT(boxes.seen()[0].buttons, ::testing::UnorderedElementsAre("&Accept", "&Ignore", "&Do Not Show Again"))
        << "in the style's order";
    EXPECT_TRUE(prefs->WindowScaleIgnoreChecks);
}

TEST_F(DockLayout, IgnoreChangesNothing)
{
    const float font = prefs->DisplayFontHeight;
    MessageBoxDriver boxes({MessageBoxDriver::clickButton("&Ignore")});
    EXPECT_FALSE(proposeDisplaySettingChanges("Too small", false, 9, 1, true, prefs.get(), &window));
    EXPECT_FALSE(prefs->WindowScaleIgnoreChecks);
    EXPECT_EQ(prefs->DisplayFontHeight, font);
}
