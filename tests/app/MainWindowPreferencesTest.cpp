#include "MainWindowFixture.h"

#include "Screenshots.h"

#include "move/MoveLaserDock.h"
#include "widgets/MultiActionButton.h"
#include "widgets/QNumEntry.h"

#include "base/LaserEvent.h"

#include <QLineEdit>
#include <QPushButton>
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
    EXPECT_EQ(window->shapeToolsButton->iconSize(), QSize(64, 64));
    auto* jog = window->moveDock->findChild<QPushButton*>("pbJogXPos");
    ASSERT_NE(jog, nullptr);
    EXPECT_EQ(jog->iconSize(), QSize(40, 40));
    EXPECT_EQ(jog->maximumSize(), QSize(48, 46));

    // Applying again does not pile up font rules.
    prefs->DisplayFontHeight = 12.0f;
    sendLaserEvent(LE_ReloadPreferences);
    EXPECT_EQ(window->styleSheet().count("QMenu { font-size"), 1);
    EXPECT_TRUE(window->styleSheet().contains("QMenu { font-size: 13px; }"));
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
    EXPECT_TRUE(window->moveDock->isVisibleTo(window.get())) << "no driver: the Move dock is shown";
    EXPECT_TRUE(window->moveDock->isEnabled());
    EXPECT_TRUE(saveScreenshot(*window, "MainWindowDefaultLayout"));
}

TEST_F(MainWindowPreferences, DockingOptionsStoreTheirPreferences)
{
    window->dockLockInnerButton->click();
    EXPECT_FALSE(prefs->DockLockInner);
    window->dockMoveAsGroupButton->click();
    EXPECT_FALSE(prefs->DockMoveAsGroup);

    QNumEntry* padding = window->dockPaddingEntry;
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
    EXPECT_FLOAT_EQ(window->dockEdgeBufferEntry->valueInUnits(QNumEntry::Millimetres, false), 7.0f);
    EXPECT_FALSE(window->dockQuickNestLockRotationButton->isChecked());
}

} // namespace
