#include "DeviceSettingsFixture.h"

#include "CoreGui/laser/dsp/RuidaFixture.h"
#include "RadioButtonClick.h"
#include "Screenshots.h"
#include "app/messages/MessageBoxDriver.h"

#include "dialogs/ChecklistEditDialog.h"
#include "widgets/CornerWidget.h"

#include "base/Core_Docs.h"
#include "base/DisplayUnits.h"
#include "laser/dsp/RuidaModels.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextCursor>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTest>

#include <gtest/gtest.h>

// The gantry device settings as a user meets them: which sections each kind
// of machine shows, what OK writes into the record (and its file), the
// units, the address check and help.

namespace {

constexpr int udp = 2;
constexpr int tcp = 3;

struct Sections {
    const char* kind;
    bool fake; // the DSP fake in place of a real driver
    int model;
    bool deviceUnits;
    bool gcodeTab;
    bool customTab;
    bool zGroup;
    bool reverseZ;
    bool uAxis;
    bool zFocus;
    bool continuousFrame;
    bool remap;
};

class DeviceSettingsDialogTest : public DeviceSettingsFixture
{
protected:
    void openKind(const Sections& row)
    {
        makeDevice(row.kind, row.fake ? udp : 0);
        if (row.fake) {
            FakeDspDriver& fake = fakeDriver(row.kind);
            fake.answers.model = row.model;
            // The Ruida driver has a U axis except on the RDLC320 and a remapped KT332N.
            fake.answers.uAxis = row.uAxis;
        } else {
            realDriver(row.kind);
        }
        open();
    }

    // Replaces the address as a user does: select all, erase, type.
    void type(const QString& address)
    {
        showTabOf("tbIPAddress");
        auto* edit = child<QLineEdit>("tbIPAddress");
        edit->setFocus();
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_Backspace);
        QTest::keyClicks(edit, address);
    }

    // Valid addresses are stored on OK; an invalid one is refused with the
    // message, "Basic Settings" brought to the front and nothing written.
    void expectTheAddressRule(Protocol* use = nullptr)
    {
        const char* valid[] = {"192.168.1.10", "engraver-1", "fe80:0:0:0:0:0:0:1", "192.168.1"};
        const QString tooLong(254, QLatin1Char('a'));
        const QString invalid[] = {"fe80::1", "192.168.1.256", "192.168.01.10", "a1.b.c.d", ".host",
                                   "host.", "a..b", "", tooLong};
        for (const char* address : valid) {
            device->Info.clear();
            open(use);
            EXPECT_TRUE(shown("addressStatWidget")) << "an empty address is no address";
            type(QString::fromLatin1(address));
            EXPECT_FALSE(shown("addressStatWidget")) << address;
            press(QDialogButtonBox::Ok);
            EXPECT_EQ(dialog->result(), QDialog::Accepted) << address;
            EXPECT_EQ(device->Info, QString::fromLatin1(address));
            dialog.reset();
        }
        for (const QString& address : invalid) {
            device->Info = QStringLiteral("10.0.0.1");
            device->Width = 600.0f;
            open(use);
            child<QDoubleSpinBox>("sbPageWidth")->setValue(500);
            EXPECT_FALSE(shown("addressStatWidget"));
            type(address);
            EXPECT_TRUE(shown("addressStatWidget"));
            MessageBoxDriver boxes({MessageBoxDriver::key(Qt::Key_Return)});
            press(QDialogButtonBox::Ok);
            ASSERT_EQ(boxes.seen().size(), 1) << address.left(20).toStdString();
            EXPECT_EQ(boxes.seen().first().title, "Device Settings");
            EXPECT_EQ(boxes.seen().first().text, "Invalid IP Address/Hostname");
            EXPECT_TRUE(dialog->isVisible()) << "the dialog stays open";
            EXPECT_EQ(child<QTabWidget>("twTabs")->currentWidget(), child("tpBasicSettings"));
            EXPECT_EQ(device->Info, "10.0.0.1") << "nothing is written";
            EXPECT_EQ(device->Width, 600.0f);
            dialog.reset();
        }
    }
};

} // namespace

