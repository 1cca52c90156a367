#include "MainWindowFixture.h"

#include "FakeGcodeController.h"
#include "FakeSweepEnvironment.h"
#include "NextModalDialog.h"
#include "WaitUntil.h"

#include "context/AppContext.h"
#include "context/MachineSession.h"
#include "devices/DeviceWizard.h"
#include "devices/QDeviceComboBox.h"
#include "discovery/BridgeDiscoveryWizard.h"
#include "move/MoveLaserWidget.h"
#include "widgets/QDynamicComboBox.h"

#include "AppStartupRecord.h"
#include "document/ProjectDocument.h"
#include "laser/framework/Protocol.h"
#include "laser/gcode/Protocol_GRBL.h"
#include "laser/transport/Connection.h"
#include "laser/transport/Connection_TCP_Relay.h"
#include "laser/transport/SerialPortExclusions.h"
#include "laser/transport/SerialPortList.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QDoubleSpinBox>
#include <QFile>
#include <QHostAddress>
#include <QLineEdit>
#include <QMenu>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

// The window with two machines in the preferences: a GRBL controller (the
// fake, on a pty, remembered as the record's port) and a design-only one.
class MainWindowDevice : public MainWindowFixture
{
protected:
    void SetUp() override
    {
        MainWindowFixture::SetUp();
        ASSERT_TRUE(fake.start());
        grbl = addDevice(QStringLiteral("GRBL"), QStringLiteral("Shop GRBL"), ConnectionKind::Serial);
        grbl->HomeOnStartup = false;
        grbl->Settings.insert(QStringLiteral("EnableDTR"), true); // no settling pause
        grbl->Settings.insert(QStringLiteral("CommPort"), fake.devicePath());
        design = addDevice(QStringLiteral("No Machine"), QStringLiteral("Design"), ConnectionKind::None);
    }
    void TearDown() override
    {
        window.reset(); // releases the driver before the records go
        MainWindowFixture::TearDown();
    }

    UserDevice* addDevice(const QString& kind, const QString& name, ConnectionKind connection)
    {
        auto* device = new UserDevice;
        device->Name = kind;
        device->DisplayName = name;
        device->ConnectionKind = static_cast<int>(connection);
        device->Width = 400.0f;
        device->Height = 300.0f;
        prefs->DeviceList.append(device);
        return device;
    }

    // Fills the device box as the device list refresh does, without choosing.
    void fillDeviceBox()
    {
        windowParts(*window).devices().deviceListRefreshing = true;
        fillDeviceSelector(form().cbDeviceList, prefs.get(), currentDevice());
        windowParts(*window).devices().deviceListRefreshing = false;
    }

    // Picks an entry of the device box with the keyboard.
    void pick(const QString& name)
    {
        QComboBox* box = form().cbDeviceList;
        box->setFocus();
        const int target = box->findText(name);
        ASSERT_GE(target, 0);
        while (box->currentIndex() != target)
            QTest::keyClick(box, box->currentIndex() < target ? Qt::Key_Down : Qt::Key_Up);
    }

    FakeGcodeController fake;
    UserDevice* grbl = nullptr;
    UserDevice* design = nullptr;
};

