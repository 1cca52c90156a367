// The program as main builds it leaves no seam and no hook empty: every
// handler, source and factory the core and the window's services call is
// installed at its real implementation (an empty one crashed the program on
// connect once, where only the tests had installed it).
#include "app/road/RoadSteps.h"

#include "mainwindow/MainWindow.h"
#include "application/ProgramSeams.h"
#include "application/ProgramSession.h"
#include "console/ConsoleWidget.h"
#include "dialogs/SettingsDialogHost.h"
#include "files/ProjectFiles.h"
#include "window/MachinePoller.h"
#include "window/WindowMessageRouter.h"

#include "base/ProgressReporter.h"
#include "base/SeamRegistry.h"
#include "messages/ProgressDialogReporter.h"

#include <utility>

using namespace road;

namespace {

class ProgramSeams : public ::testing::Test
{
protected:
    void SetUp() override { freshProcessState(); }
    void TearDown() override
    {
        session.reset();
        freshProcessState();
    }

    FreshHome home;
    std::unique_ptr<ProgramSession> session;
};

} // namespace

TEST_F(ProgramSeams, TheProgramAsMainBuildsItLeavesNoneEmpty)
{
    installProgramSeams();
    session = std::make_unique<ProgramSession>();
    // Shown, but before its first-show questions run.
    session->show();
    EXPECT_EQ(emptyProgramSeams(session->window()).join(", ").toStdString(), "");

    // The check sees every kind: the core's seams, the window's services, the window's own hooks.
    for (const char* seam : {"setProgressFactory", "setLayerShapesSource", "setCurrentProjectDriver",
                             "setSurfaceHeightSource", "setRestartProjectCloser", "setDeviceWizardFactory",
                             "setPreferencesShell", "setLaserEventTarget"})
        EXPECT_TRUE(registeredSeams().contains(QLatin1StringView(seam))) << seam;
    setProgressFactory({});
    EXPECT_EQ(emptyProgramSeams(session->window()), QStringList{"setProgressFactory"});
    setProgressFactory(createProgressDialogReporter);
    // The feature controllers' hooks count too.
    ProjectFiles& files = session->window().projectFiles();
    files.setCommandStart({});
    EXPECT_EQ(emptyProgramSeams(session->window()), QStringList{"ProjectFiles::commandStart"});
    files.setCommandStart([] { return true; });

    // The window's parts are found in its object tree: the router that shows
    // the size notice, the poller's status, the console's echo.
    auto* router = session->window().findChild<WindowMessageRouter*>();
    ASSERT_NE(router, nullptr);
    router->setNoticeHandler({});
    EXPECT_EQ(emptyProgramSeams(session->window()), QStringList{"WindowMessageRouter::showNotice"});
    router->setNoticeHandler([](WindowMessageRouter::Notice) {});
    auto* poller = session->window().findChild<MachinePoller*>();
    ASSERT_NE(poller, nullptr);
    const auto shown = std::exchange(poller->showStatus, {});
    auto* console = session->window().findChild<ConsoleWidget*>();
    ASSERT_NE(console, nullptr);
    console->setEcho({});
    QStringList empty = emptyProgramSeams(session->window());
    empty.sort();
    EXPECT_EQ(empty, (QStringList{"ConsoleWidget::commandEcho", "MachinePoller::showStatus"}));
    poller->showStatus = shown;
    console->setEcho([](int, const QString&) {});
    // The settings page's host and the dialogs' parent are seams of their own.
    SettingsDialogHost* host = settingsDialogHost();
    setSettingsDialogHost(nullptr);
    EXPECT_EQ(emptyProgramSeams(session->window()), QStringList{"setSettingsDialogHost"});
    setSettingsDialogHost(host);
    EXPECT_EQ(emptyProgramSeams(session->window()).join(", ").toStdString(), "");
}
