#include "base/LaserEvent.h"
#include "ShellWindow.h"

#include <gtest/gtest.h>

#include <QApplication>

TEST(ShellWindow, TitleFollowsDisplayNameAndReceivesEvents)
{
    QApplication::setApplicationDisplayName("Corvane 9.9.9");
    ShellWindow window;
    EXPECT_EQ(window.windowTitle(), "Corvane 9.9.9");
    EXPECT_EQ(laserEventTarget(), &window);

    QApplication::setApplicationDisplayName("Corvane 9.9.10");
    EXPECT_TRUE(sendLaserEvent(LE_SettingsChanged));
    EXPECT_EQ(window.windowTitle(), "Corvane 9.9.10");
    EXPECT_TRUE(sendLaserEvent(LE_Repaint));
}

TEST(ShellWindow, UnregistersOnDestruction)
{
    {
        ShellWindow window;
    }
    EXPECT_EQ(laserEventTarget(), nullptr);
    EXPECT_FALSE(sendLaserEvent(LE_Repaint));
}
