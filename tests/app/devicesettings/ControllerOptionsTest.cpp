#include "DeviceSettingsFixture.h"

#include "FakeSweepEnvironment.h"
#include "Screenshots.h"
#include "app/messages/MessageBoxDriver.h"

#include "discovery/BridgeDiscoveryWizard.h"

#include "base/DisplayUnits.h"
#include "base/LaserEvent.h"
#include "laser/gcode/CustomGCodeProfiles.h"
#include "laser/gcode/CustomGCodeScript.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QGroupBox>
#include <QHostAddress>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTcpServer>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>

// The controller options of "Device Settings": the G-code page per real
// driver, the DSP page and the laser sources on the DSP fake, the "GCode"
// tab, and what OK stores of them.

namespace {

constexpr int serialLink = 0;
constexpr int udpLink = 2;
constexpr int tcpLink = 3;

class ControllerOptionsTest : public DeviceSettingsFixture
{
protected:
    // A real G-code driver of the kind on a fresh record, and the dialog on both.
    DeviceSettingsDialog& openReal(const QString& kind, int connection = serialLink, const char* flavour = nullptr)
    {
        dialog.reset();
        makeDevice(kind, connection);
        if (flavour)
            device->Settings.insert(QStringLiteral("GCodeFlavor"), QString::fromLatin1(flavour));
        realDriver(kind);
        return open();
    }
    DeviceSettingsDialog& openFake(const QString& name, int connection = udpLink)
    {
        dialog.reset();
        makeDevice(name, connection);
        device->Info = QStringLiteral("192.168.1.10");
        fakeDriver(name);
        return open();
    }
    void accept()
    {
        press(QDialogButtonBox::Ok);
        ASSERT_EQ(dialog->result(), QDialog::Accepted);
    }
    QJsonValue stored(const char* key) const { return roundTrip().Settings.value(QLatin1StringView(key)); }
    bool checked(const char* name) const { return child<QAbstractButton>(name)->isChecked(); }
};

} // namespace

TEST_F(ControllerOptionsTest, EachGCodeDriverShowsItsOwnOptions)
{
    struct Row {
        const char* kind;
        const char* flavour;
        std::vector<const char*> shown;
        std::vector<const char*> hidden;
    };
    const Row rows[] = {
        {"GRBL",
         nullptr,
         {"cbEnableDTR", "cbEnableNewGrblJog", "cbEnableGCodeClustering", "cbUseFinishPosition", "cbWhiteSkip",
          "cbEnableLaserFire", "grpAirAssist", "sbSValueMax", "cbBaudRate"},
         {"cbFastPause", "sbToolIndex", "grpMarlinLaserControl", "rbInlinePower"}},
        {"Gerbil-STM", nullptr, {"cbEnableNewGrblJog", "sbSValueMax"}, {"cbEnableDTR", "cbBaudRate"}},
        {"Vexlar 2 / Core",
         nullptr,
         {"cbEnableGCodeClustering", "cbFastPause"},
         {"grpAirAssist", "sbSValueMax", "cbBaudRate", "cbFetchSettingsOnConnect", "cbCheckG54"}},
        {"Marlin",
         nullptr,
         {"sbToolIndex", "grpMarlinLaserControl", "rbInlinePower", "cbBaudRate"},
         {"cbEnableNewGrblJog", "cbUseG0ForOverscan", "cbFetchSettingsOnConnect", "cbCheckG54"}},
        {"Smoothieware", nullptr, {"cbEnableGCodeClustering", "cbFastPause"}, {"cbEnableDTR", "grpAirAssist", "sbSValueMax"}},
        {"Cubiio 2", nullptr, {"cbWhiteSkip"}, {"cbUseFinishPosition", "sbFinishPosX", "cbEnableLaserFire"}},
        {"Custom GCode", "grbl", {"cbEnableNewGrblJog", "cbFetchSettingsOnConnect", "cbCheckG54"}, {"cbEnableGCodeClustering"}},
        {"Custom GCode", "gerbil_stm", {"cbEnableNewGrblJog"}, {"cbFetchSettingsOnConnect", "cbCheckG54", "cbEnableGCodeClustering"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.kind) + " " + (row.flavour ? row.flavour : ""));
        openReal(row.kind, serialLink, row.flavour);
        EXPECT_EQ(child<QStackedWidget>("swControllerStack")->currentWidget(), child("pgGCode"));
        for (const char* name : row.shown)
            EXPECT_TRUE(shown(name)) << name;
        for (const char* name : row.hidden)
            EXPECT_FALSE(shown(name)) << name;
        // Every G-code driver.
        for (const char* name : {"cbAutoHome", "cbPositionQuery", "cbTransferMode", "sbTargetBuffer", "cbForceSParamOutput"})
            EXPECT_TRUE(shown(name)) << name;
    }
}

