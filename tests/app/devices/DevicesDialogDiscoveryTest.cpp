// The device list's "Find My Laser" and "Corvane Bridge" with the real
// finding wizards over scripted scans and a fake sweep, the new-device wizard
// scripted (it records how the list drives it).
#include "app/devices/DeviceListFixture.h"
#include "app/messages/MessageBoxDriver.h"

#include "devices/DevicesDialog.h"
#include "dialogs/NewDeviceWizard.h"
#include "discovery/BridgeDiscoveryWizard.h"
#include "discovery/DeviceDiscoveryWizard.h"

#include "FakeGcodeController.h"
#include "FakeSweepEnvironment.h"
#include "NextModalDialog.h"
#include "Screenshots.h"

#include "AppStartupRecord.h"
#include "laser/gcode/DeviceDiscoverySources.h"

#include <QHostAddress>
#include <QSerialPort>
#include <QTcpServer>
#include <QTreeWidget>

namespace {

DiscoveredDevice grblBoard(float width, float height, bool homing = true)
{
    DiscoveredDevice found;
    found.kindName = QStringLiteral("GRBL");
    found.description = QStringLiteral("GRBL board");
    found.portName = QStringLiteral("/dev/ttyUSB0");
    found.workWidth = width;
    found.workHeight = height;
    found.homingEnabled = homing;
    found.statusReportMask = 3;
    found.connectionKind = 0;
    return found;
}

// The computer as the scan sees it: one USB serial adapter (an Arduino Uno's
// ids) whose port is the given pty, no FTDI and no raw USB devices.
class OnePortSources : public DeviceDiscoverySources
{
public:
    explicit OnePortSources(const QString& location)
    {
        port.name = QStringLiteral("ttyACM0");
        port.systemLocation = location;
        port.vendorId = 0x2341;
        port.productId = 0x0043;
    }
    QStringList ftdiDevices() override { return {}; }
    QList<SerialPortDescription> serialPorts() override { return {port}; }
    std::optional<QList<UsbDeviceEntry>> usbDevices() override { return QList<UsbDeviceEntry>(); }
    std::optional<QString> usbProductString(const UsbDeviceEntry&) override { return std::nullopt; }

    SerialPortDescription port;
};

} // namespace

class DevicesDialogDiscoveryTest : public DeviceListFixture
{
protected:
    void SetUp() override
    {
        DeviceListFixture::SetUp();
    }
    void TearDown() override
    {
        setDiscoveryWizardFactory({});
        setBridgeWizardFactory({});
        dialog.reset();
        DeviceListFixture::TearDown();
    }

    // Find My Laser over a scan that finds these, choosing the row.
    void findMyLaser(const DiscoveredDeviceList& scan, int row = 0)
    {
        setDiscoveryWizardFactory([scan](QWidget* parent) {
            return std::make_unique<DeviceDiscoveryWizard>(parent,
                                                           [scan](DiscoveredDeviceList& found) { found = scan; });
        });
        if (!dialog) {
            dialog = std::make_unique<DevicesDialog>(machine, *prefs, nullptr, scriptedWizards());
            dialog->show();
        }
        onNextModalDialog<DeviceDiscoveryWizard>([row](DeviceDiscoveryWizard& wizard) {
            wizard.next();
            auto* tree = wizard.findChild<QTreeWidget*>(QStringLiteral("tvDevices"));
            tree->setCurrentItem(tree->topLevelItem(row));
            wizard.accept();
        });
        dialog->findChild<QPushButton*>(QStringLiteral("pbAuto"))->click();
    }

    const UserDevice& lastAdded() const { return *dialog->devices().back(); }

    std::unique_ptr<DevicesDialog> dialog;
};

TEST_F(DevicesDialogDiscoveryTest, AShapeokoGetsItsMacrosWithoutTheWizard)
{
    MessageBoxDriver boxes({MessageBoxDriver::clickButton("Shapeoko"), MessageBoxDriver::close()});
    findMyLaser({grblBoard(790.0f, 795.5f)});
    ASSERT_EQ(dialog->devices().size(), 1u);
    const UserDevice& device = lastAdded();
    EXPECT_EQ(device.DisplayName, "Shapeoko");
    // In the list the macro dock shows (the older settings keys were never
    // read for a record saved with a list).
    ASSERT_EQ(device.Macros.size(), 2);
    EXPECT_EQ(device.Macros[0].label, "Use Laser");
    EXPECT_TRUE(device.Macros[0].content.endsWith("X-790 Y-795"));
    EXPECT_EQ(device.Macros[1].label, "Use CNC");
    EXPECT_TRUE(device.Macros[1].content.startsWith("$10=3\n"));
    EXPECT_FALSE(device.Settings.contains("Macro0_Label"));
    ASSERT_EQ(boxes.seen().size(), 2);
    EXPECT_EQ(boxes.seen().at(0).title, "X-Carve, Shapeoko, other?");
    EXPECT_EQ(boxes.seen().at(1).title, "Helper Macros Created");
    EXPECT_EQ(wizard.runs, 0);
}