TEST_F(MainWindowDevice, PickingAControllerConnectsItAndTheLaserDockFollowsTheDriver)
{
    grbl->GUID = QStringLiteral("{shop-grbl}");
    fillDeviceBox();
    ASSERT_EQ(form().cbDeviceList->count(), 2);
    EXPECT_EQ(windowParts(*window).protocol(), nullptr) << "filling the box chooses nothing";
    form().cbDeviceList->setCurrentIndex(form().cbDeviceList->findText(QStringLiteral("Design")));
    pick(QStringLiteral("Shop GRBL"));

    ASSERT_TRUE(fake.waitForLine("$#", kEventWaitMs)) << "the connect queries reach the controller";
    ASSERT_NE(windowParts(*window).protocol(), nullptr);
    ASSERT_NE(windowParts(*window).devices().connection(), nullptr);
    EXPECT_EQ(appStartupRecord().device, grbl);
    EXPECT_EQ(prefs->LastDevice, QStringLiteral("{shop-grbl}")) << "the next start comes back to it";
    EXPECT_EQ(form().pbSaveToUFile->text(), QStringLiteral("Save ") + windowParts(*window).protocol()->GetFileTypeName());
    EXPECT_FALSE(form().pbSaveToUFile->isHidden());
    EXPECT_FALSE(form().pbSendFile->isHidden()) << "GRBL saves machine files: Send goes to the companion receiver";
    EXPECT_TRUE(form().pbRescan->isHidden());
    EXPECT_FALSE(form().pbStart->isHidden());
    EXPECT_EQ(workspaceExtents().workAreaSize, Point2(400.0f, 300.0f));
    EXPECT_EQ(form().cbSerialPort->currentData().toString(), fake.devicePath())
        << "the remembered pty stays the port box's choice";

    windowParts(*window).devices().selectDevice(nullptr, QString(), true);
    EXPECT_EQ(windowParts(*window).protocol(), nullptr);
    EXPECT_EQ(windowParts(*window).devices().connection(), nullptr);
    EXPECT_EQ(currentProtocol(), nullptr);

    fake.clearRecord();
    pick(QStringLiteral("Design"));
    pick(QStringLiteral("Shop GRBL"));
    EXPECT_TRUE(fake.waitForLine("$#", kEventWaitMs)) << "the same pty connects again";
    EXPECT_NE(windowParts(*window).protocol(), nullptr);
}

TEST_F(MainWindowDevice, AnUnknownKindLeavesNoDriverAndARelayTargetsTheBridgePort)
{
    UserDevice unknown;
    unknown.Name = QStringLiteral("Not A Kind");
    unknown.ConnectionKind = 0;
    windowParts(*window).devices().selectDevice(&unknown, QString(), true);
    EXPECT_EQ(windowParts(*window).protocol(), nullptr);
    EXPECT_EQ(windowParts(*window).devices().connection(), nullptr);

    UserDevice relay;
    relay.Name = QStringLiteral("GRBL");
    relay.ConnectionKind = static_cast<int>(ConnectionKind::TCP_Relay);
    relay.Info = QStringLiteral("127.0.0.1");
    relay.Width = relay.Height = 200.0f;
    windowParts(*window).devices().selectDevice(&relay, QString(), false);
    auto* bridge = qobject_cast<Connection_TCP_Relay*>(windowParts(*window).devices().connection());
    ASSERT_NE(bridge, nullptr);
    EXPECT_EQ(windowParts(*window).devices().selection().networkTarget(), (TransportTarget{5005, 5005, QStringLiteral("127.0.0.1")}));
    EXPECT_EQ(bridge->target().remotePort(), 5005);
    EXPECT_EQ(bridge->target().host(), "127.0.0.1");
    EXPECT_FALSE(form().pbRescan->isHidden());

    windowParts(*window).devices().selectDevice(nullptr, QString(), true);
    EXPECT_TRUE(form().pbRescan->isHidden());
}

