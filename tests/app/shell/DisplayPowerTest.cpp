// The display's power read from a real X server: Xvfb of the test's own, whose
// screen saver a second client of the test forces (Xvfb has no DPMS to force).
#include "shell/DisplayPower.h"

#include "VirtualDisplay.h"

#include <gtest/gtest.h>

// Last: their macros would reach the headers above.
#include <X11/Xlib.h>

namespace {

class DisplayPowerOnXvfb : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_FALSE(server.name().isEmpty()) << "Xvfb gave no display";
        name = server.name().toLatin1();
        control = XOpenDisplay(name.constData());
        ASSERT_NE(control, nullptr);
    }
    void TearDown() override
    {
        if (control)
            XCloseDisplay(control);
    }

    VirtualDisplay server;
    QByteArray name;
    Display* control = nullptr;
};

} // namespace

TEST_F(DisplayPowerOnXvfb, TheScreenSaverBlankingTheDisplayReadsOff)
{
    DisplayPower power(name);
    ASSERT_TRUE(power.canTell()) << "the server has the screen-saver extension";
    XSetScreenSaver(control, 600, 600, DontPreferBlanking, AllowExposures);
    XForceScreenSaver(control, ScreenSaverReset);
    XSync(control, False);
    EXPECT_EQ(power.state(), DisplayState::On);
    XForceScreenSaver(control, ScreenSaverActive);
    XSync(control, False);
    EXPECT_EQ(power.state(), DisplayState::Off);
    XForceScreenSaver(control, ScreenSaverReset);
    XSync(control, False);
    EXPECT_EQ(power.state(), DisplayState::On) << "lit again";
}

TEST(DisplayPower, NoServerCannotTell)
{
    DisplayPower power(":9999"); // nothing listens there
    EXPECT_FALSE(power.canTell());
    EXPECT_EQ(power.state(), DisplayState::Unknown);
}

TEST(DisplayPower, TheProgramOffscreenHasNone)
{
    // The test program runs on the offscreen platform: nothing to read.
    EXPECT_EQ(DisplayPower::forApplication(), nullptr);
}
