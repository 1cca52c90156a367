#include "window/MachinePoller.h"

#include "app/PreferencesFixture.h"
#include "app/window/ScriptedWindowDriver.h"
#include "context/MachineSession.h"
#include "move/LaserStatus.h"
#include "window/WindowMessageRouter.h"

#include <QLabel>
#include <QPushButton>

#include <gtest/gtest.h>

namespace {

class MachinePollerTest : public PreferencesFixture
{
protected:
    void SetUp() override
    {
        PreferencesFixture::SetUp();
        router.setStatusLabel(&label);
        poller = std::make_unique<MachinePoller>(machine, MachinePoller::Controls{&pause, nullptr}, pauseTextShown,
                                                 router);
        // As the window shows the findings on its laser status line.
        poller->showStatus = [this](const MachinePoller::Status& found) {
            reports.append(found);
            if (found.state)
                status.setState(static_cast<int>(*found.state));
            if (found.driverReport)
                status.setStatusText(found.text);
        };
    }
    void TearDown() override
    {
        poller.reset();
        setCurrentProtocol(nullptr);
        PreferencesFixture::TearDown();
    }
    QString line() const { return status.statusLabel()->text(); }

    WindowMessageRouter router;
    MachineSession machine; // the program's, whose driver the test sets
    LaserStatus status;
    QLabel label;
    QPushButton pause{QStringLiteral("Resume")};
    bool pauseTextShown = false;
    QList<MachinePoller::Status> reports;
    std::unique_ptr<MachinePoller> poller;
    ScriptedWindowDriver driver;
};

TEST_F(MachinePollerTest, LaserStateFollowsTheDriver)
{
    struct Case {
        const char* name;
        bool connected, busy, galvo, paused;
        float elapsed;
        const char* word;
    };
    const Case cases[] = {
        {"not ready", false, false, false, false, -1, "Disconnected"},
        {"idle", true, false, false, false, -1, "Ready"},
        {"running a job", true, true, false, false, 12, "Busy"},
        {"galvo busy without a job is framing", true, true, true, false, -1, "Framing"},
        {"paused galvo", true, true, true, true, -1, "Busy"},
        {"galvo running a job", true, true, true, false, 3, "Busy"},
    };
    setCurrentProtocol(&driver);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        driver.connected = c.connected;
        driver.busy = c.busy;
        driver.galvo = c.galvo;
        driver.paused = c.paused;
        driver.elapsed = c.elapsed;
        poller->tick();
        EXPECT_TRUE(line().startsWith(QLatin1String(c.word))) << line().toStdString();
    }
    setCurrentProtocol(nullptr);
    poller->tick();
    EXPECT_TRUE(line().startsWith("Disconnected"));
}

TEST_F(MachinePollerTest, TheReportCarriesTheJobAndNoOwnerIsNeeded)
{
    setCurrentProtocol(&driver);
    driver.busy = true;
    driver.elapsed = 12;
    driver.statusText = QStringLiteral("Running");
    poller->tick();
    ASSERT_FALSE(reports.isEmpty());
    const MachinePoller::Status& last = reports.last();
    EXPECT_TRUE(last.driverReport);
    EXPECT_EQ(last.text, "Running");
    EXPECT_FLOAT_EQ(last.elapsed, 12.0f);
    EXPECT_FALSE(last.userJobStreaming) << "only a G-code driver streams the user's jobs";

    // Without an owner's callback a poll still runs the driver's side.
    poller->showStatus = {};
    driver.busy = false;
    poller->tick();
    EXPECT_EQ(pause.text(), "Pause");
}

TEST_F(MachinePollerTest, PauseButtonReadsPauseOnceTheMachineIsIdle)
{
    setCurrentProtocol(&driver);
    driver.busy = true;
    poller->tick();
    EXPECT_EQ(pause.text(), "Resume") << "a busy machine keeps its pause state";
    driver.busy = false;
    poller->tick();
    EXPECT_EQ(pause.text(), "Pause");
    EXPECT_TRUE(pauseTextShown);
}

TEST_F(MachinePollerTest, WithoutDriverNoMessageIsDrainedAndNoJobRuns)
{
    int ran = 0;
    poller->enqueueIdleJob([&] { ++ran; });
    router.newDriverSender()->message(MsgStatus, QStringLiteral("waiting"));
    poller->tick();
    EXPECT_EQ(ran, 0);
    EXPECT_TRUE(label.text().isEmpty());

    setCurrentProtocol(&driver);
    poller->tick();
    EXPECT_EQ(ran, 1);
    EXPECT_EQ(label.text(), "waiting");
}

TEST_F(MachinePollerTest, AnIdleJobThatReleasesTheDriverEndsTheTick)
{
    setCurrentProtocol(&driver);
    driver.statusText = QStringLiteral("before");
    poller->enqueueIdleJob([] { setCurrentProtocol(nullptr); });
    router.newDriverSender()->message(MsgStatus, QStringLiteral("for the next driver"));
    poller->tick();
    ASSERT_FALSE(reports.isEmpty());
    EXPECT_FALSE(reports.last().driverReport) << "no report of a driver that is gone";
    EXPECT_TRUE(label.text().isEmpty()) << "messages wait for the next driver";
    EXPECT_FALSE(router.queue().isEmpty());
}

} // namespace