// The bridge rescan: the bridge wizard on its scan page, the chosen address
// into the current record, and the device selected again on it.
TEST_F(MainWindowDevice, RescanGivesTheBridgeDeviceTheChosenAddress)
{
    QTcpServer bridge; // a bridge with no laser behind it
    ASSERT_TRUE(bridge.listen(QHostAddress(QStringLiteral("127.0.0.2")), 0));
    FakeSweepEnvironment sweep;
    sweep.neighbours = FakeSweepEnvironment::arpText({{"127.0.0.2", "aa:bb:cc:dd:ee:02"}});
    const quint16 port = bridge.serverPort();
    setBridgeWizardFactory([&sweep, port](QWidget* parent) {
        auto wizard = std::make_unique<BridgeDiscoveryWizard>(parent, sweep.environment);
        wizard->setProbePort(port);
        return wizard;
    });
    struct ProgramWizardBack {
        ~ProgramWizardBack() { setBridgeWizardFactory({}); }
    } programWizardBack;
    UserDevice* relay = addDevice(QStringLiteral("GRBL"), QStringLiteral("Bridge"), ConnectionKind::TCP_Relay);
    relay->Info = QStringLiteral("127.0.0.9");
    fillDeviceBox();
    {
        const QSignalBlocker quiet(form().cbDeviceList);
        form().cbDeviceList->setCurrentIndex(form().cbDeviceList->findText(QStringLiteral("Bridge")));
    }
    windowParts(*window).devices().selectDevice(relay, QString(), false);
    appStartupRecord().device = relay; // the current record, as the program's selection sets it
    struct CurrentDeviceBack {
        ~CurrentDeviceBack() { appStartupRecord().device = nullptr; }
    } currentDeviceBack;
    ASSERT_FALSE(form().pbRescan->isHidden());

    int startPage = -1;
    onNextModalDialog<BridgeDiscoveryWizard>([&startPage](BridgeDiscoveryWizard& wizard) {
        startPage = wizard.currentId();
        for (int tick = 0; tick < 400 && wizard.foundDevices().empty(); ++tick) {
            wizard.scanTick();
            QTest::qWait(10);
        }
        wizard.button(QWizard::FinishButton)->click(); // "Select Device"
    });
    form().pbRescan->click();
    EXPECT_EQ(startPage, BridgeDiscoveryWizard::ScanPage);
    EXPECT_EQ(relay->Info, "127.0.0.2");
    auto* transport = qobject_cast<Connection_TCP_Relay*>(windowParts(*window).devices().connection());
    ASSERT_NE(transport, nullptr);
    EXPECT_EQ(transport->target().host(), "127.0.0.2") << "selected again on the new address";
}