TEST_F(ControllerOptionsTest, OkStoresTheGCodeOptionsAsTheDriversReadThem)
{
    // No EnableUserFinish: checked, and OK writes none of the finish keys.
    openReal(QStringLiteral("GRBL"));
    EXPECT_TRUE(checked("cbUseFinishPosition"));
    accept();
    EXPECT_FALSE(device->Settings.contains("EnableUserFinish"));
    EXPECT_FALSE(device->Settings.contains("UserFinishX"));
    EXPECT_FALSE(device->Settings.contains("UserFinishY"));

    // The older clustering key is read; OK writes the new one and keeps the old.
    openReal(QStringLiteral("GRBL"));
    dialog.reset();
    device->Settings.insert(QStringLiteral("SmoothieClustering"), true);
    open();
    EXPECT_TRUE(checked("cbEnableGCodeClustering"));
    accept();
    EXPECT_EQ(stored("GCodeClustering"), QJsonValue(true));
    EXPECT_EQ(stored("SmoothieClustering"), QJsonValue(true));

    // Inline power wins over M3.
    openReal(QStringLiteral("Marlin"));
    dialog.reset();
    device->Settings.insert(QStringLiteral("MarlinUseInlinePower"), true);
    device->Settings.insert(QStringLiteral("MarlinUseM3"), true);
    open();
    EXPECT_TRUE(checked("rbInlinePower"));
    EXPECT_FALSE(checked("rbM3M5"));
    EXPECT_FALSE(checked("rbM106M107"));
    accept();
    EXPECT_EQ(stored("MarlinUseM3"), QJsonValue(false));
    EXPECT_EQ(stored("MarlinUseInlinePower"), QJsonValue(true));

    // The fire power is at most 20 %.
    openReal(QStringLiteral("GRBL"));
    dialog.reset();
    device->Settings.insert(QStringLiteral("LaserFire_Power"), 25.0);
    open();
    EXPECT_EQ(child<QDoubleSpinBox>("sbFirePower")->value(), 20.0);
    accept();
    EXPECT_EQ(stored("LaserFire_Power").toDouble(), 20.0);
}

TEST_F(ControllerOptionsTest, TheM7QuestionAnsweredNoKeepsM8)
{
    openReal(QStringLiteral("GRBL"));
    {
        MessageBoxDriver boxes({MessageBoxDriver::key(Qt::Key_Escape)});
        clickOn("cbAirAssistM7");
        ASSERT_EQ(boxes.seen().size(), 1);
        EXPECT_EQ(boxes.seen().first().title, "Are you sure?");
        EXPECT_TRUE(boxes.seen().first().text.startsWith("Support for the M7 command is not enabled in GRBL by default."));
    }
    EXPECT_TRUE(checked("cbAirAssistM8"));
    EXPECT_FALSE(checked("cbAirAssistM7"));
    accept();
    EXPECT_EQ(stored("AirAssistM7"), QJsonValue(false));
}

TEST_F(ControllerOptionsTest, TheWhiteSkipSpeedShowsInTheDesignUnitsAndIsStoredInMillimetres)
{
    designUnits().setMode(3); // in, in/min
    openReal(QStringLiteral("GRBL"));
    dialog.reset();
    device->Settings.insert(QStringLiteral("SkipWhiteSpeed"), 100.0);
    open();
    EXPECT_NEAR(child<QDoubleSpinBox>("sbWhiteSkip")->value(), 100.0 * designUnits().speedFactor, 0.05);
    EXPECT_EQ(child<QLabel>("lblSkipSpeed")->text(), "in/min");
    accept();
    EXPECT_NEAR(stored("SkipWhiteSpeed").toDouble(), 100.0, 0.01);
    EXPECT_NEAR(stored("Sim_FastWhiteScanSpeed").toDouble(), 100.0, 0.01);
}