TEST_F(DeviceSettingsDialogTest, EachKindOfMachineShowsItsOwnSections)
{
    const Sections rows[] = {
        {"GRBL", false, -1, true, true, false, true, true, false, false, true, false},
        {"Marlin", false, -1, true, true, false, true, true, false, false, true, false},
        {"Custom GCode", false, -1, true, false, true, true, true, false, false, false, false},
        {"Tanvik", false, -1, true, true, false, true, true, false, true, true, false},
        {"xTool", false, -1, true, true, false, true, true, false, false, false, false},
        {"Ruida", true, int(RuidaModel::KT332N), false, false, false, true, false, false, false, true, true},
        {"Ruida", true, int(RuidaModel::RDC644XG), false, false, false, true, false, true, false, true, false},
        {"TopWisdom", true, -1, false, false, false, false, false, false, false, true, false},
    };
    for (const Sections& row : rows) {
        SCOPED_TRACE(row.kind);
        openKind(row);
        EXPECT_EQ(shown("grpUnitAndGrids"), row.deviceUnits);
        EXPECT_EQ(child<QStackedWidget>("swControllerStack")->currentWidget(),
                  child(row.deviceUnits ? "pgGCode" : "pgDSP"));
        EXPECT_EQ(hasTab("tpGCode"), row.gcodeTab);
        EXPECT_EQ(hasTab("tpCustomGCode"), row.customTab);
        EXPECT_TRUE(hasTab("tpSimulation"));
        EXPECT_EQ(shown("grpZControl"), row.zGroup);
        if (row.zGroup) {
            EXPECT_EQ(shown("cbNegativeZ"), row.reverseZ);
        }
        EXPECT_EQ(shown("cbEnableU"), row.uAxis);
        EXPECT_EQ(shown("sbZFocusOffset"), row.zFocus);
        EXPECT_EQ(shown("cbContinuousFrame"), row.continuousFrame);
        if (row.zGroup) {
            EXPECT_EQ(shown("cbK332N_ZRemap"), row.remap);
        }
        EXPECT_EQ(child<QTabWidget>("twTabs")->currentIndex(), 0);
        EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Device settings for Bench ") + row.kind);
        // Read and Write only where the controller keeps a table.
        EXPECT_FALSE(shown("pbReadOffsets"));
        dialog.reset();
    }
}

