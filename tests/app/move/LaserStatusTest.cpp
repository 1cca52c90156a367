#include "Screenshots.h"
#include "move/LaserStatus.h"

#include <QLabel>
#include <QProgressBar>

#include <functional>

namespace {
QString line(const LaserStatus& status) { return status.statusLabel()->text(); }
} // namespace

TEST(LaserStatus, BuildsTheLineFromStateTimesAndMarkers)
{
    const struct {
        const char* name;
        std::function<void(LaserStatus&)> set;
        QString expected;
    } cases[] = {
        {"busy with hours", [](LaserStatus& s) { s.setState(2); s.setTimes(75, 3725); }, "Busy : 1:15 (1:02:05)"},
        {"markers while untimed",
         [](LaserStatus& s) {
             s.setState(1);
             s.setTimes(-1, -1);
             s.setPrintAndCut(true, false);
             s.setAutoFeed(true);
         },
         "Ready    (Print & Cut) (Unscaled)    (Auto Feed)"},
        {"an overrun shows nothing left", [](LaserStatus& s) { s.setState(2); s.setTimes(10, -30); }, "Busy : 0:10 (0:00)"},
        {"no remaining time", [](LaserStatus& s) { s.setState(2); s.setTimes(3599, -1); }, "Busy : 59:59"},
        {"one hour", [](LaserStatus& s) { s.setState(2); s.setTimes(3600, -1); }, "Busy : 1:00:00"},
        {"driver text replaces the word",
         [](LaserStatus& s) {
             s.setState(2);
             s.setStatusText("Alarm 3");
             s.setTimes(42, -1);
         },
         "Alarm 3 : 0:42"},
        {"timed job hides the output markers",
         [](LaserStatus& s) {
             s.setState(2);
             s.setPrintAndCut(true, true);
             s.setAutoFeed(true);
             s.setTimes(5, -1);
         },
         "Busy : 0:05    (Auto Feed)"},
        {"unknown state", [](LaserStatus& s) { s.setTimes(-1, -1); s.setState(4); }, "Unknown"},
        {"mirror clears print and cut",
         [](LaserStatus& s) {
             s.setTimes(-1, -1);
             s.setState(1);
             s.setPrintAndCut(true, true);
             s.setMirrorOutput(true);
         },
         "Ready    (Mirror output)"},
        {"print and cut clears mirror",
         [](LaserStatus& s) {
             s.setTimes(-1, -1);
             s.setState(1);
             s.setMirrorOutput(true);
             s.setPrintAndCut(true, true);
         },
         "Ready    (Print & Cut)"},
    };
    for (const auto& c : cases) {
        LaserStatus status;
        c.set(status);
        EXPECT_EQ(line(status), c.expected) << c.name;
    }
}

TEST(LaserStatus, ProgressBarOnlyWhileBusy)
{
    LaserStatus status;
    status.show();
    status.setState(2);
    EXPECT_TRUE(status.progress()->isVisible());
    for (int state : {4, -1, 0, 1, 3}) {
        status.setState(state);
        EXPECT_FALSE(status.progress()->isVisible()) << state;
    }
}

TEST(LaserStatus, UnchangedElapsedSecondChangesNothing)
{
    LaserStatus status;
    status.setState(2);
    status.setTimes(12.2f, 50);
    EXPECT_EQ(line(status), "Busy : 0:12 (0:50)");
    status.setTimes(12.4f, 100);
    EXPECT_EQ(line(status), "Busy : 0:12 (0:50)");
    status.setTimes(13.0f, 100);
    EXPECT_EQ(line(status), "Busy : 0:13 (1:40)");
}

TEST(LaserStatus, ProgressOutsideTheRangeKeepsTheBar)
{
    LaserStatus status;
    status.setProgress(0.5f);
    EXPECT_EQ(status.progress()->value(), 500);
    status.setProgress(-1.0f);
    EXPECT_EQ(status.progress()->value(), 500);
}

TEST(LaserStatus, StatusTextIsNeverMarkup)
{
    LaserStatus status;
    status.setStatusText("<b>ALARM</b>");
    EXPECT_EQ(status.statusLabel()->textFormat(), Qt::PlainText);
    EXPECT_TRUE(line(status).startsWith("<b>ALARM</b>"));
}

TEST(LaserStatus, Screenshot)
{
    LaserStatus status;
    status.resize(420, 24);
    status.setState(2);
    status.setTimes(75, 3725);
    status.setProgress(0.4f);
    status.show();
    EXPECT_TRUE(saveScreenshot(status, "LaserStatus-busy"));
}