TEST_F(DevicesDialogDiscoveryTest, OnlyAGrblWithHomingAndARouterWidthIsAsked)
{
    struct Case {
        DiscoveredDevice found;
        const char* what;
    };
    DiscoveredDevice lpc = grblBoard(790.0f, 790.0f);
    lpc.kindName = QStringLiteral("GRBL-LPC");
    const Case cases[] = {{grblBoard(791.0f, 500.0f), "791 mm"},
                          {grblBoard(790.0f, 500.0f, false), "homing off"},
                          {lpc, "GRBL-LPC"}};
    for (const Case& c : cases) {
        MessageBoxDriver boxes({});
        const int before = wizard.runs;
        findMyLaser({c.found});
        EXPECT_TRUE(boxes.seen().isEmpty()) << c.what;
        EXPECT_EQ(wizard.runs, before + 1) << c.what;
        EXPECT_EQ(wizard.startPages.last(), NewDeviceWizard::PageDeviceName) << c.what;
        EXPECT_FALSE(wizard.applyKindDefaultOrigin.last()) << c.what;
    }
}

TEST_F(DevicesDialogDiscoveryTest, TheRecordCarriesWhatTheScanFound)
{
    DiscoveredDevice fiber;
    fiber.kindName = QStringLiteral("JCZFiber");
    fiber.description = QStringLiteral("JCZFiber (LMC4)");
    fiber.isGalvo = true;
    fiber.baudRate = 0;
    DiscoveredDevice dsp = grblBoard(600.0f, 400.0f);
    dsp.kindName = QStringLiteral("Ruida");
    dsp.isDsp = true;
    dsp.enableDtr = true;
    DiscoveredDevice gcode = grblBoard(400.0f, 300.0f);
    gcode.enableDtr = true;
    gcode.maxPowerValue = 1000;

    findMyLaser({fiber});
    EXPECT_EQ(wizard.startPages.last(), NewDeviceWizard::PageConfigImport);
    EXPECT_FALSE(wizard.loaded.last().Settings.contains("BaudRate"));

    findMyLaser({dsp});
    EXPECT_TRUE(wizard.loaded.last().MirrorY);
    EXPECT_FALSE(wizard.loaded.last().Settings.contains("EnableDTR"));
    EXPECT_EQ(wizard.startPages.last(), NewDeviceWizard::PageDeviceName);

    findMyLaser({gcode});
    const UserDevice& loaded = wizard.loaded.last();
    EXPECT_TRUE(loaded.Settings.value("EnableDTR").toBool());
    EXPECT_FALSE(loaded.MirrorY);
    EXPECT_EQ(loaded.Settings.value("S_Scale").toInt(), 1000);
    EXPECT_EQ(loaded.Settings.value("BaudRate").toInt(), 115200);
    EXPECT_EQ(loaded.Name, "GRBL");
    EXPECT_EQ(loaded.Width, 400.0f);
    EXPECT_FALSE(loaded.GUID.isEmpty());
    EXPECT_EQ(dialog->devices().size(), 3u);
}