// The Ruida driver itself, identified by its controller on 127.0.0.1: the
// sections follow the model it found, and OK checks the address it is given.
TEST_F(DeviceSettingsDialogTest, TheRuidaDriverOnItsControllerShowsTheSectionsOfItsModel)
{
    struct Model {
        const char* name;
        qint32 hardwareId;
        bool remapKey;
        int model;
        bool uAxis;
        bool remapShown;
    };
    const Model models[] = {
        {"RDC644XG", qint32(0x65000000), true, int(RuidaModel::RDC644XG), true, false},
        {"KT332N, Z wired to U", qint32(0x77100000), true, int(RuidaModel::KT332N), false, true},
        {"KT332N", qint32(0x77100000), false, int(RuidaModel::KT332N), true, true},
        {"RDLC320", qint32(0x32000000), true, int(RuidaModel::RDLC320), false, false},
    };
    for (const Model& m : models) {
        SCOPED_TRACE(m.name);
        ConnectedRuida run(m.hardwareId);
        ASSERT_EQ(run.driver.ControllerModel(), m.model);
        makeDevice(QStringLiteral("Ruida"), udp);
        device->Info = QStringLiteral("127.0.0.1");
        device->Settings.insert(QStringLiteral("KT332NZ_Remap"), m.remapKey);
        run.driver.ApplySettings(device);
        run.driver.LoadDeviceSettings();
        open(&run.driver);
        EXPECT_FALSE(shown("grpUnitAndGrids"));
        EXPECT_EQ(child<QStackedWidget>("swControllerStack")->currentWidget(), child("pgDSP"));
        EXPECT_FALSE(hasTab("tpGCode"));
        EXPECT_FALSE(hasTab("tpCustomGCode"));
        EXPECT_TRUE(shown("grpZControl"));
        EXPECT_FALSE(shown("cbNegativeZ"));
        EXPECT_EQ(shown("cbEnableU"), m.uAxis);
        EXPECT_EQ(shown("cbK332N_ZRemap"), m.remapShown);
        EXPECT_FALSE(shown("sbZFocusOffset"));
        EXPECT_TRUE(shown("cbContinuousFrame"));
        EXPECT_TRUE(shown("cbOverwriteFileByDefault"));
        EXPECT_TRUE(child("cbOverwriteFileByDefault")->isEnabled());
        dialog.reset();
    }

    ConnectedRuida run;
    makeDevice(QStringLiteral("Laser Cutter 6040"), udp);
    device->Info = QStringLiteral("127.0.0.1");
    run.driver.ApplySettings(device);
    open(&run.driver);
    EXPECT_TRUE(shown("cbOverwriteFileByDefault"));
    EXPECT_FALSE(child("cbOverwriteFileByDefault")->isEnabled()) << "the record's name holds no \"ruida\"";
    EXPECT_TRUE(child("cbOverwriteFileByDefault")->toolTip().startsWith("Corvane can't check for existing files"));
    dialog.reset();

    device->Name = QStringLiteral("Ruida");
    expectTheAddressRule(&run.driver);
}

TEST_F(DeviceSettingsDialogTest, TheOverwriteOptionIsOnlyForRuidaNamedRecords)
{
    makeDevice(QStringLiteral("Ruida"), udp);
    fakeDriver(QStringLiteral("Ruida"));
    open();
    EXPECT_TRUE(shown("cbOverwriteFileByDefault"));
    EXPECT_TRUE(child("cbOverwriteFileByDefault")->isEnabled());
    dialog.reset();

    device->Name = QStringLiteral("Trocen-AWC");
    open();
    EXPECT_TRUE(shown("cbOverwriteFileByDefault"));
    EXPECT_FALSE(child("cbOverwriteFileByDefault")->isEnabled());
    EXPECT_TRUE(child("cbOverwriteFileByDefault")->toolTip().startsWith("Corvane can't check for existing files"));

    // Read and Write appear once the controller reports a table.
    dialog.reset();
    static_cast<FakeDspDriver&>(*driver).answers.scanOffsetTable[1] = true;
    open();
    EXPECT_TRUE(shown("pbReadOffsets"));
    EXPECT_TRUE(shown("pbWriteOffsets"));
}

TEST_F(DeviceSettingsDialogTest, TanvikShowsItsFocusOffsetInTheDesignUnits)
{
    makeDevice(QStringLiteral("Tanvik"));
    realDriver(QStringLiteral("Tanvik"));
    device->Settings.insert(QStringLiteral("Units"), 3);
    designUnits().setMode(3);
    open();
    EXPECT_NEAR(child<QDoubleSpinBox>("sbZFocusOffset")->value(), 6.0 / 25.4, 1e-4);
    EXPECT_EQ(child<QDoubleSpinBox>("sbZFocusOffset")->decimals(), 4);
    press(QDialogButtonBox::Ok);
    EXPECT_NEAR(device->Settings.value("ZFocusOffset").toDouble(), 6.0, 1e-3);
}