TEST_F(ControllerOptionsTest, TheConnectionDecidesBetweenPortAndBaudRate)
{
    openReal(QStringLiteral("GRBL"), tcpLink);
    EXPECT_TRUE(shown("sbNetworkPort"));
    EXPECT_TRUE(shown("lblNetworkPort"));
    EXPECT_FALSE(shown("cbBaudRate"));
    child<QSpinBox>("sbNetworkPort")->setValue(8080);
    accept();
    EXPECT_EQ(stored("NetworkPort").toInt(), 8080);

    openReal(QStringLiteral("GRBL"), serialLink);
    EXPECT_FALSE(shown("sbNetworkPort"));
    EXPECT_TRUE(shown("cbBaudRate"));
    accept();
    EXPECT_FALSE(device->Settings.contains("NetworkPort"));
}

TEST_F(ControllerOptionsTest, ACustomGrblDialectWithoutJogHidesAndClearsTheJogOption)
{
    openReal(QStringLiteral("Custom GCode"), serialLink, "grbl_m3");
    dialog.reset();
    device->Settings.insert(QStringLiteral("EnableGrblJCommand"), true);
    open();
    EXPECT_FALSE(shown("cbEnableNewGrblJog"));
    EXPECT_TRUE(shown("cbFetchSettingsOnConnect"));
    accept();
    EXPECT_EQ(stored("EnableGrblJCommand"), QJsonValue(false));
}

TEST_F(ControllerOptionsTest, ACustomDeviceKeepsItsStreamingAndWritesItsScriptsEmpty)
{
    openReal(QStringLiteral("Custom GCode"), serialLink, "grbl");
    dialog.reset();
    device->Settings.insert(QStringLiteral("TransferMode"), 1);
    device->Settings.insert(QStringLiteral("TargetBufferSize"), 300);
    device->Settings.insert(QStringLiteral("StartGCode"), QStringLiteral("G21"));
    device->Settings.insert(QStringLiteral("Laser2Enabled"), true);
    open();
    EXPECT_FALSE(hasTab("tpGCode"));
    EXPECT_TRUE(hasTab("tpCustomGCode"));
    accept();
    EXPECT_EQ(stored("TransferMode").toInt(), 1);
    EXPECT_EQ(stored("TargetBufferSize").toInt(), 300);
    EXPECT_EQ(stored("StartGCode"), QJsonValue(QString()));
    EXPECT_EQ(stored("EndGCode"), QJsonValue(QString()));
    // Two lasers, but the G-code page: the laser keys stay as they were.
    for (const char* key : {"Laser1IsRFTube", "Laser1IsFiber", "Laser2IsRFTube", "Laser2IsFiber", "Laser1Name"})
        EXPECT_FALSE(device->Settings.contains(QLatin1StringView(key))) << key;
    EXPECT_EQ(stored("Laser2Enabled"), QJsonValue(true));
}

TEST_F(ControllerOptionsTest, AFlavourChangeTakesItsStreamingProfile)
{
    openReal(QStringLiteral("Custom GCode"), serialLink, "grbl");
    child<QComboBox>("cbTransferMode")->setCurrentIndex(1);
    child<QSpinBox>("sbTargetBuffer")->setValue(1000);
    QMetaObject::invokeMethod(dialog.get(), "on_flavorChanged", Q_ARG(int, int(GCodeDialect::Grbl)));
    CustomGCodeScript script;
    CustomGCodeProfiles profiles(&script);
    profiles.ensureLoaded();
    const CustomGCodeCommProfile grbl = profiles.profileFor(GCodeDialect::Grbl);
    ASSERT_GT(grbl.TargetBufferSize, 64) << "the GRBL profile names its buffer";
    EXPECT_EQ(child<QComboBox>("cbTransferMode")->currentIndex(), grbl.TransferMode != 0 ? 1 : 0);
    EXPECT_EQ(child<QSpinBox>("sbTargetBuffer")->value(), grbl.TargetBufferSize);
}