// The program's own scan and serial probe, against GRBL boards on the far
// end of a pty: the row each lists and the device the list then creates.
TEST_F(DevicesDialogDiscoveryTest, FindMyLaserIdentifiesABoardOverItsSerialPort)
{
    struct Board {
        const char* name;
        quint16 vendor, product; // the USB adapter's ids, which choose the probe
        std::function<void(FakeGcodeController&)> setUp;
        float width, height;
        bool homing;
        int sScale;
        double maxSpeedX; // mm/s
        bool dtr;         // found only once the probe raised DTR
    };
    const Board boards[] = {
        {"laser board behind an Uno's ids", 0x2341, 0x0043,
         [](FakeGcodeController& board) {
             board.setGreetingInterval(200); // greets after the reset that opening the port causes
             board.setReply("$i", {"[VER:1.1h.20190825:]", "[OPT:VZL,15,128]", "ok"});
             board.setGrblSetting(130, "400.000");
             board.setGrblSetting(131, "415.000");
             board.setGrblSetting(30, "1000");
             board.setGrblSetting(22, "0");
             board.setGrblSetting(110, "6000.000");
         },
         400, 415, false, 1000, 100, false},
        // Fresh from the factory: it restores its defaults and greets once,
        // before the port opens, so the probe's first try without DTR hears
        // no greeting.
        {"stock board on a CH340", 0x1A86, 0x7523, [](FakeGcodeController& board) { board.useStockGrbl(); }, 200,
         200, false, 1000, 500.0 / 60, true},
    };
    for (const Board& b : boards) {
        SCOPED_TRACE(b.name);
        FakeGcodeController board;
        b.setUp(board);
        ASSERT_TRUE(board.start());
        OnePortSources sources(board.devicePath());
        sources.port.vendorId = b.vendor;
        sources.port.productId = b.product;
        setDiscoveryWizardFactory([&sources](QWidget* parent) {
            return std::make_unique<DeviceDiscoveryWizard>(parent, DeviceDiscoveryWizard::programScan(sources));
        });
        dialog = std::make_unique<DevicesDialog>(machine, *prefs, nullptr, scriptedWizards());
        dialog->show();
        QStringList rows;
        onNextModalDialog<DeviceDiscoveryWizard>([&rows](DeviceDiscoveryWizard& wizard) {
            wizard.next(); // the scan runs as the results page opens
            auto* tree = wizard.findChild<QTreeWidget*>(QStringLiteral("tvDevices"));
            for (int i = 0; i < tree->topLevelItemCount(); ++i)
                rows << tree->topLevelItem(i)->text(0) + " " + tree->topLevelItem(i)->text(1);
            wizard.button(QWizard::FinishButton)->click();
            // With nothing found there is no row to finish on: the wizard is
            // closed so that the case fails on the rows instead of waiting.
            if (wizard.isVisible())
                wizard.reject();
        });
        const int runsBefore = wizard.runs;
        dialog->findChild<QPushButton*>(QStringLiteral("pbAuto"))->click();

        ASSERT_EQ(rows.size(), 1) << rows.join(" | ").toStdString();
        EXPECT_EQ(rows.first(), QStringLiteral("GRBL (%1mm x %2mm) at %3 115200 baud (GCode)")
                                    .arg(b.width)
                                    .arg(b.height)
                                    .arg(board.devicePath()));
        ASSERT_EQ(wizard.runs, runsBefore + 1);
        EXPECT_EQ(wizard.startPages.last(), NewDeviceWizard::PageDeviceName);
        const UserDevice& loaded = wizard.loaded.last();
        EXPECT_EQ(loaded.Name, "GRBL");
        EXPECT_EQ(loaded.DisplayName, "GRBL");
        EXPECT_EQ(loaded.Width, b.width);
        EXPECT_EQ(loaded.Height, b.height);
        EXPECT_EQ(loaded.HomeOnStartup, b.homing);
        EXPECT_EQ(loaded.Settings.value("S_Scale").toInt(), b.sScale);
        EXPECT_EQ(loaded.Settings.value("BaudRate").toInt(), 115200);
        EXPECT_EQ(loaded.Settings.value("EnableDTR").toBool(), b.dtr);
        EXPECT_FALSE(loaded.MirrorY);
        EXPECT_NEAR(loaded.Settings.value("Sim_MaxSpeedX").toDouble(), b.maxSpeedX, 1e-3) << "$110 is in mm/min";
        ASSERT_EQ(dialog->devices().size(), 1u);
        EXPECT_EQ(lastAdded().Name, "GRBL");
        // The scan let go of the port, so the new device can open it.
        QSerialPort port(board.devicePath());
        EXPECT_TRUE(port.open(QIODevice::ReadWrite)) << port.errorString().toStdString();
        dialog.reset();
    }
}

TEST_F(DevicesDialogDiscoveryTest, TheFirstPerMinuteDeviceSwitchesTheUnits)
{
    // The unit mode is the current machine's.
    UserDevice current;
    appStartupRecord().device = &current;
    struct CurrentDeviceBack {
        ~CurrentDeviceBack() { appStartupRecord().device = nullptr; }
    } currentDeviceBack;
    prefs->setUnits(2);
    DiscoveredDevice board = grblBoard(400.0f, 300.0f);
    board.perMinuteSpeeds = true;
    findMyLaser({board});
    EXPECT_EQ(prefs->units(), 3);
    prefs->setUnits(2);
    findMyLaser({board});
    EXPECT_EQ(prefs->units(), 2) << "a second device leaves the mode";
}