TEST_F(DeviceSettingsDialogTest, ScreenshotsOfEveryTab)
{
    for (const char* kind : {"GRBL", "Ruida"}) {
        const bool ruida = QLatin1StringView(kind) == "Ruida";
        makeDevice(kind, ruida ? udp : 0);
        if (ruida) {
            FakeDspDriver& fake = fakeDriver(kind);
            fake.answers.scanOffsetTable[0] = true;
            device->Info = QStringLiteral("192.168.1.10");
        } else {
            realDriver(kind);
        }
        device->ReverseIntervals = {{50, 0.05f, 0.0f}, {200, 0.12f, -0.02f}};
        open();
        auto* tabs = child<QTabWidget>("twTabs");
        for (int tab = 0; tab < tabs->count(); ++tab) {
            tabs->setCurrentIndex(tab);
            QTest::qWait(20);
            EXPECT_TRUE(saveScreenshot(*dialog, QStringLiteral("DeviceSettings-%1-%2").arg(kind).arg(tab)));
        }
        dialog.reset();
    }
}

TEST_F(DeviceSettingsDialogTest, AWidthTypedInInchesIsStoredInMillimetres)
{
    makeDevice(QStringLiteral("GRBL"));
    realDriver(QStringLiteral("GRBL"));
    device->Settings.insert(QStringLiteral("Units"), 3);
    designUnits().setMode(3);
    open();
    auto* width = child<QDoubleSpinBox>("sbPageWidth");
    EXPECT_EQ(width->suffix(), "in");
    width->setFocus();
    width->selectAll();
    QTest::keyClicks(width, QStringLiteral("15.748"));
    QTest::keyClick(width, Qt::Key_Tab);
    press(QDialogButtonBox::Ok);
    EXPECT_NEAR(device->Width, 400.0f, 1e-3f);
    EXPECT_NEAR(roundTrip().Width, 400.0f, 1e-3f);
    // Shown as 15.748 in, the height comes back within the box's last decimal.
    EXPECT_NEAR(device->Height, 400.0f, 25.4f / 2000.0f);
}

TEST_F(DeviceSettingsDialogTest, TheOriginCornerSetsTheMirrorFlags)
{
    struct Case {
        int horizontal;
        int vertical;
        bool mirrorX;
        bool mirrorY;
    };
    for (const Case& c : {Case{0, 2, false, false}, Case{0, 0, false, true}, Case{2, 0, true, true},
                          Case{2, 2, true, false}}) {
        makeDevice(QStringLiteral("GRBL"));
        realDriver(QStringLiteral("GRBL"));
        device->MirrorX = !c.mirrorX;
        device->MirrorY = !c.mirrorY;
        open();
        clickRadioIndicator(child<CornerWidget>("cwOrigin")->button(c.horizontal, c.vertical));
        press(QDialogButtonBox::Ok);
        const UserDevice back = roundTrip();
        EXPECT_EQ(back.MirrorX, c.mirrorX) << c.horizontal << c.vertical;
        EXPECT_EQ(back.MirrorY, c.mirrorY) << c.horizontal << c.vertical;
        dialog.reset();
    }
}

TEST_F(DeviceSettingsDialogTest, AFixedWorkAreaAndOriginAreNeitherEditableNorWritten)
{
    makeDevice(QStringLiteral("Vexlar 1 A3"));
    realDriver(QStringLiteral("Vexlar 1 A3"));
    device->Settings.insert(QStringLiteral("EnableZ"), true);
    open();
    EXPECT_FALSE(child("sbPageWidth")->isEnabled());
    EXPECT_FALSE(child("sbPageHeight")->isEnabled());
    EXPECT_FALSE(child("cwOrigin")->isEnabled());
    EXPECT_FALSE(child<QCheckBox>("cbEnableZ")->isChecked());
    EXPECT_FALSE(child("cbEnableZ")->isEnabled());
    EXPECT_FALSE(child("cbRelativeZOnly")->isEnabled());
    // Even a value put into the disabled boxes does not reach the record.
    child<QDoubleSpinBox>("sbPageWidth")->setValue(100);
    child<CornerWidget>("cwOrigin")->button(2, 0)->click();
    press(QDialogButtonBox::Ok);
    EXPECT_EQ(device->Width, 600.0f);
    EXPECT_EQ(device->Height, 400.0f);
    EXPECT_FALSE(device->MirrorX);
    EXPECT_FALSE(device->MirrorY);
    EXPECT_FALSE(roundTrip().Settings.value("EnableZ").toBool());
}