// A right-click on the Devices button connects the current machine again and
// makes the next port list read an exclusion file put into the settings folder
// by hand, which is otherwise read once.
TEST_F(MainWindowDevice, DevicesRightClickReconnectsAndReadsThePortExclusionFileAgain)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    prefs->portExclusions().setSettingsFolder(folder.path());
    SerialPortDescription old;
    old.name = QStringLiteral("ttyS7");
    windowParts(*window).devices().serialPortSource = [=] { return QList<SerialPortDescription>{old}; };
    fillDeviceBox();
    pick(QStringLiteral("Shop GRBL"));
    ASSERT_TRUE(fake.waitForLine("$#", kEventWaitMs));

    QFile file(folder.filePath(QStringLiteral("PortExclude.txt")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("ttyS7\n");
    file.close();
    windowParts(*window).devices().refreshPortList();
    EXPECT_TRUE(prefs->portExclusions().excludedPorts().isEmpty()) << "the folder was looked at once already";

    fake.clearRecord();
    QContextMenuEvent click(QContextMenuEvent::Mouse, QPoint(5, 5), form().pbDevices->mapToGlobal(QPoint(5, 5)));
    QApplication::sendEvent(form().pbDevices, &click);
    EXPECT_TRUE(fake.waitForLine("$#", kEventWaitMs)) << "the machine connects again";
    EXPECT_NE(windowParts(*window).protocol(), nullptr);
    windowParts(*window).devices().refreshPortList();
    EXPECT_EQ(prefs->portExclusions().excludedPorts(), QStringList{QStringLiteral("ttyS7")});
    EXPECT_TRUE(QFile::exists(file.fileName() + QStringLiteral(".old")));
}

// Accepted device settings that change the link (a baud rate, DTR, a controller
// flavour) have the device selection make the driver and connection anew.
TEST_F(MainWindowDevice, SettingsThatChangeTheLinkConnectTheMachineAgain)
{
    fillDeviceBox();
    pick(QStringLiteral("Shop GRBL"));
    ASSERT_TRUE(fake.waitForLine("$#", kEventWaitMs));
    fake.clearRecord();
    emit static_cast<AppContext&>(*window).machine().connectionSettingsChanged();
    EXPECT_TRUE(fake.waitForLine("$#", kEventWaitMs)) << "the machine connects again";
    EXPECT_NE(windowParts(*window).protocol(), nullptr);
}

TEST_F(MainWindowDevice, PortPopupListsBridgesKeepsTheChoiceAndExcludesOnRequest)
{
    SerialPortDescription usb;
    usb.name = QStringLiteral("ttyUSB0");
    usb.vendorId = 0x1a86;
    usb.productId = 0x7523;
    SerialPortDescription uart;
    uart.name = QStringLiteral("ttyS0");
    windowParts(*window).devices().serialPortSource = [=] { return QList<SerialPortDescription>{uart, usb}; };
    grbl->Settings.remove(QStringLiteral("CommPort"));
    appStartupRecord().device = grbl; // chosen, not yet connected
    auto* box = static_cast<QDynamicComboBox*>(form().cbSerialPort);
    QSignalSpy changes(box, &QComboBox::currentIndexChanged);

    box->showPopup();
    box->hidePopup();
    QStringList items;
    for (int i = 0; i < box->count(); ++i)
        items << box->itemText(i);
    // GRBL controllers let the software choose their port.
    EXPECT_EQ(items, QStringList({QStringLiteral("(Auto)"), QStringLiteral("ttyUSB0")}));
    EXPECT_EQ(windowParts(*window).protocol(), nullptr) << "the popup's driver was only borrowed";

    {
        const QSignalBlocker block(box); // an earlier choice of the user's
        box->setCurrentIndex(1);
    }
    box->showPopup();
    box->hidePopup();
    EXPECT_EQ(box->currentText(), QStringLiteral("ttyUSB0"));
    EXPECT_EQ(changes.count(), 0);

    // The context menu offers to exclude the chosen port; taking it drops the port.
    QStringList offered;
    QTimer::singleShot(0, [&] {
        auto* menu = window->findChild<QMenu*>(QStringLiteral("serialPortMenu"));
        ASSERT_NE(menu, nullptr);
        for (QAction* action : menu->actions())
            offered << action->text();
        menu->actions().first()->trigger();
        menu->close();
    });
    windowParts(*window).devices().on_cbSerialPort_customContextMenuRequested(QPoint(5, 5));
    EXPECT_EQ(offered, QStringList({QStringLiteral("Exclude ttyUSB0 from the port list"),
                                    QStringLiteral("Show excluded ports")}));
    EXPECT_EQ(prefs->portExclusions().excludedPorts(), QStringList{QStringLiteral("ttyUSB0")});
    EXPECT_EQ(box->count(), 1);
    windowParts(*window).devices().on_SerialShowExcluded();
    EXPECT_EQ(box->count(), 2);
    windowParts(*window).devices().on_SerialHideExcluded();
    EXPECT_EQ(box->count(), 1);
    EXPECT_EQ(changes.count(), 0);
}

// Controllers named by a stable link (a udev rule, /dev/serial/by-id): the
// box lists the links beside the ports they lead to, and a path typed into it
// becomes the device's port, kept in its record and opened as typed.
TEST_F(MainWindowDevice, ThePortBoxListsStableLinksAndTakesATypedPath)
{
    QTemporaryDir byId;
    ASSERT_TRUE(byId.isValid());
    const QString link = byId.filePath(QStringLiteral("usb-Test_Controller_0001-if00-port0"));
    ASSERT_TRUE(QFile::link(fake.devicePath(), link));
    ASSERT_TRUE(QFile::link(byId.filePath(QStringLiteral("gone")), byId.filePath(QStringLiteral("usb-Unplugged"))));
    SerialPortDescription bridge;
    bridge.name = QStringLiteral("ttyUSB0");
    bridge.systemLocation = fake.devicePath(); // the device the link leads to
    bridge.vendorId = 0x1a86;
    bridge.productId = 0x7523;
    DeviceController& devices = windowParts(*window).devices();
    devices.serialPortSource = [=] { return QList<SerialPortDescription>{bridge}; };
    devices.serialLinkSource = [&] { return serialPortLinks(byId.path()); };
    grbl->Settings.remove(QStringLiteral("CommPort"));
    fillDeviceBox();
    {
        const QSignalBlocker chosenNotConnected(form().cbDeviceList);
        form().cbDeviceList->setCurrentIndex(form().cbDeviceList->findText(QStringLiteral("Shop GRBL")));
    }
    appStartupRecord().device = grbl;
    auto* box = static_cast<QDynamicComboBox*>(form().cbSerialPort);
    box->showPopup();
    box->hidePopup();
    QStringList items;
    for (int i = 0; i < box->count(); ++i)
        items << box->itemText(i);
    EXPECT_EQ(items, QStringList({QStringLiteral("(Auto)"), QStringLiteral("ttyUSB0"), link}))
        << "the link beside its port; a dangling link is left out";

    // A second link to the same controller, typed: no entry has it yet.
    const QString typed = byId.filePath(QStringLiteral("laser"));
    ASSERT_TRUE(QFile::link(fake.devicePath(), typed));
    ASSERT_TRUE(box->isEditable());
    box->setFocus();
    box->lineEdit()->selectAll();
    QTest::keyClicks(box->lineEdit(), typed);
    QTest::keyClick(box->lineEdit(), Qt::Key_Return);
    EXPECT_EQ(grbl->Settings.value(QStringLiteral("CommPort")).toString(), typed) << "kept in the record as typed";
    EXPECT_EQ(box->currentData().toString(), typed);
    ASSERT_TRUE(fake.waitForLine("$#", kEventWaitMs)) << "the controller is reached through the typed link";
    ASSERT_NE(devices.connection(), nullptr);

    // What is neither an entry nor a path chooses nothing.
    fake.clearRecord();
    box->lineEdit()->selectAll();
    QTest::keyClicks(box->lineEdit(), QStringLiteral("not a port"));
    QTest::keyClick(box->lineEdit(), Qt::Key_Return);
    EXPECT_EQ(grbl->Settings.value(QStringLiteral("CommPort")).toString(), typed);
    EXPECT_EQ(box->currentText(), typed);

    // The next list keeps the typed path, as the device's remembered port.
    box->showPopup();
    box->hidePopup();
    EXPECT_EQ(box->currentData().toString(), typed);
}

TEST_F(MainWindowDevice, StartFromBoxOffersTheDriversModesAndStoresTheChoice)
{
    EXPECT_EQ(form().cbCutOrigin->count(), 0) << "no machine, no modes";
    EXPECT_EQ(windowParts(*window).devices().startFromMode(), 2);
    grbl->Settings.remove(QStringLiteral("CommPort"));
    appStartupRecord().device = grbl;
    windowParts(*window).devices().selectDevice(grbl, QString(), false);
    Protocol* driver = windowParts(*window).protocol();
    ASSERT_NE(driver, nullptr);
    ASSERT_TRUE(driver->SupportsStartFromModes());
    EXPECT_EQ(form().cbCutOrigin->count(), driver->HasControllerOriginSetting() ? 4 : 3);

    form().cbCutOrigin->setCurrentIndex(form().cbCutOrigin->findData(1));
    EXPECT_EQ(windowParts(*window).devices().startFromMode(), 1);
    EXPECT_EQ(currentDocument()->uiPrefs.cutOrigin(), 1);
    EXPECT_TRUE(form().owJobOrigin->isEnabled());
    windowParts(*window).devices().setOriginMode(2, false);
    EXPECT_EQ(windowParts(*window).devices().startFromMode(), 2);
    EXPECT_FALSE(form().owJobOrigin->isEnabled());

    // Selecting the machine again shows the stored mode without storing anything.
    windowParts(*window).devices().selectDevice(grbl, QString(), false);
    EXPECT_EQ(windowParts(*window).devices().startFromMode(), 2);

    windowParts(*window).devices().resetOriginMarker(true);
    EXPECT_EQ(windowParts(*window).devices().jobOriginMarker().map(Point2(10.0f, 20.0f)), Point2(10.0f, 280.0f));
    windowParts(*window).devices().resetOriginMarker(false);
    EXPECT_TRUE(windowParts(*window).devices().jobOriginMarker().isIdentity());
}

} // namespace