TEST_F(DevicesDialogDiscoveryTest, TheWizardListsWhatItFoundAndRefusesUnsupportedRows)
{
    DiscoveredDevice unsupported = grblBoard(300.0f, 200.0f);
    unsupported.supported = false;
    DeviceDiscoveryWizard wizard(nullptr, [&](DiscoveredDeviceList& found) {
        found = {grblBoard(400.0f, 300.0f), unsupported};
    });
    wizard.show();
    saveScreenshot(wizard, QStringLiteral("device-discovery-welcome"));
    wizard.next();
    auto* tree = wizard.findChild<QTreeWidget*>(QStringLiteral("tvDevices"));
    ASSERT_EQ(tree->topLevelItemCount(), 2);
    EXPECT_EQ(tree->topLevelItem(0)->text(0), "GRBL board (400mm x 300mm) at /dev/ttyUSB0 115200 baud");
    EXPECT_EQ(tree->topLevelItem(0)->text(1), "(GCode)");
    EXPECT_EQ(tree->topLevelItem(1)->text(1), "(Not Supported)");
    auto* finish = wizard.button(QWizard::FinishButton);
    EXPECT_EQ(finish->text(), "Add Device");
    EXPECT_TRUE(finish->isEnabled());
    saveScreenshot(wizard, QStringLiteral("device-discovery-results"));

    tree->setCurrentItem(tree->topLevelItem(1));
    EXPECT_EQ(wizard.findChild<QLabel*>(QStringLiteral("lblStatus"))->text(),
              "The selected device is not currently supported by Corvane.");
    EXPECT_FALSE(finish->isEnabled());
    EXPECT_FALSE(wizard.validateCurrentPage());
    tree->setCurrentItem(tree->topLevelItem(0));
    EXPECT_TRUE(wizard.findChild<QLabel*>(QStringLiteral("lblStatus"))->text().isEmpty());
    EXPECT_TRUE(finish->isEnabled());
}

TEST_F(DevicesDialogDiscoveryTest, ABridgeFoundOnTheNetworkOpensTheWizardAtTheName)
{
    QTcpServer bridge;
    ASSERT_TRUE(bridge.listen(QHostAddress(QStringLiteral("127.0.0.2")), 0));
    FakeSweepEnvironment fake;
    fake.neighbours = FakeSweepEnvironment::arpText({{"127.0.0.2", "aa:bb:cc:dd:ee:01"}});
    const quint16 port = bridge.serverPort();
    setBridgeWizardFactory([&fake, port](QWidget* parent) {
        auto wizard = std::make_unique<BridgeDiscoveryWizard>(parent, fake.environment);
        wizard->setProbePort(port);
        return wizard;
    });
    dialog = std::make_unique<DevicesDialog>(machine, *prefs, nullptr, scriptedWizards());
    dialog->show();
    ASSERT_TRUE(dialog->findChild<QPushButton*>(QStringLiteral("pbBridge"))->isEnabled());
    onNextModalDialog<BridgeDiscoveryWizard>([](BridgeDiscoveryWizard& wizard) {
        wizard.next();
        wizard.next();
        for (int tick = 0; tick < 400 && wizard.foundDevices().empty(); ++tick) {
            wizard.scanTick();
            QTest::qWait(10);
        }
        wizard.next(); // "Continue": the bridge has no laser
        wizard.accept();
    });
    dialog->findChild<QPushButton*>(QStringLiteral("pbBridge"))->click();
    ASSERT_EQ(wizard.runs, 1);
    const UserDevice& loaded = wizard.loaded.last();
    EXPECT_EQ(loaded.ConnectionKind, 4);
    EXPECT_EQ(loaded.Info, "127.0.0.2");
    EXPECT_EQ(loaded.DisplayName, "No Laser Connected");
    EXPECT_TRUE(loaded.MirrorY);
    EXPECT_TRUE(loaded.HomeOnStartup);
    EXPECT_FALSE(loaded.GUID.isEmpty());
    EXPECT_EQ(wizard.startPages.last(), NewDeviceWizard::PageDeviceName);
    EXPECT_FALSE(wizard.applyKindDefaultOrigin.last());
    EXPECT_EQ(dialog->devices().size(), 1u);
}