TEST_F(DeviceSettingsDialogTest, AMachineWithoutZWritesZOff)
{
    makeDevice(QStringLiteral("TopWisdom"), udp);
    fakeDriver(QStringLiteral("TopWisdom"));
    device->Info = QStringLiteral("engraver-1");
    device->Settings.insert(QStringLiteral("EnableZ"), true);
    device->Settings.insert(QStringLiteral("OptimizeZ"), true);
    open();
    EXPECT_FALSE(shown("grpZControl"));
    press(QDialogButtonBox::Ok);
    const QJsonObject settings = roundTrip().Settings;
    EXPECT_EQ(settings.value("EnableZ"), QJsonValue(false));
    EXPECT_EQ(settings.value("RelativeZOnly"), QJsonValue(true));
    EXPECT_EQ(settings.value("NegativeZ"), QJsonValue(false));
    EXPECT_EQ(settings.value("OptimizeZ"), QJsonValue(false));
}

TEST_F(DeviceSettingsDialogTest, OkStoresTheCheckedDesignUnitsAndCancelRestoresThem)
{
    makeDevice(QStringLiteral("GRBL"));
    realDriver(QStringLiteral("GRBL"));
    device->Settings.insert(QStringLiteral("Units"), 0);
    designUnits().setMode(0);
    open();
    press(QDialogButtonBox::Ok);
    EXPECT_EQ(device->Settings.value("Units").toInt(), 1) << "mm with mm/s is stored as the metric mode";

    open();
    child<QRadioButton>("rbImperial")->click();
    EXPECT_EQ(designUnits().mode, 3) << "the display switches at once";
    press(QDialogButtonBox::Ok);
    EXPECT_EQ(roundTrip().Settings.value("Units").toInt(), 3);

    designUnits().setMode(1);
    device->Settings.insert(QStringLiteral("Units"), 1);
    open();
    child<QRadioButton>("rbImperial")->click();
    EXPECT_EQ(designUnits().mode, 3);
    press(QDialogButtonBox::Cancel);
    EXPECT_EQ(designUnits().mode, 1);
    EXPECT_EQ(device->Settings.value("Units").toInt(), 1);
}

TEST_F(DeviceSettingsDialogTest, ControlUnitsChangeAtOnceAndSurviveCancel)
{
    makeDevice(QStringLiteral("GRBL"));
    realDriver(QStringLiteral("GRBL"));
    controlUnits().setMode(0);
    open();
    auto* units = child<QComboBox>("cmbControlUnits");
    ASSERT_EQ(units->count(), 6);
    EXPECT_EQ(units->itemText(5), "in / mm/min");
    EXPECT_TRUE(child<QCheckBox>("chkLinkUnits")->isChecked()) << "linked when the key is absent";
    units->setCurrentIndex(units->findData(3));
    press(QDialogButtonBox::Cancel);
    EXPECT_EQ(controlUnits().mode, 3);
    EXPECT_EQ(defaultUnits().mode, 3) << "linked: the default units follow";
    EXPECT_EQ(device->Settings.value("ControlUnits").toInt(), 3);
}

TEST_F(DeviceSettingsDialogTest, ADspAddressIsCheckedOnOk)
{
    makeDevice(QStringLiteral("Ruida"), udp);
    fakeDriver(QStringLiteral("Ruida"));
    expectTheAddressRule();
}

