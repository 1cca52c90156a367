// The job panel on its own, against a fake context: each button and its
// menu action reach the driver once per press.
#include "job/JobPanel.h"

#include "app/context/FakeAppContext.h"

#include "laser/framework/Protocol_Dummy.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>

#include <gtest/gtest.h>

namespace {

// A driver that takes every pause, resume and stop, and counts them.
class RunControlDriver : public Protocol_Dummy
{
public:
    bool Pause() override { return ++pauses, true; }
    bool Resume() override { return ++resumes, true; }
    bool Stop() override { return ++stops, true; }
    int pauses = 0;
    int resumes = 0;
    int stops = 0;
};

class JobPanelTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        JobPanel::Widgets w;
        w.road = {new QComboBox(&form), new QCheckBox(&form), new QCheckBox(&form), new QComboBox(&form)};
        w.road.alignScaled = action();
        w.road.alignUnscaled = action();
        for (QPushButton** button : {&w.start, &w.send, &w.saveFile, &w.runFile, &w.frame, &w.outlineFrame, &w.pause,
                                     &w.stop})
            *button = new QPushButton(&form);
        for (QAction** command :
             {&w.saveCutFile, &w.preview, &w.startLaser, &w.sendToLaser, &w.frameLaser, &w.outlineFrameLaser,
              &w.pauseLaser, &w.stopLaser, &w.firstTarget, &w.secondTarget, &w.resetPrintCut, &w.nestSelected,
              &w.inspectProjectShapes})
            *command = action();
        widgets = w;
        panel = std::make_unique<JobPanel>(context, widgets, pauseTextShown, nullptr);
        setCurrentProtocol(&driver);
    }

    void TearDown() override
    {
        setCurrentProtocol(nullptr);
        panel.reset();
    }

    QAction* action()
    {
        auto* command = new QAction(&form);
        command->setCheckable(true);
        return command;
    }

    FakeAppContext context;
    QWidget form;
    JobPanel::Widgets widgets;
    bool pauseTextShown = true;
    RunControlDriver driver;
    std::unique_ptr<JobPanel> panel;
};

TEST_F(JobPanelTest, PauseAndResumeAlternateOncePerPressOfTheButtonOrTheShortcut)
{
    widgets.pause->setText(QStringLiteral("Pause"));
    widgets.pause->click();
    EXPECT_EQ(driver.pauses, 1);
    EXPECT_EQ(widgets.pause->text(), QStringLiteral("Resume"));
    EXPECT_FALSE(pauseTextShown) << "the pollers read the shared flag";

    widgets.pauseLaser->trigger();
    EXPECT_EQ(driver.resumes, 1);
    EXPECT_EQ(widgets.pause->text(), QStringLiteral("Pause"));
    EXPECT_TRUE(pauseTextShown);

    // A flag the poller set back (the job ended while paused) makes the next press pause again.
    pauseTextShown = true;
    widgets.pause->click();
    EXPECT_EQ(driver.pauses, 2);
    EXPECT_EQ(driver.resumes, 1);
}

TEST_F(JobPanelTest, StopReachesTheDriverOncePerPress)
{
    widgets.stop->click();
    widgets.stopLaser->trigger();
    EXPECT_EQ(driver.stops, 2);
    setCurrentProtocol(nullptr);
    widgets.stop->click(); // no driver: nothing to stop, and no crash
    EXPECT_EQ(driver.stops, 2);
}

} // namespace
