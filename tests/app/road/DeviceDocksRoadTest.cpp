// The docks stay as the user left them across the device list, as the program
// as main builds it shows them: with the Art Library and the File List opened
// from the Window menu and the console closed, Laser Tools > Manage Devices >
// OK with the same machine current leaves them so (the list edits copies of
// the device records, which carried the docks as the last close stored them,
// and the console showed again for every machine with one); a switch
// in the device box to another machine shows that machine's docks, and the
// switch back the docks as the user left them on the first.
#include "app/road/OneMachinePrefs.h"
#include "app/road/RoadSteps.h"

#include "FakeGcodeController.h"

#include "app/MainWindowTestAccess.h"
#include "application/ProgramSession.h"
#include "devices/DevicesDialog.h"
#include "mainwindow/MainWindow.h"
#include "ui_MainWindow.h"

#include "AppStartupRecord.h"

#include "base/LaserEvent.h"
#include "device/UserDevice.h"
#include "laser/framework/Protocol.h"
#include "laser/transport/ConnectionKindNames.h"

#include <QDialogButtonBox>
#include <QDockWidget>
#include <QJsonObject>
#include <QTest>

using namespace road;

namespace {

class DeviceDocksRoad : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(fake.start());
        writeOneMachinePrefs(home.filePath(QStringLiteral("settings")),
                             grblMachineRecord(QStringLiteral("Bench"), QStringLiteral("docks-bench"), port()));
        freshProcessState();
        session = startShownProgram();
        ASSERT_TRUE(QTest::qWaitFor([] { return currentProtocol() && currentProtocol()->IsIdle(); }, 20000));
    }
    void TearDown() override
    {
        session.reset();
        freshProcessState();
    }

    QJsonObject port() const { return QJsonObject{{"CommPort", fake.devicePath()}}; }
    MainWindow& window() { return session->window(); }
    Ui::MainWindow& form() { return MainWindowTestAccess::form(window()); }

    // The dock's entry in the Window menu, clicked; once its dock shows as asked.
    void toggleFromTheMenu(QDockWidget& dock, bool shown)
    {
        clickMenus(*window().menuBar(), {form().menuWindow}, *dock.toggleViewAction());
        ASSERT_TRUE(QTest::qWaitFor([&] { return dock.isVisible() == shown; }, 5000)) << dock.windowTitle().toStdString();
    }

    // The driver made for the machine of that name once it is the current one.
    static bool driverOf(const QString& name, const Protocol* other)
    {
        return QTest::qWaitFor(
            [&] { return currentProtocol() && currentProtocol() != other && currentProtocol()->IsIdle(); }, 20000) &&
               appStartupRecord().device && appStartupRecord().device->DisplayName == name;
    }

    QStringList hidden(const QList<QDockWidget*>& docks) const
    {
        QStringList names;
        for (const QDockWidget* dock : docks)
            if (!dock->isVisible())
                names << dock->windowTitle();
        return names;
    }

    FreshHome home;
    FakeGcodeController fake;
    std::unique_ptr<ProgramSession> session;
};

} // namespace

TEST_F(DeviceDocksRoad, ManageDevicesOkWithTheSameMachineKeepsTheDocksAsTheUserLeftThem)
{
    const QList<QDockWidget*> opened{MainWindowTestAccess(window()).artBrowserDock(),
                                     MainWindowTestAccess(window()).laserFilesDock()};
    for (QDockWidget* dock : opened) {
        ASSERT_FALSE(dock->isVisible()) << dock->windowTitle().toStdString();
        toggleFromTheMenu(*dock, true);
    }
    // The console a GRBL machine shows at first, closed.
    QDockWidget* console = MainWindowTestAccess(window()).consoleDock();
    ASSERT_TRUE(console->isVisible());
    toggleFromTheMenu(*console, false);
    const Protocol* before = currentProtocol();
    ModalDialogDriver steps({ModalDialogDriver::on<DevicesDialog>(
        "the device list's OK", [](DevicesDialog& d) { clickDialogButton(d, QDialogButtonBox::Ok); })});
    clickMenus(*window().menuBar(), {form().menuLaser_Tools}, *form().actionDevice_Management);
    walk(steps);
    ASSERT_TRUE(driverOf(QStringLiteral("Bench"), before)) << "the same machine chosen again";
    QTest::qWait(50); // the window lays out what the switch showed or hid
    EXPECT_EQ(hidden(opened).join(", ").toStdString(), "");
    EXPECT_FALSE(console->isVisible());
}

TEST_F(DeviceDocksRoad, AnotherMachineShowsItsOwnDocksAndTheFirstGetsBackThoseTheUserLeft)
{
    QDockWidget* art = MainWindowTestAccess(window()).artBrowserDock();
    toggleFromTheMenu(*art, true);
    session->preferences().DeviceList.append(new UserDevice);
    session->preferences().DeviceList.last()->ReadJson(
        grblMachineRecord(QStringLiteral("Shop"), QStringLiteral("docks-shop"), port()), connectionKindNames());
    sendLaserEvent(LE_DeviceProfilesChanged);
    ASSERT_TRUE(driverOf(QStringLiteral("Bench"), nullptr));
    EXPECT_TRUE(art->isVisible()) << "the device list changed, the machine did not";

    const struct {
        const char* machine;
        bool artShown;
    } switches[] = {{"Shop", false}, {"Bench", true}};
    for (const auto& step : switches) {
        SCOPED_TRACE(step.machine);
        const Protocol* before = currentProtocol();
        chooseByKeys(form().cbDeviceList, QLatin1String(step.machine));
        ASSERT_TRUE(driverOf(QLatin1String(step.machine), before));
        EXPECT_EQ(art->isVisible(), step.artShown);
    }
}