TEST_F(DeviceSettingsDialogTest, AGCodeDeviceOnTheNetworkIsNotCheckedForAnAddress)
{
    makeDevice(QStringLiteral("GRBL"), tcp);
    realDriver(QStringLiteral("GRBL"));
    device->Info = QStringLiteral("not an address..");
    open();
    MessageBoxDriver boxes({});
    press(QDialogButtonBox::Ok);
    EXPECT_EQ(dialog->result(), QDialog::Accepted);
    EXPECT_TRUE(boxes.seen().isEmpty());
}

TEST_F(DeviceSettingsDialogTest, OkIsRefusedWhileTheMachineIsBusy)
{
    makeDevice(QStringLiteral("Ruida"), udp);
    FakeDspDriver& fake = fakeDriver(QStringLiteral("Ruida"));
    device->Info = QStringLiteral("192.168.1.10");
    fake.answers.busy = true;
    open();
    child<QDoubleSpinBox>("sbPageWidth")->setValue(300);
    MessageBoxDriver boxes({MessageBoxDriver::key(Qt::Key_Return)});
    press(QDialogButtonBox::Ok);
    ASSERT_EQ(boxes.seen().size(), 1);
    EXPECT_TRUE(boxes.seen().first().text.contains("busy"));
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(device->Width, 600.0f);

    fake.answers.busy = false;
    press(QDialogButtonBox::Ok);
    EXPECT_EQ(device->Width, 300.0f) << "once the job is over OK goes through";
}

TEST_F(DeviceSettingsDialogTest, F1OpensTheHelpTopicAndASecondShowReloadsNothing)
{
    QTemporaryDir folder;
    const QString index = folder.filePath(QStringLiteral("docs.json"));
    QFile file(index);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(R"({"DeviceSettings": "https://docs.test/DeviceSettings"})");
    file.close();
    Core_Docs docs(QStringLiteral("https://docs.test/"), QString(), index);
    docs.loadIndex();
    QStringList opened;
    docs.setUrlOpener([&](const QUrl& url) {
        opened << url.path().mid(1);
        return true;
    });
    Core_Docs* previous = Core_Docs::installed();
    Core_Docs::install(&docs);

    makeDevice(QStringLiteral("GRBL"));
    realDriver(QStringLiteral("GRBL"));
    open();
    QTest::keyClick(dialog.get(), Qt::Key_F1);
    EXPECT_EQ(opened, QStringList{"DeviceSettings"});
    EXPECT_TRUE(dialog->isVisible());

    child<QDoubleSpinBox>("sbPageWidth")->setValue(250);
    dialog->hide();
    device->Width = 700.0f;
    dialog->show();
    EXPECT_EQ(child<QDoubleSpinBox>("sbPageWidth")->value(), 250.0) << "the edit stays";
    Core_Docs::install(previous);
}

TEST_F(DeviceSettingsDialogTest, TheChecklistTextIsStoredAtOnceAndItsSwitchOnOk)
{
    makeDevice(QStringLiteral("GRBL"));
    realDriver(QStringLiteral("GRBL"));
    device->Checklist = QStringLiteral("Lid closed");
    open();
    onNextModalDialog<ChecklistEditDialog>([](ChecklistEditDialog& editor) {
        EXPECT_EQ(editor.textBox()->toPlainText(), "Lid closed");
        editor.textBox()->moveCursor(QTextCursor::End);
        QTest::keyClick(editor.textBox(), Qt::Key_Return);
        QTest::keyClicks(editor.textBox(), QStringLiteral("Air on"));
        editor.findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"))->button(QDialogButtonBox::Ok)->click();
    });
    clickOn("pbChecklist");
    clickOn("cbChecklist");
    press(QDialogButtonBox::Cancel);
    EXPECT_EQ(device->Checklist, "Lid closed\nAir on") << "the edited text stays after Cancel";
    EXPECT_FALSE(device->Settings.contains("Checklist"));

    open();
    clickOn("cbChecklist");
    press(QDialogButtonBox::Ok);
    EXPECT_EQ(roundTrip().Settings.value("Checklist"), QJsonValue(true));
}
