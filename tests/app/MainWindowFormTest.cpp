#include "MainWindowFixture.h"
#include "Screenshots.h"

#include "VirtualDisplay.h"
#include "cutlibrary/CutLibraryWidget.h"
#include "devices/QDeviceComboBox.h"
#include "machine/LaserFilesWidget.h"
#include "move/LaserStatus.h"
#include "move/MoveLaserDock.h"
#include "move/OriginWidget.h"
#include "shapedialogs/ShapePropertiesWidget.h"

#include <QDir>
#include <QDockWidget>
#include <QDoubleSpinBox>
#include <QGuiApplication>
#include <QMenuBar>
#include <QSpinBox>
#include <QToolBar>

#include <gtest/gtest.h>

namespace {

using MainWindowLayout = MainWindowFixture;

bool onX11()
{
    return QGuiApplication::platformName() == u"xcb";
}

TEST_F(MainWindowLayout, MenuBarHoldsTheFourteenMenusInOrder)
{
    QStringList titles;
    for (QAction* entry : form().menuBar->actions())
        titles.append(entry->text());
    EXPECT_EQ(titles, QStringList({"&File", "&Edit", "Tools", "&Arrange", "Laser Tools", "Web Tools", "&Window",
                                   "Vexlar", "Vexlar Pro", "Language", "Tanvik", "Profiles", "VendorInfo", "&Help"}));
    EXPECT_TRUE(form().menuWeb_Tools->actions().isEmpty());
    // The Language menu always offers the built-in English (MainWindowLanguageTest has the rest).
    ASSERT_FALSE(form().menuLanguage->actions().isEmpty());
    EXPECT_EQ(form().menuLanguage->actions().first()->text(), "English");
    // An action shown in two menus is one object: disabling it disables both entries.
    EXPECT_TRUE(form().menuSetup->actions().contains(form().actionCamera_Calibrate));
    EXPECT_TRUE(form().menuLaser_Tools->actions().contains(form().actionCamera_Calibrate));
}

TEST_F(MainWindowLayout, ToolBarsAndDocksStartInTheirAreas)
{
    const std::pair<QToolBar*, Qt::ToolBarArea> areas[] = {
        {form().tbMain, Qt::TopToolBarArea},         {form().tbArrangement, Qt::TopToolBarArea},
        {form().tbArrangeLong, Qt::TopToolBarArea},  {form().tbCutPalette, Qt::BottomToolBarArea},
        {form().tbNumericEdits, Qt::TopToolBarArea}, {form().tbText, Qt::TopToolBarArea},
        {form().tbBoolTools, Qt::LeftToolBarArea},   {form().tbTools, Qt::LeftToolBarArea},
        {form().tbModes, Qt::TopToolBarArea},        {form().tbDocking, Qt::TopToolBarArea},
        {form().tbGalvoZ, Qt::TopToolBarArea}};
    for (const auto& [bar, area] : areas)
        EXPECT_EQ(window->toolBarArea(bar), area) << bar->objectName().toStdString();
    EXPECT_TRUE(window->toolBarBreak(form().tbNumericEdits));
    // The numeric edits start a row of their own, below the main and arrange bars.
    EXPECT_GT(form().tbNumericEdits->y(), form().tbMain->y());
    EXPECT_GE(form().tbNumericEdits->y(), form().tbMain->geometry().bottom());
    EXPECT_FALSE(form().tbDocking->isAreaAllowed(Qt::LeftToolBarArea));
    EXPECT_FALSE(form().tbDocking->isAreaAllowed(Qt::RightToolBarArea));
    EXPECT_TRUE(form().tbDocking->isAreaAllowed(Qt::BottomToolBarArea));
    EXPECT_FALSE(form().tbArrangeLong->isVisible());
    EXPECT_TRUE(form().tbTools->isVisible());

    EXPECT_EQ(window->dockWidgetArea(form().dwCuts), Qt::RightDockWidgetArea);
    EXPECT_EQ(window->dockWidgetArea(form().dwLaser), Qt::RightDockWidgetArea);
    ASSERT_TRUE(form().dwCuts->isVisible());
    ASSERT_TRUE(form().dwLaser->isVisible());
    EXPECT_LT(form().dwCuts->geometry().bottom(), form().dwLaser->geometry().top()) << "layers above the laser";
    EXPECT_GT(form().dwCuts->x(), form().ewEdit->geometry().right());
    // The Move panel is tabbed with the layer list, which stays in front.
    ASSERT_NE(qobject_cast<MoveLaserDock*>(windowParts(*window).moveDock()), nullptr);
    EXPECT_TRUE(window->tabifiedDockWidgets(form().dwCuts).contains(windowParts(*window).moveDock()));
    EXPECT_TRUE(form().menuWindow->actions().contains(windowParts(*window).moveDock()->toggleViewAction()));
    // A tab behind another is laid out off the window, not hidden.
    EXPECT_TRUE(windowParts(*window).moveDock()->visibleRegion().isEmpty()) << "the layer list's tab is the current one";
    EXPECT_FALSE(form().dwCuts->visibleRegion().isEmpty());
    // The console and macro docks wait, hidden, for a driver with a console;
    // the other registered docks wait for their contents.
    for (QDockWidget* dock : {windowParts(*window).consoleDock(), windowParts(*window).macroDock()}) {
        ASSERT_NE(dock, nullptr);
        EXPECT_EQ(window->dockWidgetArea(dock), Qt::RightDockWidgetArea);
        EXPECT_FALSE(dock->isVisible());
        EXPECT_TRUE(form().menuWindow->actions().contains(dock->toggleViewAction()));
    }
    // The cameras dock is tabbed with the layer list, its toggle in the Window menu.
    MultiCameraWidget* cameras = windowParts(*window).camerasDock();
    ASSERT_NE(cameras, nullptr);
    EXPECT_EQ(cameras->objectName(), QStringLiteral("camerasDock"));
    EXPECT_EQ(window->dockWidgetArea(cameras), Qt::RightDockWidgetArea);
    EXPECT_TRUE(window->tabifiedDockWidgets(form().dwCuts).contains(cameras));
    EXPECT_TRUE(form().menuWindow->actions().contains(cameras->toggleViewAction()));
    // The controller's file list waits, hidden behind the layer list, for a driver that stores files.
    ASSERT_NE(qobject_cast<LaserFilesWidget*>(windowParts(*window).laserFilesDock()), nullptr);
    EXPECT_TRUE(window->tabifiedDockWidgets(form().dwCuts).contains(windowParts(*window).laserFilesDock()));
    EXPECT_FALSE(windowParts(*window).laserFilesDock()->isVisible());
    // The art library waits, hidden, on the left.
    QDockWidget* art = windowParts(*window).artBrowserDock();
    ASSERT_NE(art, nullptr);
    EXPECT_EQ(window->dockWidgetArea(art), Qt::LeftDockWidgetArea);
    EXPECT_FALSE(art->isVisible());
    EXPECT_TRUE(form().menuWindow->actions().contains(art->toggleViewAction()));
    // The shape properties wait, hidden, behind the layer list until asked for.
    ASSERT_NE(qobject_cast<ShapePropertiesWidget*>(windowParts(*window).shapePropertiesDock()), nullptr);
    EXPECT_TRUE(window->tabifiedDockWidgets(form().dwCuts).contains(windowParts(*window).shapePropertiesDock()));
    EXPECT_FALSE(windowParts(*window).shapePropertiesDock()->isVisible());
    EXPECT_TRUE(form().menuWindow->actions().contains(windowParts(*window).shapePropertiesDock()->toggleViewAction()));
    // The Variable Text dock is tabbed with the layer list as well.
    ASSERT_NE(windowParts(*window).variableTextDock(), nullptr);
    EXPECT_TRUE(window->tabifiedDockWidgets(form().dwCuts).contains(windowParts(*window).variableTextDock()));
    EXPECT_TRUE(form().menuWindow->actions().contains(windowParts(*window).variableTextDock()->toggleViewAction()));
    // The material library is tabbed with the layer list too.
    ASSERT_NE(qobject_cast<CutLibraryWidget*>(windowParts(*window).cutLibraryDock()), nullptr);
    EXPECT_TRUE(window->tabifiedDockWidgets(form().dwCuts).contains(windowParts(*window).cutLibraryDock()));
    EXPECT_TRUE(form().menuWindow->actions().contains(windowParts(*window).cutLibraryDock()->toggleViewAction()));
}

TEST_F(MainWindowLayout, LaserDockHoldsTheStatusLineAndOriginPicker)
{
    // Promoted in the form: the dock's frames are the real machine controls.
    EXPECT_NE(qobject_cast<LaserStatus*>(form().lsLaserStatus), nullptr);
    auto* origin = qobject_cast<OriginWidget*>(form().owJobOrigin);
    ASSERT_NE(origin, nullptr);
    EXPECT_TRUE(form().dwLaser->isAncestorOf(origin));
    EXPECT_NE(qobject_cast<QDeviceComboBox*>(form().cbDeviceList), nullptr);
}

TEST_F(MainWindowLayout, QuickSettingBoxesKeepTheirRanges)
{
    QSpinBox* passes = form().sbNumberOfPasses;
    EXPECT_EQ(passes->value(), 1);
    passes->setValue(0);
    EXPECT_EQ(passes->value(), 1);
    passes->setValue(6000);
    EXPECT_EQ(passes->value(), 5000);
    EXPECT_EQ(form().sbSupportHeight->value(), 10.0);
    EXPECT_EQ(form().sbSupportHeight->text(), "10.0");
    EXPECT_EQ(form().sbQPulseWidth->text().trimmed().toStdString(), "") << "no layer chosen: no number shown";
    form().sbQPulseWidth->setValue(0.5);
    EXPECT_EQ(form().sbQPulseWidth->value(), 1.0);

    // The applied preferences give the speed box the control units' range (mm/s here).
    QDoubleSpinBox* speed = form().sbSpeed;
    speed->setValue(14995.0);
    speed->stepBy(1);
    EXPECT_EQ(speed->value(), 15000.0);
    speed->stepBy(1);
    EXPECT_EQ(speed->value(), 15000.0);
    for (QDoubleSpinBox* power : {form().sbMaxPower, form().sbMinPower}) {
        power->setValue(95.0);
        power->stepBy(1);
        EXPECT_EQ(power->value(), 97.5);
        power->stepBy(2);
        EXPECT_EQ(power->text(), "100.00");
    }
    EXPECT_FALSE(form().cbSelectionOrigin->isEnabled());
    // No layer is selected: the quick settings group is disabled as a whole.
    EXPECT_FALSE(form().gbCutInfoBox->isEnabled());
    EXPECT_TRUE(form().cbLaserEnabled->isEnabledTo(form().gbCutInfoBox));
    EXPECT_FALSE(form().cbLaserEnabled->isChecked());
    for (QCheckBox* box : {form().cbRotaryEnabled, form().cbCylCorEnabled, form().cbCutSelected}) {
        EXPECT_TRUE(box->isEnabled()) << box->objectName().toStdString();
        EXPECT_FALSE(box->isChecked()) << box->objectName().toStdString();
    }
    EXPECT_TRUE(form().cbAskForSentName->isChecked()) << "a new project asks for the name of a sent job";
    EXPECT_EQ(form().stackCutInfo->currentIndex(), 0);
    EXPECT_EQ(form().cbCutOrigin->currentIndex(), -1);
    EXPECT_EQ(form().ewEdit->focusPolicy(), Qt::ClickFocus);
    // In the scrolled laser panel the wheel changes the interval only once the box has the focus.
    EXPECT_EQ(form().sbInterval->focusPolicy(), Qt::StrongFocus);
}

TEST_F(MainWindowLayout, ScreenshotIsSavedBesideTheTests)
{
    EXPECT_TRUE(saveScreenshot(*window, onX11() ? QStringLiteral("MainWindow-xvfb") : QStringLiteral("MainWindow")));
}

// The cases above again, on a virtual X display of 1920 x 1080: window
// managers and real screens place tool bars and docks, the test platform only
// lays them out.
TEST(MainWindowUnderXvfb, RunsTheLayoutAndShortcutCasesOnAVirtualDisplay)
{
    if (onX11())
        GTEST_SKIP() << "already on X";
    const VirtualDisplayRun run = runOnVirtualDisplay(QStringLiteral("MainWindowLayout.*:MainWindowShortcuts.*"),
                                                      QStringLiteral("1920x1080x24"), 300000);
    ASSERT_TRUE(run.displayStarted) << "Xvfb gave no display";
    const QString& output = run.output;
    ASSERT_TRUE(run.finished) << output.toStdString();
    EXPECT_EQ(run.exitCode, 0) << output.toStdString();
    EXPECT_TRUE(output.contains("[  PASSED  ]")) << output.toStdString();
    EXPECT_FALSE(output.contains("SKIPPED")) << output.toStdString();
    EXPECT_FALSE(output.contains("FAILED")) << output.toStdString();
}

} // namespace