namespace {

TEST_F(MainWindowDevice, TheMoveDockFollowsTheMachineAndItsRecord)
{
    auto* panel = windowParts(*window).moveDock()->findChild<MoveLaserWidget*>();
    ASSERT_NE(panel, nullptr);
    const auto widget = [panel](const char* name) { return panel->findChild<QWidget*>(QLatin1String(name)); };

    grbl->Settings.insert(QStringLiteral("LaserFire_Enable"), true);
    grbl->Settings.insert(QStringLiteral("LaserFire_Power"), 2.5);
    grbl->Settings.insert(QStringLiteral("DockState_Move"), false);
    appStartupRecord().device = grbl; // as the device box does before selecting
    windowParts(*window).devices().selectDevice(grbl, QString(), false);
    EXPECT_TRUE(windowParts(*window).moveDock()->isHidden()) << "the record keeps the dock closed";
    EXPECT_TRUE(windowParts(*window).moveDock()->isEnabled());
    EXPECT_FALSE(widget("pbFire")->isHidden());
    EXPECT_DOUBLE_EQ(panel->findChild<QDoubleSpinBox*>(QStringLiteral("sbFirePower"))->value(), 2.5);
    EXPECT_FALSE(widget("cbJogContinuous")->isHidden()) << "GRBL jogs without end through its jog command";
    EXPECT_FALSE(widget("pbSetOrigin")->isHidden());

    // Without the jog command there is no continuous jogging, and without
    // test fire no fire button.
    grbl->Settings.insert(QStringLiteral("EnableGrblJCommand"), false);
    grbl->Settings.insert(QStringLiteral("LaserFire_Enable"), false);
    grbl->Settings.insert(QStringLiteral("DockState_Move"), true);
    windowParts(*window).devices().selectDevice(grbl, QString(), false);
    EXPECT_FALSE(windowParts(*window).moveDock()->isHidden());
    EXPECT_TRUE(widget("cbJogContinuous")->isHidden());
    EXPECT_TRUE(widget("pbFire")->isHidden());

    windowParts(*window).devices().selectDevice(nullptr, QString(), true);
    for (const char* name : {"pbSetOrigin", "pbClearOrigin", "pbFocusZ", "cbJogContinuous", "pbFire", "sbFirePower"})
        EXPECT_TRUE(widget(name)->isHidden()) << name;
}

// The other features stop what runs on the driver (a test fire, the idle
// jobs, the trigger poll) on the release signal: the driver must still be
// there then, and "no device" follows only after it has gone.
TEST_F(MainWindowDevice, TheReleaseIsSignalledWhileTheOldDriverStillRuns)
{
    windowParts(*window).devices().selectDevice(grbl, fake.devicePath(), true);
    ASSERT_TRUE(fake.waitForLine("$#", kEventWaitMs));
    Protocol* old = windowParts(*window).protocol();
    ASSERT_NE(old, nullptr);
    QStringList steps;
    DeviceController& devices = windowParts(*window).devices();
    QObject::connect(&devices, &DeviceController::releasing, [&] {
        steps << (currentProtocol() == old ? QStringLiteral("releasing the driver") : QStringLiteral("releasing"));
    });
    QObject::connect(&devices, &DeviceController::cleared, [&] {
        steps << (currentProtocol() ? QStringLiteral("cleared with a driver") : QStringLiteral("cleared"));
    });
    devices.selectDevice(nullptr, QString(), true);
    EXPECT_EQ(steps, (QStringList{"releasing the driver", "cleared"}));
    EXPECT_EQ(windowParts(*window).protocol(), nullptr);
}

} // namespace