// The custom tab's flavour list drives the streaming options at once, and
// OK with another flavour stores it and has the window make the driver anew.
TEST_F(ControllerOptionsTest, TheCustomTabsFlavourReachesTheDialogAndTheRecord)
{
    struct Case {
        const char* what;
        bool pick;
        bool reconnects;
        const char* flavourAfter;
    };
    const Case cases[] = {
        {"Marlin picked", true, 1, "marlin"},
        {"nothing touched", false, 0, "grbl"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        openReal(QStringLiteral("Custom GCode"), serialLink, "grbl");
        showTabOf("customCustomConfig");
        auto* flavours = child<QComboBox>("cmbFlavor");
        ASSERT_EQ(flavours->count(), 13);
        EXPECT_EQ(flavours->currentText(), "GRBL");
        child<QComboBox>("cbTransferMode")->setCurrentIndex(1);
        child<QSpinBox>("sbTargetBuffer")->setValue(3000);
        CustomGCodeScript script;
        CustomGCodeProfiles profiles(&script);
        profiles.ensureLoaded();
        const CustomGCodeCommProfile marlin = profiles.profileFor(GCodeDialect::Marlin);
        if (c.pick) {
            flavours->setCurrentIndex(flavours->findData(int(GCodeDialect::Marlin)));
            EXPECT_EQ(child<QComboBox>("cbTransferMode")->currentIndex(), marlin.TransferMode != 0 ? 1 : 0);
            EXPECT_EQ(child<QSpinBox>("sbTargetBuffer")->value(), std::clamp(marlin.TargetBufferSize, 64, 4096));
        }
        accept();
        EXPECT_EQ(dialog->connectionChanged(), c.reconnects) << "the driver and connection are made anew";
        EXPECT_EQ(stored("GCodeFlavor").toString(), QString::fromLatin1(c.flavourAfter));
    }
}

// "Fetch Settings on Connect" and "Check for workpiece offsets on Connect"
// have twins on the custom tab: a click on either box is what OK stores.
TEST_F(ControllerOptionsTest, TheCustomTabsTwinsOfTheGrblOptionsMoveTogether)
{
    struct Case {
        const char* basic;
        const char* twin; // the custom tab's box text
        const char* key;
        bool clickTwin;
    };
    const Case cases[] = {
        {"cbFetchSettingsOnConnect", "Fetch Settings on Connect", "AllowSettingsFetch", false},
        {"cbCheckG54", "Check for workpiece offsets on connect", "ShowG54Warning", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        openReal(QStringLiteral("Custom GCode"), serialLink, "grbl");
        QCheckBox* twin = nullptr;
        for (QCheckBox* box : child("customCustomConfig")->findChildren<QCheckBox*>())
            if (box->text() == QLatin1StringView(c.twin))
                twin = box;
        ASSERT_NE(twin, nullptr);
        auto* basic = child<QCheckBox>(c.basic);
        ASSERT_TRUE(basic->isChecked());
        ASSERT_TRUE(twin->isChecked());
        if (c.clickTwin) {
            showTabOf("customCustomConfig");
            twin->click();
        } else {
            clickOn(c.basic);
        }
        EXPECT_FALSE(basic->isChecked());
        EXPECT_FALSE(twin->isChecked());
        accept();
        EXPECT_EQ(stored(c.key), QJsonValue(false));
    }
}

TEST_F(ControllerOptionsTest, OnlyAChangedDtrOrBaudRateRebuildsTheConnection)
{
    struct Case {
        const char* what;
        int storedBaud; // 0: no key
        const char* choose;  // item to select, null: untouched
        bool touchDtr;
        bool reconnects;
        int baudAfter;
    };
    const Case cases[] = {
        {"baud 115200 to 57600", 115200, "57,600", false, 1, 57600},
        {"nothing touched, DTR absent", 115200, nullptr, false, 0, 115200},
        {"DTR switched on", 115200, nullptr, true, 1, 115200},
        {"a stored rate no item has", 12345, nullptr, false, 1, 115200},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        openReal(QStringLiteral("GRBL"));
        dialog.reset();
        if (c.storedBaud)
            device->Settings.insert(QStringLiteral("BaudRate"), c.storedBaud);
        open();
        if (!c.choose)
            EXPECT_EQ(child<QComboBox>("cbBaudRate")->currentText(),
                      c.storedBaud == 12345 ? QStringLiteral("115,200") : QString::number(c.storedBaud).insert(3, ','));
        else
            child<QComboBox>("cbBaudRate")->setCurrentText(QString::fromLatin1(c.choose));
        if (c.touchDtr)
            clickOn("cbEnableDTR");
        accept();
        EXPECT_EQ(dialog->connectionChanged(), c.reconnects) << "the driver and connection are made anew";
        EXPECT_EQ(stored("BaudRate").toInt(), c.baudAfter);
        EXPECT_EQ(device->Settings.contains("EnableDTR"), true) << "written for a driver with DTR";
    }
}

TEST_F(ControllerOptionsTest, StartAndEndGCodeAreStoredByteForByte)
{
    const QString start = QStringLiteral("; warm up\nG21\n\n  M3 S0 ; off\n\n(comment)\nG90\n");
    openReal(QStringLiteral("GRBL"));
    showTabOf("txtPreGcode");
    child<QPlainTextEdit>("txtPreGcode")->setPlainText(start);
    child<QPlainTextEdit>("txtPostGCode")->setPlainText(QStringLiteral("M5\nG0 X0 Y0"));
    accept();
    EXPECT_EQ(stored("StartGCode").toString(), start);
    EXPECT_EQ(stored("EndGCode").toString(), "M5\nG0 X0 Y0");
    dialog.reset();
    open();
    EXPECT_EQ(child<QPlainTextEdit>("txtPreGcode")->toPlainText(), start) << "and shown again as stored";

    // Marlin: no overscan or fetch options, but the S value option stays.
    openReal(QStringLiteral("Marlin"));
    EXPECT_FALSE(shown("cbUseG0ForOverscan"));
    EXPECT_FALSE(shown("cbFetchSettingsOnConnect"));
    EXPECT_FALSE(shown("cbCheckG54"));
    EXPECT_TRUE(shown("cbForceSParamOutput"));
}

TEST_F(ControllerOptionsTest, FetchAndOffsetCheckShowCheckedWhenTheirKeysAreAbsent)
{
    openReal(QStringLiteral("GRBL"));
    EXPECT_TRUE(checked("cbFetchSettingsOnConnect"));
    EXPECT_TRUE(checked("cbCheckG54"));
    accept();
    EXPECT_EQ(stored("AllowSettingsFetch"), QJsonValue(true));
    EXPECT_EQ(stored("ShowG54Warning"), QJsonValue(true));
}

// --- The DSP page ---

TEST_F(ControllerOptionsTest, EachDspControllerShowsItsOwnOptions)
{
    openFake(QStringLiteral("Ruida"));
    EXPECT_EQ(child<QStackedWidget>("swControllerStack")->currentWidget(), child("pgDSP"));
    for (const char* name : {"sbStartDelay", "sbEndDelay", "sbNetTimeout", "cbFrameBoundsCheck",
                             "cbAutoIncrementUploads", "cbDisableStart", "tbIPAddress"})
        EXPECT_TRUE(shown(name)) << name;
    EXPECT_FALSE(shown("cbAlternateMachineID"));
    EXPECT_FALSE(shown("pbBridgeScan")) << "a datagram link has no bridge to find";

    openFake(QStringLiteral("Trocen-AWC"));
    EXPECT_FALSE(shown("sbStartDelay"));
    EXPECT_FALSE(shown("sbEndDelay"));
    EXPECT_TRUE(shown("sbNetTimeout"));
    openFake(QStringLiteral("Trocen-AWC"), serialLink);
    EXPECT_FALSE(shown("sbNetTimeout")) << "only on a network connection";

    // A serial Ruida: neither address nor time-out.
    openFake(QStringLiteral("Ruida"), serialLink);
    EXPECT_FALSE(shown("tbIPAddress"));
    EXPECT_FALSE(shown("sbNetTimeout"));
    accept();
    EXPECT_EQ(device->Info, "192.168.1.10") << "a serial device's Info is not the address field's";
}

// "Scan" is for the bridge connection alone: it runs the bridge wizard on its
// scan page (over a sweep of loopback only) and puts the chosen bridge's
// address into the field; a cancel leaves the field as it was.
TEST_F(ControllerOptionsTest, ScanPutsTheChosenBridgesAddressIntoTheField)
{
    for (const int kind : {udpLink, tcpLink, 5}) {
        openFake(QStringLiteral("Ruida"), kind);
        EXPECT_FALSE(shown("pbBridgeScan")) << kind;
    }
    constexpr int relayLink = 4;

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
    openFake(QStringLiteral("Ruida"), relayLink);
    ASSERT_TRUE(shown("pbBridgeScan"));

    int startPage = -1;
    QWidget* wizardParent = nullptr;
    onNextModalDialog<BridgeDiscoveryWizard>([&](BridgeDiscoveryWizard& wizard) {
        startPage = wizard.currentId();
        wizardParent = wizard.parentWidget();
        wizard.reject();
    });
    clickOn("pbBridgeScan");
    EXPECT_EQ(startPage, BridgeDiscoveryWizard::ScanPage);
    EXPECT_EQ(wizardParent, dialog.get());
    EXPECT_EQ(child<QLineEdit>("tbIPAddress")->text(), "192.168.1.10") << "cancelled";

    QString finishText;
    onNextModalDialog<BridgeDiscoveryWizard>([&finishText](BridgeDiscoveryWizard& wizard) {
        for (int tick = 0; tick < 400 && wizard.foundDevices().empty(); ++tick) {
            wizard.scanTick();
            QTest::qWait(10);
        }
        finishText = wizard.buttonText(QWizard::FinishButton);
        wizard.button(QWizard::FinishButton)->click();
    });
    clickOn("pbBridgeScan");
    EXPECT_EQ(finishText, "Select Device");
    EXPECT_EQ(child<QLineEdit>("tbIPAddress")->text(), "127.0.0.2");
    accept();
    EXPECT_EQ(device->Info, "127.0.0.2");
}

TEST_F(ControllerOptionsTest, OkStoresTheDspOptions)
{
    openFake(QStringLiteral("Ruida"));
    dialog.reset();
    device->Settings.insert(QStringLiteral("NetworkTimeout"), 30000);
    open();
    EXPECT_EQ(child<QSpinBox>("sbNetTimeout")->value(), 30000) << "beyond the box's range, kept";
    child<QDoubleSpinBox>("sbStartDelay")->setValue(2.5);
    clickOn("cbFrameBoundsCheck");
    accept();
    EXPECT_EQ(stored("NetworkTimeout").toInt(), 30000);
    EXPECT_EQ(stored("JobStartDelay").toDouble(), 2.5);
    EXPECT_EQ(stored("FrameBoundsCheck"), QJsonValue(true));
    EXPECT_FALSE(device->Settings.contains("MachineSignature"));

    for (bool alternate : {true, false}) {
        openFake(QStringLiteral("TopWisdom"));
        EXPECT_TRUE(shown("cbAlternateMachineID"));
        if (alternate)
            clickOn("cbAlternateMachineID");
        accept();
        EXPECT_EQ(stored("MachineSignature").toInt(), alternate ? 1 : 0);
    }
}

TEST_F(ControllerOptionsTest, AGCodeDeviceOnTcpNeitherChecksNorStoresTheAddress)
{
    openReal(QStringLiteral("GRBL"), tcpLink);
    device->Info = QStringLiteral("engraver.local");
    dialog.reset();
    open();
    child<QLineEdit>("tbIPAddress")->setText(QStringLiteral("not..valid"));
    accept();
    EXPECT_EQ(device->Info, "engraver.local");
}

// --- Laser sources ---

TEST_F(ControllerOptionsTest, ASingleLaserControllerStoresOnlyTheSourceKinds)
{
    openFake(QStringLiteral("Ruida"));
    static_cast<FakeDspDriver&>(*driver).answers.lasers = 1;
    dialog.reset();
    open();
    EXPECT_FALSE(child("grpLaser2")->isEnabled());
    child<QLineEdit>("leLaser1Name")->setText(QStringLiteral("CO2"));
    accept();
    for (const char* key : {"Laser1IsRFTube", "Laser1IsFiber", "Laser2IsRFTube", "Laser2IsFiber"})
        EXPECT_EQ(stored(key), QJsonValue(false)) << key;
    for (const char* key : {"Laser1Name", "Laser2Name", "Laser2Enabled", "Laser2_OnlyOneAtOnce", "Laser2OffsetEnabled",
                            "Laser2OffsetX", "Laser2OffsetY"})
        EXPECT_FALSE(device->Settings.contains(QLatin1StringView(key))) << key;
}

TEST_F(ControllerOptionsTest, TheSourceKindsOfOneLaserExcludeEachOther)
{
    openFake(QStringLiteral("Ruida"));
    dialog.reset();
    device->Settings.insert(QStringLiteral("Laser1IsRFTube"), true);
    device->Settings.insert(QStringLiteral("Laser2IsRFTube"), true);
    device->Settings.insert(QStringLiteral("Laser2Enabled"), true);
    device->Settings.insert(QStringLiteral("Laser2OffsetEnabled"), true);
    device->Settings.insert(QStringLiteral("Laser2OffsetX"), 7500.0);
    open();
    EXPECT_TRUE(checked("cbLaser1IsRF"));
    clickOn("cbLaser1IsFiber");
    EXPECT_FALSE(checked("cbLaser1IsRF"));
    EXPECT_TRUE(checked("cbLaser2IsRF")) << "laser 2 is not touched";
    EXPECT_EQ(child<QDoubleSpinBox>("sbLaser2OffsetX")->value(), 7500.0) << "beyond the box's range, kept";
    EXPECT_TRUE(child("sbLaser2OffsetX")->isEnabled());
    EXPECT_TRUE(child("leLaser1Name")->isEnabled());
    child<QGroupBox>("grpLaser2")->setChecked(false);
    QMetaObject::invokeMethod(dialog.get(), "on_grpLaser2_clicked");
    EXPECT_FALSE(child("leLaser1Name")->isEnabled()) << "laser 1's name only matters with two";
    accept();
    EXPECT_EQ(stored("Laser1IsFiber"), QJsonValue(true));
    EXPECT_EQ(stored("Laser1IsRFTube"), QJsonValue(false));
    EXPECT_EQ(stored("Laser2IsRFTube"), QJsonValue(true));
    EXPECT_EQ(stored("Laser2OffsetX").toDouble(), 7500.0);
    EXPECT_EQ(stored("Laser2Enabled"), QJsonValue(false));
}

TEST_F(ControllerOptionsTest, ScreenshotsOfTheControllerPages)
{
    for (const char* kind : {"GRBL", "Marlin"}) {
        openReal(kind);
        showTabOf("cbAutoHome");
        QTest::qWait(20);
        EXPECT_TRUE(saveScreenshot(*dialog, QStringLiteral("DeviceSettings-GCodePage-%1").arg(kind)));
    }
    child<QTabWidget>("twTabs")->setCurrentWidget(child("tpGCode"));
    QTest::qWait(20);
    EXPECT_TRUE(saveScreenshot(*dialog, QStringLiteral("DeviceSettings-GCodeTab-Marlin")));
    child<QTabWidget>("twTabs")->setCurrentWidget(child("tpSimulation"));
    QTest::qWait(20);
    EXPECT_TRUE(saveScreenshot(*dialog, QStringLiteral("DeviceSettings-AdditionalSettings-Marlin")));
    openFake(QStringLiteral("Ruida"));
    showTabOf("sbStartDelay");
    QTest::qWait(20);
    EXPECT_TRUE(saveScreenshot(*dialog, QStringLiteral("DeviceSettings-DspPage-Ruida")));
}
