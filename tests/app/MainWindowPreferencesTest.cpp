#include "MainWindowFixture.h"

#include "mainwindow/WindowPreferences.h"

#include "Screenshots.h"

#include "move/MoveLaserDock.h"
#include "window/DisplayChecks.h"
#include "widgets/MultiActionButton.h"
#include "widgets/QNumEntry.h"

#include "base/LaserEvent.h"
#include "context/ProjectSession.h"
#include "canvas/ToolBarButtons.h"

#include <QImage>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QSignalSpy>
#include <QToolBar>

#include <gtest/gtest.h>

namespace {

using MainWindowPreferences = MainWindowFixture;

TEST_F(MainWindowPreferences, FontAndIconPreferencesReachTheWindow)
{
    prefs->DisplayFontHeight = 8.0f;
    prefs->ToolButtonSize = 9;
    sendLaserEvent(LE_ReloadPreferences);

    EXPECT_TRUE(window->styleSheet().endsWith(
        "QWidget { font-size: 8px; }\nQStatusBar { font-size: 8px; }\nQMenu { font-size: 9px; }"));
    EXPECT_TRUE(window->styleSheet().contains("QCheckBox::indicator")) << "the window's own style stays";
    EXPECT_EQ(form().tbMain->iconSize(), QSize(64, 64));
    EXPECT_EQ(form().tbGalvoZ->iconSize(), QSize(64, 64));
    EXPECT_EQ(windowParts(*window).toolButtons().shapeToolsButton()->iconSize(), QSize(64, 64));
    auto* jog = windowParts(*window).moveDock()->findChild<QPushButton*>("pbJogXPos");
    ASSERT_NE(jog, nullptr);
    EXPECT_EQ(jog->iconSize(), QSize(40, 40));
    EXPECT_EQ(jog->maximumSize(), QSize(48, 46));

    // Applying again does not pile up font rules.
    prefs->DisplayFontHeight = 12.0f;
    sendLaserEvent(LE_ReloadPreferences);
    EXPECT_EQ(window->styleSheet().count("QMenu { font-size"), 1);
    EXPECT_TRUE(window->styleSheet().contains("QMenu { font-size: 13px; }"));
}

TEST_F(MainWindowPreferences, TheWindowFollowsTheKeysAnnouncedOnTheRecord)
{
    QSignalSpy repaints(&window->project(), &ProjectSession::repaintRequested);
    emit prefs->changed(QStringLiteral("NodeCursorSize"));
    EXPECT_EQ(repaints.size(), 1) << "the canvas draws the nodes in their new size";
    emit prefs->changed(QStringLiteral("DefaultFontName"));
    EXPECT_EQ(repaints.size(), 1) << "a key the window does not show";

    prefs->ToolButtonSize = 9;
    emit prefs->changed(QString());
    EXPECT_EQ(form().tbMain->iconSize(), QSize(64, 64)) << "a record read anew is applied";
}

TEST_F(MainWindowPreferences, ANewWindowStartsWithTheSetUpThatNeedsThePreferences)
{
    window.reset();
    prefs->SimpleMode = true;
    prefs->DockPadding = 3.0f;
    prefs->NoStartKeyboardFocus = false;
    window = std::make_unique<MainWindow>();
    EXPECT_TRUE(form().tbBoolTools->actions().contains(form().actionBoolean_Tools)) << "simple mode";
    EXPECT_FALSE(form().actionUnion->isVisible());
    EXPECT_FLOAT_EQ(windowParts(*window).windowPreferences().dockPaddingEntry->valueInUnits(QNumEntry::Millimetres, false), 3.0f);
    EXPECT_EQ(form().pbStart->focusPolicy(), Qt::StrongFocus);
}

TEST_F(MainWindowPreferences, PaletteLabelsFollowTheReloadedPreferences)
{
    const auto swatch = [&] { return form().actionCut_5->icon().pixmap(QSize(32, 32)).toImage(); };
    prefs->ShowPaletteLabels = true;
    sendLaserEvent(LE_ReloadPreferences);
    const QImage labelled = swatch();
    prefs->ShowPaletteLabels = false;
    sendLaserEvent(LE_ReloadPreferences);
    const QImage plain = swatch();
    EXPECT_NE(plain, labelled) << "the number is drawn only with labels on";
    prefs->ShowPaletteLabels = true;
    sendLaserEvent(LE_ReloadPreferences);
    EXPECT_EQ(swatch(), labelled);
}

TEST_F(MainWindowPreferences, ResetLayoutRestoresTheDefaultBars)
{
    form().tbArrangeLong->show();
    form().tbGalvoZ->show();
    form().tbMain->hide();
    window->addToolBar(Qt::BottomToolBarArea, form().tbTools);
    ASSERT_TRUE(form().actionReset_to_Default_Layout->isEnabled());

    form().actionReset_to_Default_Layout->trigger();
    QCoreApplication::processEvents();

    EXPECT_FALSE(form().tbArrangeLong->isVisible());
    EXPECT_FALSE(form().tbGalvoZ->isVisible());
    for (QToolBar* bar : {form().tbMain, form().tbTools, form().tbBoolTools, form().tbArrangement,
                          form().tbNumericEdits, form().tbText, form().tbCutPalette, form().tbModes, form().tbDocking})
        EXPECT_TRUE(bar->isVisible()) << bar->objectName().toStdString();
    EXPECT_EQ(window->toolBarArea(form().tbTools), Qt::LeftToolBarArea);
    EXPECT_EQ(window->toolBarArea(form().tbCutPalette), Qt::BottomToolBarArea);
    EXPECT_EQ(window->dockWidgetArea(form().dwCuts), Qt::RightDockWidgetArea);
    EXPECT_TRUE(windowParts(*window).moveDock()->isVisibleTo(window.get())) << "no driver: the Move dock is shown";
    EXPECT_TRUE(windowParts(*window).moveDock()->isEnabled());
    EXPECT_TRUE(saveScreenshot(*window, "MainWindowDefaultLayout"));
}

TEST_F(MainWindowPreferences, ShortScreenTabsTheLaserDockWithTheLayerList)
{
    const auto laserTabbed = [&] { return window->tabifiedDockWidgets(form().dwCuts).contains(form().dwLaser); };
    ASSERT_FALSE(laserTabbed()) << "the laser dock starts below the layer list";
    // The window's own minimum, taken from its docks, is more than the small test screen holds.
    window->setMinimumHeight(100);
    windowParts(*window).windowPreferences().on_doWindowSizeCheck();
    EXPECT_FALSE(laserTabbed()) << "the window fits: the layout stays";
    form().actionReset_to_Default_Layout->trigger();
    EXPECT_FALSE(laserTabbed()) << "a window that fits gets the docks one above the other";

    // A minimum height the screen cannot give.
    const QRect available = window->screen()->availableGeometry();
    window->setMinimumHeight(available.height() + 20);
    windowParts(*window).windowPreferences().on_doWindowSizeCheck();
    EXPECT_TRUE(laserTabbed());
    windowParts(*window).windowPreferences().on_doWindowSizeCheck();
    EXPECT_TRUE(laserTabbed()) << "tabbed already: nothing to do";
    EXPECT_EQ(window->dockWidgetArea(form().dwLaser), Qt::RightDockWidgetArea);

    window->addDockWidget(Qt::RightDockWidgetArea, form().dwLaser, Qt::Vertical);
    ASSERT_FALSE(laserTabbed());
    form().actionReset_to_Default_Layout->trigger();
    EXPECT_TRUE(laserTabbed()) << "the default layout is tabbed on a short screen";
}

TEST(WindowTooTall, ComparesTheMinimumHeightWithTheScreen)
{
    EXPECT_FALSE(windowTooTall(nullptr));
    QWidget widget;
    const int available = widget.screen()->availableGeometry().height();
    widget.resize(200, 200);
    // The available area has no margin taken off: a window as tall as it fits.
    const std::pair<int, bool> cases[] = {
        {100, false}, {available - 50, false}, {available, false}, {available + 1, true}, {available + 10, true}};
    for (const auto& [minimum, tall] : cases) {
        widget.setMinimumHeight(minimum);
        widget.resize(200, minimum);
        EXPECT_EQ(windowTooTall(&widget), tall) << minimum;
    }
}

TEST_F(MainWindowPreferences, DockingOptionsStoreTheirPreferences)
{
    windowParts(*window).windowPreferences().dockLockInnerButton->click();
    EXPECT_FALSE(prefs->DockLockInner);
    windowParts(*window).windowPreferences().dockMoveAsGroupButton->click();
    EXPECT_FALSE(prefs->DockMoveAsGroup);

    QNumEntry* padding = windowParts(*window).windowPreferences().dockPaddingEntry;
    padding->setFocus();
    padding->findChild<QLineEdit*>()->selectAll();
    QTest::keyClicks(padding, "2.5");
    QTest::keyClick(padding, Qt::Key_Return);
    EXPECT_FLOAT_EQ(prefs->DockPadding, 2.5f);

    // Within the tolerance of the stored value nothing changes.
    padding->findChild<QLineEdit*>()->selectAll();
    QTest::keyClicks(padding, "2.5005");
    QTest::keyClick(padding, Qt::Key_Return);
    EXPECT_FLOAT_EQ(prefs->DockPadding, 2.5f);

    prefs->DockEdgeBuffer = 7.0f;
    prefs->DockQuickNestLockRotation = false;
    sendLaserEvent(LE_ReloadPreferences);
    EXPECT_FLOAT_EQ(windowParts(*window).windowPreferences().dockEdgeBufferEntry->valueInUnits(QNumEntry::Millimetres, false), 7.0f);
    EXPECT_FALSE(windowParts(*window).windowPreferences().dockQuickNestLockRotationButton->isChecked());
}

} // namespace
