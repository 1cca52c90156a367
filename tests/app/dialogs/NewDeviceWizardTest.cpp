#include "dialogs/NewDeviceWizard.h"
#include "Screenshots.h"

#include "app/messages/MessageBoxDriver.h"
#include "app/prefs/SettingsFolderFixture.h"
#include "context/MachineSession.h"
#include "context/ProjectSession.h"
#include "dialogs/GalvoConfigImporters.h"
#include "devices/ProgramGalvoImporters.h"
#include "widgets/FileDialog.h"
#include "messages/StatusWidget.h"
#include "widgets/QVLineEdit.h"

#include "CoreGui/laser/galvo/CorFileFixture.h"
#include "DebianTool.h"
#include "FakeGcodeController.h"
#include "TestFiles.h"
#include "AppStartupRecord.h"
#include "device/UserDevice.h"
#include "WaitUntil.h"

#include "base/DisplayUnits.h"
#include "laser/framework/Protocol.h"
#include "laser/framework/ProtocolDescriptor.h"
#include "laser/framework/ProtocolMessageQueue.h"
#include "laser/transport/Connection_Serial_Async.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QDoubleSpinBox>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QStackedWidget>
#include <QStyleOptionButton>
#include <QTest>
#include <QTextBrowser>
#include <QTimer>

#include <deque>

namespace {

// A kind whose work area is chosen from presets, as the new-device wizard
// offers them; registered for this test program only.
struct PresetKindDescriptor : ProtocolDescriptor {
    PresetKindDescriptor() : ProtocolDescriptor("Preset Test Kind", {}, 0, nullptr)
    {
        modelPresets = {{QStringLiteral("Large"), 600.0f, 400.0f}, {QStringLiteral("Small"), 300.0f, 200.0f}};
    }
} presetKind;

// A galvo file reader that answers as the test scripts it.
struct FakeImport : GalvoFileImport {
    bool accepts = true;
    QString error;
    QString summaryHtml;
    QJsonObject values;
    QStringList* checked = nullptr;

    bool check(const QString& path) override
    {
        if (checked)
            *checked << path;
        return accepts;
    }
    QString summary() const override { return summaryHtml; }
    QString errorText() const override { return error; }
    void apply(DeviceEntry& entry) const override
    {
        for (auto it = values.constBegin(); it != values.constEnd(); ++it)
            entry.settings.insert(it.key(), it.value());
    }
};

struct FakeImporters : GalvoConfigImporters {
    FakeImport next;
    QStringList checked;
    QMap<QString, CorrectionFileValues> correctionFiles; // by file name; others are invalid

    std::unique_ptr<GalvoFileImport> configImport(const QString&) override { return made(); }
    std::unique_ptr<GalvoFileImport> motorsImport() override { return made(); }
    std::optional<CorrectionFileValues> readCorrectionFile(const QString& path) override
    {
        const QString name = QFileInfo(path).fileName();
        if (!correctionFiles.contains(name))
            return std::nullopt;
        return correctionFiles.value(name);
    }
    std::unique_ptr<GalvoFileImport> made()
    {
        auto import = std::make_unique<FakeImport>(next);
        import->checked = &checked;
        return import;
    }
};

class NewDeviceWizardTest : public SettingsFolderFixture
{
protected:
    void SetUp() override
    {
        SettingsFolderFixture::SetUp();
        designUnits().setMode(0);
        wizard = programWizard();
        pageSpy = std::make_unique<QSignalSpy>(wizard.get(), &QWizard::currentIdChanged);
    }
    void TearDown() override
    {
        setFileDialogRunner({});
        pageSpy.reset();
        wizard.reset();
        SettingsFolderFixture::TearDown();
    }

    // A wizard as the program's factory builds it, over the program's state.
    std::unique_ptr<NewDeviceWizard> programWizard()
    {
        auto built = std::make_unique<NewDeviceWizard>();
        built->setProgram(project, machine, prefs.get());
        return built;
    }

    template <class T>
    T* child(const char* name)
    {
        T* found = wizard->findChild<T*>(QLatin1String(name));
        EXPECT_NE(found, nullptr) << name;
        return found;
    }

    void open()
    {
        wizard->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(wizard.get()));
    }

    QList<int> pages() const
    {
        QList<int> ids;
        for (const QList<QVariant>& arguments : *pageSpy)
            ids << arguments.at(0).toInt();
        return ids;
    }

    bool waitForPage(int id)
    {
        for (int turn = 0; turn < 200 && wizard->currentId() != id; ++turn)
            QTest::qWait(10);
        return wizard->currentId() == id;
    }

    QAbstractButton* nextButton() const { return wizard->button(QWizard::NextButton); }
    bool nextEnabled() const { return nextButton()->isVisible() && nextButton()->isEnabled(); }

    void clickNext()
    {
        ASSERT_TRUE(nextEnabled()) << "on page " << wizard->currentId();
        QTest::mouseClick(nextButton(), Qt::LeftButton);
    }

    void clickFinish()
    {
        QAbstractButton* finish = wizard->button(QWizard::FinishButton);
        ASSERT_TRUE(finish->isVisible() && finish->isEnabled());
        QTest::mouseClick(finish, Qt::LeftButton);
    }

    static QListWidgetItem* itemWhere(QListWidget* list, const std::function<bool(QListWidgetItem*)>& match)
    {
        for (int row = 0; row < list->count(); ++row) {
            if (match(list->item(row)))
                return list->item(row);
        }
        return nullptr;
    }

    static void clickItem(QListWidget* list, QListWidgetItem* item)
    {
        ASSERT_NE(item, nullptr);
        list->scrollToItem(item);
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(item).center());
        ASSERT_TRUE(item->isSelected());
    }

    void chooseKind(const QString& kind)
    {
        auto* list = child<QListWidget>("lwDevices");
        clickItem(list, itemWhere(list, [&](QListWidgetItem* item) { return item->data(Qt::UserRole) == kind; }));
    }

    void chooseConnection(const QString& text)
    {
        auto* list = child<QListWidget>("lw_Comms");
        clickItem(list, itemWhere(list, [&](QListWidgetItem* item) { return item->text() == text; }));
    }

    // Replaces a line edit's text by typing.
    static void typeText(QLineEdit* edit, const QString& text)
    {
        edit->setFocus();
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_Backspace);
        QTest::keyClicks(edit, text);
    }

    static void typeNumber(QDoubleSpinBox* box, const QString& text)
    {
        box->setFocus();
        box->selectAll();
        QTest::keyClick(box, Qt::Key_Backspace);
        QTest::keyClicks(box, text);
    }

    // Clicks a radio button on its indicator (the corner buttons have no text).
    static void clickRadio(QRadioButton* button)
    {
        QStyleOptionButton option;
        option.initFrom(button);
        const QRect indicator = button->style()->subElementRect(QStyle::SE_RadioButtonIndicator, &option, button);
        QTest::mouseClick(button, Qt::LeftButton, {}, indicator.center());
    }

    // Moves a combo box to the item with that text by keys.
    static void chooseByKeys(QComboBox* box, const QString& text)
    {
        box->setFocus();
        QTest::keyClick(box, Qt::Key_Home);
        for (int step = 0; step < box->count() && box->currentText() != text; ++step)
            QTest::keyClick(box, Qt::Key_Down);
        ASSERT_EQ(box->currentText(), text);
    }

    void nameAndSize(const QString& name, const QString& width, const QString& height)
    {
        typeText(child<QLineEdit>("leDevName"), name);
        typeNumber(child<QDoubleSpinBox>("sbSizeX"), width);
        typeNumber(child<QDoubleSpinBox>("sbSizeY"), height);
    }

    void screenshot(const QString& name)
    {
        EXPECT_TRUE(saveScreenshot(*wizard, QStringLiteral("NewDeviceWizard-") + name));
    }

    // Answers the file dialogs with these paths, in order; then cancels.
    void answerFileDialogs(const QStringList& paths)
    {
        auto queue = std::make_shared<std::deque<QString>>(paths.cbegin(), paths.cend());
        setFileDialogRunner([queue](const FileDialogRequest&) -> std::optional<FileDialogAnswer> {
            if (queue->empty())
                return std::nullopt;
            FileDialogAnswer answer;
            answer.files << queue->front();
            queue->pop_front();
            return answer;
        });
    }

    // The wizard's whole road for a plain G-code machine on a serial port.
    void addSerialMachine(const QString& kind, bool choosesConnection, const QString& name = QStringLiteral("Shop"))
    {
        chooseKind(kind);
        clickNext();
        if (choosesConnection) {
            ASSERT_EQ(wizard->currentId(), NewDeviceWizard::PageChooseComm);
            chooseConnection(QStringLiteral("Serial/USB"));
            clickNext();
        }
        ASSERT_EQ(wizard->currentId(), NewDeviceWizard::PageDeviceName);
        nameAndSize(name, QStringLiteral("400"), QStringLiteral("300"));
        clickNext();
        ASSERT_EQ(wizard->currentId(), NewDeviceWizard::PageOrigin);
        clickRadio(child<QRadioButton>("pbRL"));
        clickNext();
        ASSERT_EQ(wizard->currentId(), NewDeviceWizard::PageSummary);
    }

    // Saves the device with the preferences and reads its settings back
    // with jq: the same keys, JSON types and values as the record holds.
    void expectSavedAsBuilt(const UserDevice& device)
    {
        prefs->DeviceList.append(new UserDevice(device));
        ASSERT_TRUE(prefs->save(prefsPath()));
        ASSERT_TRUE(debianToolMissing("jq").isEmpty()) << debianToolMissing("jq").toStdString();
        const DebianToolRun jq = runDebianTool(
            "jq", {"-r", ".DeviceList[0].Settings | to_entries[] | \"\\(.key) \\(.value | type) \\(.value)\"",
                   prefsPath()});
        ASSERT_EQ(jq.exitCode, 0) << jq.errors.constData();
        QStringList read = QString::fromUtf8(jq.output).split('\n', Qt::SkipEmptyParts);
        read.sort();
        QStringList written;
        for (auto it = device.Settings.constBegin(); it != device.Settings.constEnd(); ++it) {
            const QString type = it->isBool() ? "boolean" : it->isDouble() ? "number" : "string";
            // jq prints a number in its shortest form that reads back the same.
            const int shortest = QLocale::FloatingPointShortest;
            const QString value = it->isBool()     ? (it->toBool() ? "true" : "false")
                                  : it->isDouble() ? QString::number(it->toDouble(), 'g', shortest)
                                                   : it->toString();
            written << it.key() + ' ' + type + ' ' + value;
        }
        written.sort();
        EXPECT_EQ(read.join('\n').toStdString(), written.join('\n').toStdString());
    }

    // From the configuration import page on: Next, a name, Next and Finish.
    void finishGalvoDevice(const QString& name)
    {
        clickNext();
        ASSERT_EQ(wizard->currentId(), NewDeviceWizard::PageDeviceName);
        typeText(child<QLineEdit>("leDevName"), name);
        clickNext();
        ASSERT_EQ(wizard->currentId(), NewDeviceWizard::PageSummary);
        clickFinish();
    }

    ProjectSession project; // the program's design units
    MachineSession machine; // the program's driver
    std::unique_ptr<NewDeviceWizard> wizard;
    std::unique_ptr<QSignalSpy> pageSpy;
};

struct ControllerCase {
    const char* kind;
    FakeGcodeController::Firmware firmware;
    QByteArray welcome;
    QByteArray status;
    QList<QByteArray> connectQueries; // lines
    QByteArray realtimeQueries;       // single bytes outside the line stream
};

// Connects the record as the main window does, on the fake's pty.
void expectConnects(const UserDevice& built, const ControllerCase& c)
{
    FakeGcodeController fake(c.firmware);
    if (!c.welcome.isEmpty())
        fake.setWelcome(c.welcome);
    if (!c.status.isEmpty())
        fake.setStatusReport(c.status);
    ASSERT_TRUE(fake.start());
    UserDevice record = built;
    Connection_Serial_Async serial;
    ProtocolMessageQueue messages;
    std::unique_ptr<Protocol> driver(createProtocol(record.Name));
    ASSERT_NE(driver, nullptr) << c.kind;
    driver->setMsgCallback(&messages);
    driver->ApplySettings(&record);
    serial.setPortSpec(fake.devicePath());
    driver->LoadConnectionSettings(&serial);
    ASSERT_TRUE(driver->Connect()) << c.kind;
    for (const QByteArray& query : c.connectQueries)
        EXPECT_TRUE(fake.waitForLine(query, kEventWaitMs)) << c.kind << " " << query.constData();
    for (const char byte : c.realtimeQueries)
        EXPECT_TRUE(fake.waitForRealtime(byte, kEventWaitMs)) << c.kind << " " << byte;
    EXPECT_TRUE(waitUntil([&] { return driver->IsIdle(); }, 10000)) << c.kind;
    driver.reset();
    serial.ClosePort();
}

} // namespace

TEST_F(NewDeviceWizardTest, GrblOnASerialPortGoesThroughFivePagesAndConnects)
{
    open();
    EXPECT_EQ(wizard->windowTitle(), "New Device Wizard");
    EXPECT_GE(wizard->width(), 640);
    EXPECT_FALSE(nextEnabled()) << "nothing chosen yet";
    auto* kinds = child<QListWidget>("lwDevices");
    ASSERT_GE(kinds->count(), 3);
    EXPECT_EQ(kinds->item(0)->text(), "No Machine");
    EXPECT_EQ(kinds->item(1)->text(), "Custom GCode");
    screenshot(QStringLiteral("page0"));

    chooseKind(QStringLiteral("GRBL"));
    EXPECT_EQ(child<QLabel>("lblTip")->text(), kinds->selectedItems().first()->toolTip());
    clickNext();
    auto* comms = child<QListWidget>("lw_Comms");
    ASSERT_EQ(comms->count(), 2);
    EXPECT_EQ(comms->item(0)->text(), "Serial/USB");
    EXPECT_EQ(comms->item(1)->text(), "Ethernet or Wifi/TCP");
    EXPECT_TRUE(comms->item(0)->isSelected()) << "the first kind is proposed";
    chooseConnection(QStringLiteral("Serial/USB"));
    clickNext();

    ASSERT_EQ(wizard->currentId(), NewDeviceWizard::PageDeviceName);
    EXPECT_EQ(child<QLineEdit>("leDevName")->text(), "GRBL") << "a new device is named after its kind";
    EXPECT_FALSE(nextEnabled()) << "no work area yet";
    typeText(child<QLineEdit>("leDevName"), QStringLiteral("Shop"));
    typeNumber(child<QDoubleSpinBox>("sbSizeX"), QStringLiteral("400"));
    EXPECT_FALSE(nextEnabled());
    typeNumber(child<QDoubleSpinBox>("sbSizeY"), QStringLiteral("300"));
    EXPECT_TRUE(nextEnabled());
    screenshot(QStringLiteral("page5"));
    clickNext();

    ASSERT_EQ(wizard->currentId(), NewDeviceWizard::PageOrigin);
    EXPECT_TRUE(child<QRadioButton>("pbFL")->isChecked()) << "a new machine starts front left";
    clickRadio(child<QRadioButton>("pbRL"));
    EXPECT_TRUE(child<QRadioButton>("pbRL")->isChecked());
    EXPECT_TRUE(child<QCheckBox>("cbAutoHome")->isVisibleTo(wizard.get())) << "GRBL lets the user choose";
    clickNext();

    ASSERT_EQ(wizard->currentId(), NewDeviceWizard::PageSummary);
    EXPECT_EQ(child<QLabel>("lblGivenName")->text(), "Shop");
    EXPECT_EQ(child<QLabel>("lblSummary")->text(), "400mm x 300mm, origin at rear left");
    EXPECT_EQ(child<QLabel>("lblConnName_3")->text(), "Serial/USB");
    EXPECT_NE(child<QLabel>("lblIcon_3")->text(), "icon") << "no placeholder left";
    EXPECT_EQ(child<QLabel>("lblDeviceName_3")->text(), "GRBL");
    screenshot(QStringLiteral("page8"));
    clickFinish();

    EXPECT_EQ(wizard->result(), QDialog::Accepted);
    EXPECT_EQ(pages(), (QList<int>{0, 2, 5, 6, 8}));
    const UserDevice device = wizard->buildDevice();
    EXPECT_EQ(device.Name, "GRBL");
    EXPECT_EQ(device.DisplayName, "Shop");
    EXPECT_EQ(device.ConnectionKind, 0);
    EXPECT_TRUE(device.Info.isEmpty()) << "the main window's port box picks the serial port";
    EXPECT_FLOAT_EQ(device.Width, 400.0f);
    EXPECT_FLOAT_EQ(device.Height, 300.0f);
    EXPECT_TRUE(device.MirrorY);
    EXPECT_FALSE(device.MirrorX);
    EXPECT_FALSE(device.HomeOnStartup) << "no controller connected: no homing on connect";
    EXPECT_EQ(device.Settings.value("Units"), QJsonValue(1));
    EXPECT_EQ(device.Settings.value("ControlUnits"), QJsonValue(1));
    EXPECT_EQ(device.GUID.size(), 10);
    EXPECT_EQ(device.ProfilePath, "GRBL");

    expectConnects(device, {"GRBL", FakeGcodeController::Firmware::Grbl, {}, {}, {"$I", "$$", "$#"}, "?"});
}

TEST_F(NewDeviceWizardTest, OneConnectionKindSkipsTheConnectionPageAndTheRecordConnects)
{
    const ControllerCase cases[] = {
        {"Marlin", FakeGcodeController::Firmware::Marlin, {}, {}, {"M114"}, {}},
        {"Smoothieware", FakeGcodeController::Firmware::Grbl, "Smoothie",
         "<Idle|MPos:0.0000,0.0000,0.0000|WPos:0.0000,0.0000,0.0000|F:4000.0,100.0>", {"G21"}, "?"},
    };
    for (const ControllerCase& c : cases) {
        SCOPED_TRACE(c.kind);
        wizard = programWizard();
        pageSpy = std::make_unique<QSignalSpy>(wizard.get(), &QWizard::currentIdChanged);
        bool driven = false;
        // The openers run the wizard modally.
        QTimer::singleShot(0, wizard.get(), [&] {
            addSerialMachine(QString::fromLatin1(c.kind), false);
            clickFinish();
            driven = true;
        });
        QTimer::singleShot(30000, wizard.get(), &QWizard::reject); // never hang on a failed step
        ASSERT_EQ(wizard->exec(), QDialog::Accepted);
        ASSERT_TRUE(driven);
        EXPECT_EQ(pages(), (QList<int>{0, 5, 6, 8}));
        const UserDevice device = wizard->buildDevice();
        EXPECT_EQ(device.Name, QString::fromLatin1(c.kind));
        EXPECT_EQ(device.ConnectionKind, 0);
        EXPECT_TRUE(device.MirrorY);
        expectConnects(device, c);
    }
}

TEST_F(NewDeviceWizardTest, NetworkAddressIsCheckedAndStoredWhenNextIsPressedByItsShortcut)
{
    open();
    chooseKind(QStringLiteral("GRBL"));
    clickNext();
    chooseConnection(QStringLiteral("Ethernet or Wifi/TCP"));
    clickNext();
    ASSERT_EQ(wizard->currentId(), NewDeviceWizard::PageNetworkAddress);
    auto* address = child<QVLineEdit>("tbAddress");
    auto* status = child<StatusWidget>("addressStatWidget");
    EXPECT_FALSE(nextEnabled()) << "no address yet";
    EXPECT_FALSE(status->isVisible());
    EXPECT_EQ(status->textLabel()->text(), "Invalid IP Address/Hostname");

    for (const char* invalid : {"192.168.1.256", "10.0.0.01"}) {
        typeText(address, QString::fromLatin1(invalid));
        EXPECT_TRUE(status->isVisible()) << invalid;
        EXPECT_FALSE(nextEnabled()) << invalid;
    }
    typeText(address, QStringLiteral("127.0.0.1"));
    EXPECT_FALSE(status->isVisible());
    EXPECT_TRUE(nextEnabled());

    wizard->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(wizard.get()));
    ASSERT_TRUE(address->hasFocus());
    QTest::keyClick(address, Qt::Key_N, Qt::AltModifier);
    // A mnemonic presses its button as an animated click, from the event loop.
    ASSERT_TRUE(waitForPage(NewDeviceWizard::PageDeviceName)) << "Alt+N is Next";
    EXPECT_EQ(wizard->entry().info, "127.0.0.1");
    EXPECT_EQ(pages(), (QList<int>{0, 2, 3, 5}));

    nameAndSize(QStringLiteral("Net"), QStringLiteral("300"), QStringLiteral("200"));
    clickNext();
    clickNext();
    EXPECT_EQ(child<QLabel>("lblSummary2")->text(), "127.0.0.1");
    clickFinish();
    const UserDevice device = wizard->buildDevice();
    EXPECT_EQ(device.ConnectionKind, 3);
    EXPECT_EQ(device.Info, "127.0.0.1");
}

TEST_F(NewDeviceWizardTest, CustomGCodeDialectAndCommunicationOptions)
{
    open();
    chooseKind(QStringLiteral("Custom GCode"));
    clickNext();
    EXPECT_EQ(child<QListWidget>("lw_Comms")->count(), 3);
    chooseConnection(QStringLiteral("Serial/USB"));
    clickNext();
    nameAndSize(QStringLiteral("Custom"), QStringLiteral("500"), QStringLiteral("500"));
    clickNext();
    clickNext();
    ASSERT_EQ(wizard->currentId(), NewDeviceWizard::PageFlavor);

    auto* flavor = child<QComboBox>("cmbFlavor");
    ASSERT_EQ(flavor->count(), 13);
    EXPECT_EQ(flavor->itemText(0), "GRBL");
    EXPECT_EQ(flavor->itemText(12), "Generic");
    EXPECT_EQ(flavor->currentText(), "GRBL") << "a new device starts on grbl";
    EXPECT_EQ(child<QSpinBox>("sbSValueMax")->value(), 1000);
    EXPECT_EQ(child<QSpinBox>("sbTargetBuffer")->value(), 127);
    EXPECT_FALSE(child<QSpinBox>("sbNetworkPort")->isEnabled()) << "a serial device has no port number";
    EXPECT_TRUE(child<QComboBox>("cbBaudRate")->isEnabled());

    chooseByKeys(flavor, QStringLiteral("Marlin"));
    EXPECT_EQ(child<QSpinBox>("sbSValueMax")->value(), 255) << "the dialect's profile is shown";
    EXPECT_EQ(child<QComboBox>("cmbDwellUnits")->currentIndex(), 1);
    chooseByKeys(child<QComboBox>("cbBaudRate"), QStringLiteral("250,000"));
    clickNext();
    clickFinish();

    EXPECT_EQ(pages(), (QList<int>{0, 2, 5, 6, 7, 8}));
    const QJsonObject settings = wizard->buildDevice().Settings;
    EXPECT_EQ(settings.value("GCodeFlavor"), QJsonValue("marlin"));
    EXPECT_EQ(settings.value("BaudRate"), QJsonValue(250000));
    EXPECT_EQ(settings.value("S_Scale"), QJsonValue(255));
    EXPECT_EQ(settings.value("DwellIsMilliseconds"), QJsonValue(true));
    EXPECT_EQ(settings.value("TransferMode"), QJsonValue(0));
    EXPECT_EQ(settings.value("AllowComms"), QJsonValue(true));
    EXPECT_EQ(settings.value("NetworkPort"), QJsonValue(23));
}

TEST_F(NewDeviceWizardTest, StoredTransferModeAndResetValues)
{
    UserDevice record;
    record.Name = "Custom GCode";
    record.DisplayName = "Router";
    record.ConnectionKind = 3;
    record.Info = "127.0.0.1";
    record.Width = 300.0f;
    record.Height = 300.0f;
    record.GUID = "ROUTER0001";
    record.Settings = {{"GCodeFlavor", "grbl"}, {"TransferMode", 5}, {"NetworkPort", 8080}, {"BaudRate", 12345},
                      {"Units", 1}};
    wizard->loadDevice(record);
    wizard->setStartPage(NewDeviceWizard::PageDeviceName);
    open();
    clickNext();
    clickNext();
    ASSERT_EQ(wizard->currentId(), NewDeviceWizard::PageFlavor);
    EXPECT_EQ(child<QComboBox>("cbTransferMode")->currentText(), "Synchronous");
    EXPECT_EQ(child<QSpinBox>("sbNetworkPort")->value(), 8080);
    EXPECT_TRUE(child<QSpinBox>("sbNetworkPort")->isEnabled());
    EXPECT_FALSE(child<QComboBox>("cbBaudRate")->isEnabled()) << "a network device has no baud rate";
    EXPECT_EQ(child<QComboBox>("cbBaudRate")->currentText(), "115,200") << "no match keeps the selection";
    clickNext();
    EXPECT_EQ(wizard->entry().settings.value("TransferMode"), QJsonValue(1));
    EXPECT_EQ(wizard->entry().settings.value("BaudRate"), QJsonValue(115200));

    QTest::mouseClick(wizard->button(QWizard::BackButton), Qt::LeftButton);
    ASSERT_EQ(wizard->currentId(), NewDeviceWizard::PageFlavor);
    chooseByKeys(child<QComboBox>("cmbFlavor"), QStringLiteral("Marlin"));
    QTest::mouseClick(child<QPushButton>("pbResetFlavorValues"), Qt::LeftButton);
    EXPECT_EQ(child<QComboBox>("cmbFlavor")->currentText(), "Marlin") << "the dialect stays";
    EXPECT_EQ(child<QSpinBox>("sbNetworkPort")->value(), 23);
    EXPECT_EQ(child<QComboBox>("cbTransferMode")->currentText(), "Buffered");
    EXPECT_EQ(child<QComboBox>("cbBaudRate")->currentText(), "250,000");
    EXPECT_EQ(child<QSpinBox>("sbSValueMax")->value(), 255);
    EXPECT_EQ(child<QSpinBox>("sbTargetBuffer")->value(), 127);
    EXPECT_FALSE(wizard->entry().settings.contains("NetworkPort"));
    EXPECT_EQ(wizard->entry().settings.value("GCodeFlavor"), QJsonValue("marlin"));
}

TEST_F(NewDeviceWizardTest, EditedDeviceShowsItsUnitsAndKeepsItsGuidUnlessTheKindChanges)
{
    UserDevice record;
    record.Name = "GRBL";
    record.DisplayName = "Big Laser";
    record.GUID = "KEEPME1234";
    record.ConnectionKind = 0;
    record.Width = 600.0f;
    record.Height = 400.0f;
    record.Settings = {{"Units", 3}};
    record.Checklist = "kept";

    for (const bool changeKind : {false, true}) {
        SCOPED_TRACE(changeKind ? "another kind" : "same kind");
        wizard = programWizard();
        wizard->loadDevice(record);
        open();
        auto* kinds = child<QListWidget>("lwDevices");
        ASSERT_EQ(kinds->selectedItems().size(), 1) << "the record's kind is preselected";
        EXPECT_EQ(kinds->selectedItems().first()->data(Qt::UserRole).toString(), "GRBL");
        EXPECT_TRUE(nextEnabled());
        if (changeKind)
            chooseKind(QStringLiteral("Marlin"));
        clickNext();
        if (!changeKind)
            clickNext(); // the serial connection is kept
        ASSERT_EQ(wizard->currentId(), NewDeviceWizard::PageDeviceName);
        EXPECT_TRUE(child<QRadioButton>("rbImperial")->isChecked());
        EXPECT_NEAR(child<QDoubleSpinBox>("sbSizeX")->value(), 23.62, 0.01);
        EXPECT_EQ(child<QLabel>("lblXUnit")->text(), "in");
        EXPECT_EQ(child<QLineEdit>("leDevName")->text(), "Big Laser");
        clickNext();
        clickNext();
        clickFinish();
        const UserDevice device = wizard->buildDevice();
        EXPECT_FLOAT_EQ(device.Width, 600.0f) << "stored in mm";
        EXPECT_EQ(device.Settings.value("Units"), QJsonValue(3));
        EXPECT_EQ(device.Settings.value("ControlUnits"), QJsonValue(3));
        EXPECT_EQ(device.Checklist, "kept") << "what the wizard does not set stays";
        if (changeKind) {
            EXPECT_EQ(device.Name, "Marlin");
            EXPECT_NE(device.GUID, "KEEPME1234");
            EXPECT_EQ(device.GUID.size(), 10);
        } else {
            EXPECT_EQ(device.GUID, "KEEPME1234");
        }
    }
}

TEST_F(NewDeviceWizardTest, UnitSwitchKeepsMillimetresAndPresetsListInTheShownUnit)
{
    open();
    chooseKind(QStringLiteral("GRBL"));
    clickNext();
    clickNext();
    nameAndSize(QStringLiteral("Shop"), QStringLiteral("600"), QStringLiteral("400"));
    clickRadio(child<QRadioButton>("rbImperial"));
    EXPECT_FLOAT_EQ(wizard->entry().width, 600.0f);
    EXPECT_EQ(wizard->entry().settings.value("Units"), QJsonValue(3));
    EXPECT_NEAR(child<QDoubleSpinBox>("sbSizeX")->value(), 23.62, 0.01);
    clickRadio(child<QRadioButton>("rbMetric"));
    EXPECT_FLOAT_EQ(wizard->entry().width, 600.0f) << "switching units back and forth keeps the millimetres";
    EXPECT_DOUBLE_EQ(child<QDoubleSpinBox>("sbSizeX")->value(), 600.0);
    typeNumber(child<QDoubleSpinBox>("sbSizeX"), QStringLiteral("610"));
    clickRadio(child<QRadioButton>("rbImperial"));
    EXPECT_FLOAT_EQ(wizard->entry().width, 610.0f) << "a typed length is taken";
    clickRadio(child<QRadioButton>("rbMetric"));

    QTest::mouseClick(wizard->button(QWizard::BackButton), Qt::LeftButton);
    QTest::mouseClick(wizard->button(QWizard::BackButton), Qt::LeftButton);
    ASSERT_EQ(wizard->currentId(), NewDeviceWizard::PageChooseDevice);
    chooseKind(QStringLiteral("Preset Test Kind"));
    clickNext();
    ASSERT_EQ(wizard->currentId(), NewDeviceWizard::PageDeviceName);
    EXPECT_EQ(child<QStackedWidget>("stackedWidget")->currentWidget()->objectName(), "pg_SelectArea");
    auto* sizes = child<QListWidget>("lwSizes");
    ASSERT_EQ(sizes->count(), 2);
    EXPECT_EQ(sizes->item(0)->text(), "Large : 600 x 400 mm");
    EXPECT_TRUE(sizes->selectedItems().isEmpty());
    clickRadio(child<QRadioButton>("rbImperial"));
    EXPECT_EQ(sizes->item(0)->text(), "Large : 23.62 x 15.75 in");
    clickRadio(child<QRadioButton>("rbMetric"));
    clickItem(sizes, sizes->item(0));
    EXPECT_TRUE(nextEnabled());
    clickNext();
    clickNext();
    clickFinish();
    const UserDevice device = wizard->buildDevice();
    EXPECT_EQ(device.Name, "Preset Test Kind");
    EXPECT_FLOAT_EQ(device.Width, 600.0f);
    EXPECT_FLOAT_EQ(device.Height, 400.0f);
}

TEST_F(NewDeviceWizardTest, FixedOriginKindsKeepTheirCornerAndOthersOfferTheChoice)
{
    open();
    chooseKind(QStringLiteral("Tanvik"));
    clickNext();
    ASSERT_EQ(wizard->currentId(), NewDeviceWizard::PageDeviceName) << "one transport: no connection page";
    EXPECT_DOUBLE_EQ(child<QDoubleSpinBox>("sbSizeX")->value(), 580.0) << "the kind's default size";
    clickNext();
    ASSERT_EQ(wizard->currentId(), NewDeviceWizard::PageOrigin);
    EXPECT_TRUE(child<QRadioButton>("pbRR")->isChecked()) << "the kind's own corner";
    for (const char* corner : {"pbRL", "pbRR", "pbFL", "pbFR"})
        EXPECT_FALSE(child<QRadioButton>(corner)->isEnabled()) << corner;
    EXPECT_FALSE(child<QCheckBox>("cbAutoHome")->isVisible());
    EXPECT_TRUE(wizard->entry().mirrorX && wizard->entry().mirrorY);

    QTest::mouseClick(wizard->button(QWizard::BackButton), Qt::LeftButton);
    QTest::mouseClick(wizard->button(QWizard::BackButton), Qt::LeftButton);
    ASSERT_EQ(wizard->currentId(), NewDeviceWizard::PageChooseDevice);
    chooseKind(QStringLiteral("GRBL"));
    clickNext();
    clickNext();
    clickNext();
    ASSERT_EQ(wizard->currentId(), NewDeviceWizard::PageOrigin);
    for (const char* corner : {"pbRL", "pbRR", "pbFL", "pbFR"})
        EXPECT_TRUE(child<QRadioButton>(corner)->isEnabled()) << corner;
    EXPECT_TRUE(child<QCheckBox>("cbAutoHome")->isVisible());
}

// "Auto home on startup" starts as the connected controller's listing gives
// its homing cycle ($22), and off with no controller to ask.
TEST_F(NewDeviceWizardTest, AutoHomeStartsAsTheConnectedFirmwareReportsItElseOff)
{
    struct Case {
        const char* homingCycle; // null: no controller connected
        bool checked;
    };
    for (const Case& c : {Case{"1", true}, Case{"0", false}, Case{nullptr, false}}) {
        SCOPED_TRACE(c.homingCycle ? c.homingCycle : "none");
        FakeGcodeController fake;
        Connection_Serial_Async serial;
        ProtocolMessageQueue messages;
        UserDevice record;
        record.HomeOnStartup = false;
        std::unique_ptr<Protocol> driver;
        if (c.homingCycle) {
            fake.setGrblSetting(22, c.homingCycle);
            ASSERT_TRUE(fake.start());
            driver.reset(createProtocol(QStringLiteral("GRBL")));
            driver->setMsgCallback(&messages);
            driver->ApplySettings(&record);
            serial.setPortSpec(fake.devicePath());
            driver->LoadConnectionSettings(&serial);
            ASSERT_TRUE(driver->Connect());
            ASSERT_TRUE(waitUntil([&] { return driver->IsIdle(); }, 10000));
            setCurrentProtocol(driver.get());
        }
        pageSpy.reset();
        wizard = programWizard();
        open();
        chooseKind(QStringLiteral("GRBL"));
        clickNext();
        clickNext();
        typeNumber(child<QDoubleSpinBox>("sbSizeX"), QStringLiteral("300"));
        typeNumber(child<QDoubleSpinBox>("sbSizeY"), QStringLiteral("200"));
        clickNext();
        ASSERT_EQ(wizard->currentId(), NewDeviceWizard::PageOrigin);
        EXPECT_EQ(child<QCheckBox>("cbAutoHome")->isChecked(), c.checked);
        EXPECT_EQ(wizard->entry().homeOnStartup, c.checked);
        setCurrentProtocol(nullptr);
        wizard.reset();
        driver.reset();
        serial.ClosePort();
    }
}

TEST_F(NewDeviceWizardTest, StartPageAndFlagsOfTheOpeners)
{
    wizard->setStartPage(42);
    EXPECT_EQ(wizard->startId(), 0) << "an id without a page changes nothing";
    UserDevice record;
    record.Name = "JCZFiber";
    record.ConnectionKind = 6;
    record.Width = 110.0f;
    record.Height = 110.0f;
    wizard->loadDevice(record);
    EXPECT_FALSE(wizard->applyKindDefaultOrigin);
    wizard->skipConfigImport = true;
    wizard->setStartPage(NewDeviceWizard::PageDeviceName);
    open();
    EXPECT_EQ(wizard->currentId(), NewDeviceWizard::PageDeviceName);
    typeText(child<QLineEdit>("leDevName"), QStringLiteral("Fiber"));
    clickNext();
    EXPECT_EQ(wizard->currentId(), NewDeviceWizard::PageSummary) << "galvo markers skip origin and dialect";
    clickFinish();
    EXPECT_EQ(wizard->buildDevice().Settings.value("ControlUnits"), QJsonValue(0)) << "a metric galvo device";
}

// A galvo marker's size is its lens's field, proposed at the common 110 mm;
// its origin, where the position boxes put (0,0), is a corner of the field.
TEST_F(NewDeviceWizardTest, AGalvoMarkerIsSizedByItsLensFieldWithItsOriginAtACorner)
{
    open();
    chooseKind(QStringLiteral("JCZFiber"));
    clickNext();
    ASSERT_EQ(wizard->currentId(), NewDeviceWizard::PageConfigImport);
    clickNext();
    ASSERT_EQ(wizard->currentId(), NewDeviceWizard::PageDeviceName);
    EXPECT_EQ(child<QLabel>("lblSizeDesc")->text(), "(The width and height, in millimeters, of the marking field of your lens)");
    EXPECT_EQ(child<QDoubleSpinBox>("sbSizeX")->value(), 110.0);
    EXPECT_EQ(child<QDoubleSpinBox>("sbSizeY")->value(), 110.0);
    EXPECT_TRUE(nextEnabled()) << "a proposed field, not 0 x 0";
    clickNext();
    ASSERT_EQ(wizard->currentId(), NewDeviceWizard::PageSummary);
    EXPECT_EQ(child<QLabel>("lblSummary")->text(), "110mm x 110mm marking field, origin at its front left corner");
    screenshot(QStringLiteral("galvo-summary"));
}

// The summary names how a galvo marker is reached, with the picture of it:
// the Kqw kind's library finds its card over USB, which is no "None".
TEST_F(NewDeviceWizardTest, AGalvoMarkersSummaryNamesItsConnection)
{
    const std::pair<const char*, const char*> cases[] = {
        {"JCZFiber", "USB"},
        {"KQWFiber", "USB, through the galvo controller library"},
    };
    QList<QImage> pictures;
    open();
    for (const auto& [kind, connection] : cases) {
        SCOPED_TRACE(kind);
        wizard->restart();
        chooseKind(QString::fromLatin1(kind));
        for (int page = 0; page < 3 && wizard->currentId() != NewDeviceWizard::PageSummary; ++page)
            clickNext();
        ASSERT_EQ(wizard->currentId(), NewDeviceWizard::PageSummary);
        EXPECT_EQ(child<QLabel>("lblConnName_3")->text().toStdString(), connection);
        pictures << child<QLabel>("lblConnIcon_3")->pixmap().toImage();
        EXPECT_FALSE(pictures.last().isNull());
    }
    EXPECT_EQ(pictures.first(), pictures.last()) << "the Kqw marker shows the USB picture, not a no-entry sign";
}

TEST_F(NewDeviceWizardTest, ImportButtonsNeedImporters)
{
    open();
    chooseKind(QStringLiteral("EZCad 3"));
    clickNext();
    ASSERT_EQ(wizard->currentId(), NewDeviceWizard::PageConfigImport);
    EXPECT_EQ(child<QPushButton>("pbImportMarkCfg")->text(), "Import MarkCfg0");
    for (const char* name : {"pbImportMarkCfg", "pbImportMotorsIni", "pbImportCorFile"}) {
        EXPECT_FALSE(child<QPushButton>(name)->isEnabled()) << name;
        EXPECT_TRUE(child<QPushButton>(name)->isVisibleTo(wizard.get())) << name;
    }
    EXPECT_TRUE(nextEnabled()) << "the import can be skipped";
}

TEST_F(NewDeviceWizardTest, ConfigurationImportThroughTheImporters)
{
    auto importers = std::make_shared<FakeImporters>();
    wizard->setGalvoImporters(importers);
    open();
    chooseKind(QStringLiteral("JCZFiber"));
    clickNext();
    ASSERT_EQ(wizard->currentId(), NewDeviceWizard::PageConfigImport);
    EXPECT_FALSE(child<QPushButton>("pbImportCorFile")->isVisibleTo(wizard.get())) << "EZCad 3 only";
    auto* summary = child<QTextBrowser>("textEZCadSummary");
    const QString help = summary->toPlainText();
    EXPECT_TRUE(help.startsWith("To configure settings manually")) << help.toStdString();

    const QString folder = temp.filePath("plug");
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString file = QDir(folder).filePath("markcfg7");
    importers->next.accepts = false;
    answerFileDialogs({file});
    {
        MessageBoxDriver boxes({MessageBoxDriver::key(Qt::Key_Return)});
        QTest::mouseClick(child<QPushButton>("pbImportMarkCfg"), Qt::LeftButton);
        ASSERT_EQ(boxes.seen().size(), 1) << "a refused file is said in the window";
        EXPECT_EQ(boxes.seen().first().text, "The file " + file + " was not imported: it is not a file of this kind.");
    }
    EXPECT_EQ(importers->checked, QStringList{file});
    EXPECT_EQ(summary->toPlainText(), help) << "a rejected file changes nothing";
    EXPECT_TRUE(wizard->entry().settings.isEmpty());
    EXPECT_TRUE(nextEnabled());
    EXPECT_EQ(prefs->LastImportPath, folder);

    importers->next = {};
    importers->next.summaryHtml = "<p>Laser: Unsupported</p>";
    importers->next.error = "Unsupported laser type";
    importers->next.values = {{"GalvoKey", 1}};
    answerFileDialogs({file});
    QTest::mouseClick(child<QPushButton>("pbImportMarkCfg"), Qt::LeftButton);
    EXPECT_FALSE(nextEnabled()) << "an importer error";
    EXPECT_EQ(summary->toPlainText().trimmed(), "Laser: Unsupported");
    EXPECT_TRUE(child<QLabel>("lblStrongRecommend")->isHidden());
    EXPECT_TRUE(wizard->entry().settings.isEmpty()) << "the definition is not changed";

    importers->next.error.clear();
    answerFileDialogs({file});
    QTest::mouseClick(child<QPushButton>("pbImportMarkCfg"), Qt::LeftButton);
    EXPECT_TRUE(nextEnabled());
    EXPECT_EQ(wizard->entry().settings, (QJsonObject{{"GalvoKey", 1}}));

    answerFileDialogs({});
    QTest::mouseClick(child<QPushButton>("pbImportMarkCfg"), Qt::LeftButton);
    EXPECT_EQ(wizard->entry().settings, (QJsonObject{{"GalvoKey", 1}})) << "a cancelled dialog changes nothing";
}

TEST_F(NewDeviceWizardTest, CorrectionFilesAreCopiedAndListed)
{
    auto importers = std::make_shared<FakeImporters>();
    CorrectionFileValues sized;
    sized.hasFieldSize = true;
    sized.fieldSize = 110.0;
    CorrectionFileValues unsized;
    unsized.fieldSize = 70.0;
    unsized.bulge[0] = 1.5;
    unsized.skew[1] = 0.5;
    importers->correctionFiles.insert("<b>first.cor", sized);
    importers->correctionFiles.insert("second.cor", unsized);
    wizard->setGalvoImporters(importers);
    open();
    chooseKind(QStringLiteral("EZCad 3"));
    clickNext();
    ASSERT_EQ(wizard->currentId(), NewDeviceWizard::PageConfigImport);

    const QString source = temp.filePath("source");
    ASSERT_TRUE(QDir().mkpath(source));
    QStringList paths;
    for (const char* name : {"<b>first.cor", "second.cor", "broken.cor"}) {
        QFile file(QDir(source).filePath(QString::fromLatin1(name)));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QByteArray("correction table ") + name);
        paths << file.fileName();
    }
    auto* importCor = child<QPushButton>("pbImportCorFile");
    // The refused files are said in the window, each named with why.
    MessageBoxDriver boxes({MessageBoxDriver::key(Qt::Key_Return), MessageBoxDriver::key(Qt::Key_Return)});
    for (const QString& path : paths) {
        answerFileDialogs({path});
        QTest::mouseClick(importCor, Qt::LeftButton);
    }
    answerFileDialogs({QDir(source).filePath("missing.cor")});
    QTest::mouseClick(importCor, Qt::LeftButton);
    ASSERT_EQ(boxes.seen().size(), 2);
    EXPECT_EQ(boxes.seen().at(0).text, "The file " + paths.at(2) +
                                           " was not imported: it lacks the header of an EZCad 3 correction file "
                                           "(JCZ_COR_3_1).");
    EXPECT_EQ(boxes.seen().at(1).text, "The file " + QDir(source).filePath("missing.cor") +
                                           " was not imported: it does not exist.");

    const QString text = child<QTextBrowser>("textEZCadSummary")->toPlainText();
    EXPECT_TRUE(text.contains("Correction File: <b>first.cor (Field size: 110.00 mm)")) << text.toStdString();
    EXPECT_TRUE(text.contains("Correction File: second.cor (Field size: 70.00 mm)")) << text.toStdString();
    EXPECT_FALSE(text.contains("broken.cor")) << "a refused file is not listed as taken";

    const QJsonObject settings = wizard->entry().settings;
    const QString kept = settings.value("CorrectionFile").toString();
    EXPECT_TRUE(kept.endsWith("_second.cor")) << kept.toStdString();
    EXPECT_EQ(QFileInfo(kept).absolutePath(), QDir(temp.path()).absolutePath()) << "copied into the settings folder";
    EXPECT_EQ(QFileInfo(kept).fileName().size(), QString("XXXXXX_second.cor").size());
    QFile copy(kept);
    ASSERT_TRUE(copy.open(QIODevice::ReadOnly));
    EXPECT_EQ(copy.readAll(), "correction table second.cor");
    EXPECT_EQ(QDir(temp.path()).entryList({"*_*.cor"}, QDir::Files).size(), 2) << "both copies stay";
    EXPECT_EQ(settings.value("EnableCorFile"), QJsonValue(true));
    EXPECT_FLOAT_EQ(wizard->entry().width, 110.0f) << "the sized file set the field; the unsized one kept it";
    EXPECT_EQ(settings.value("Galvo_1_Scale"), QJsonValue(1.0));
    EXPECT_EQ(settings.value("Galvo_1_Bulge"), QJsonValue(1.5)) << "the second file's own values";
    EXPECT_EQ(settings.value("Galvo_2_Skew"), QJsonValue(0.5));
    EXPECT_EQ(settings.value("CorScaleOverride"), QJsonValue(false));
    EXPECT_TRUE(nextEnabled());
}

namespace {

// An EZCad 2 folder: plug/markcfg7 with its correction file beside it (named
// by a Windows path) and the pen library in PARAM.
QString writeEzCadTree(const QString& root, const QByteArray& laser)
{
    const QString markcfg = root + "/EZCAD/plug/markcfg7";
    writeTestFile(markcfg, "[LMC_CFG]\r\n" + laser +
                               "FIELDSIZE=110\r\nGALVOX=1\r\nGALVONEGATE0=1\r\nGALVOASPECT0=100\r\nMAXPWMFREQ=20000\r\n"
                               "m_nIPGOpenMoDelayTimeMs=0.5\r\nm_nDoorInportLowValid=1\r\nSTARTMARKPORT=-1\r\n"
                               "MARKOUTPORT=2\r\nENPWMOUT=1\r\nENABLECORFILE=1\r\nCORFILE=C:\\EZCAD\\lens.cor\r\n");
    writeTestFile(root + "/EZCAD/PARAM/MarkParam.lib", "[Default]\r\nSTARTTC=150\r\nm_dJumpLengthLimit=12.5\r\n");
    EXPECT_TRUE(jczCor2(327.68).writeTo(root + "/EZCAD/plug/lens.cor"));
    return markcfg;
}

} // namespace

TEST_F(NewDeviceWizardTest, AnEZCad2ConfigurationThroughTheProgramsImporters)
{
    const QString copies = temp.filePath("copies");
    wizard->setGalvoImporters(
        std::make_shared<ProgramGalvoImporters>([copies] { return copies; }, [] { return QStringLiteral("TOKEN1"); }));
    open();
    chooseKind(QStringLiteral("JCZFiber"));
    clickNext();
    ASSERT_EQ(wizard->currentId(), NewDeviceWizard::PageConfigImport);
    auto* summary = child<QTextBrowser>("textEZCadSummary");
    auto* import = child<QPushButton>("pbImportMarkCfg");
    ASSERT_TRUE(import->isEnabled());

    const QString unsupported = writeEzCadTree(temp.filePath("old"), "LASERTYPE=3\r\nm_nIPGSerialNo=4\r\n");
    answerFileDialogs({unsupported});
    QTest::mouseClick(import, Qt::LeftButton);
    EXPECT_TRUE(summary->toPlainText().contains("Laser type QUANTEL_M20 is not currently supported."))
        << summary->toPlainText().toStdString();
    EXPECT_FALSE(nextEnabled());
    EXPECT_TRUE(wizard->entry().settings.isEmpty()) << "the device stays untouched";

    const QString markcfg = writeEzCadTree(temp.filePath("new"), "LASERTYPE=3\r\nm_nIPGSerialNo=7\r\n");
    answerFileDialogs({markcfg});
    QTest::mouseClick(import, Qt::LeftButton);
    const QString text = summary->toPlainText();
    EXPECT_TRUE(text.startsWith("EZCad Config Summary:")) << text.toStdString();
    for (const char* row :
         {"Laser Type: Fiber", "Fiber Source Type: JPT", "Field Size: 200 mm", "Correction File: lens.cor",
          "Galvo 1 Negate: Yes", "Max Freq: 20 kHz", "Start Marking Port: None"})
        EXPECT_TRUE(text.contains(QString::fromLatin1(row))) << row << "\n" << text.toStdString();
    EXPECT_TRUE(nextEnabled());
    finishGalvoDevice(QStringLiteral("Fiber"));

    const QString copy = QDir(copies).absoluteFilePath("TOKEN1_lens.cor");
    ASSERT_TRUE(debianToolMissing("cmp").isEmpty()) << debianToolMissing("cmp").toStdString();
    EXPECT_EQ(runDebianTool("cmp", {temp.filePath("new/EZCAD/plug/lens.cor"), copy}).exitCode, 0);
    // The keys and JSON types the galvo drivers read; the wizard's own unit choice besides.
    const QJsonObject expected{
        {"Laser_Type", 1}, {"Laser_FiberType", 1}, {"Galvo_1_is_X", false}, {"Galvo_1_Sign", -1.0},
        {"Galvo_1_Scale", 1.0}, {"Laser_MaxFreq", 20.0}, {"Laser_OpenMODelay", 500.0}, {"DoorProtectBitHigh", false},
        {"StartMarkPortBit", -1}, {"BusyPortBit", 2.0}, {"Laser_PWMEnabled", true}, {"CorrectionFile", copy},
        {"Default_LaserOn_TC", 150}, {"Default_LaserOff_TC", 100}, {"Default_End_TC", 100},
        {"Default_Polygon_TC", 100}, {"Default_JumpSpeed", 4000.0}, {"Default_MinJumpDelay", 100},
        {"Default_MaxJumpDelay", 200}, {"Default_MaxJumpDistance", 13}, {"ControlUnits", 0}, {"Units", 1}};
    const UserDevice device = wizard->buildDevice();
    EXPECT_EQ(QJsonDocument(device.Settings).toJson().toStdString(), QJsonDocument(expected).toJson().toStdString());
    EXPECT_EQ(device.Width, 200.0f) << "the correction file's field";
    EXPECT_EQ(device.Height, 200.0f);

    expectSavedAsBuilt(device);
}

TEST_F(NewDeviceWizardTest, TheProgramsImportersOfferWhatTheyRead)
{
    const QString copies = temp.filePath("copies");
    const auto importers =
        std::make_shared<ProgramGalvoImporters>([copies] { return copies; }, [] { return QStringLiteral("TOKEN1"); });
    struct Case {
        QString kind;
        bool config, motors;
    };
    for (const Case& c :
         {Case{"JCZFiber", true, false}, Case{"KQWFiber", true, false}, Case{"EZCad 3", true, true}}) {
        pageSpy.reset();
        wizard = programWizard();
        pageSpy = std::make_unique<QSignalSpy>(wizard.get(), &QWizard::currentIdChanged);
        wizard->setGalvoImporters(importers);
        open();
        chooseKind(c.kind);
        clickNext();
        ASSERT_EQ(wizard->currentId(), NewDeviceWizard::PageConfigImport) << c.kind.toStdString();
        EXPECT_EQ(child<QPushButton>("pbImportMarkCfg")->isEnabled(), c.config) << c.kind.toStdString();
        EXPECT_EQ(child<QPushButton>("pbImportMotorsIni")->isEnabled(), c.motors) << c.kind.toStdString();
        EXPECT_TRUE(child<QPushButton>("pbImportCorFile")->isEnabled()) << c.kind.toStdString();
    }

    // The EZCad 3 correction file, read by the program's reader.
    const QString good = temp.filePath("source/lens.cor");
    const QString other = temp.filePath("source/lmc.cor");
    ASSERT_TRUE(QDir().mkpath(temp.filePath("source")));
    ASSERT_TRUE(ez3Cor(327.68).writeTo(good));
    ASSERT_TRUE(jczCor2(327.68).writeTo(other));
    auto* importCor = child<QPushButton>("pbImportCorFile");
    {
        MessageBoxDriver boxes({MessageBoxDriver::key(Qt::Key_Return)});
        answerFileDialogs({other});
        QTest::mouseClick(importCor, Qt::LeftButton);
        ASSERT_EQ(boxes.seen().size(), 1);
        EXPECT_TRUE(boxes.seen().first().text.contains("lmc.cor was not imported: it lacks the header of an EZCad 3"))
            << boxes.seen().first().text.toStdString();
    }
    answerFileDialogs({good});
    QTest::mouseClick(importCor, Qt::LeftButton);
    const QString text = child<QTextBrowser>("textEZCadSummary")->toPlainText();
    EXPECT_TRUE(text.contains("Correction File: lens.cor (Field size: 200.00 mm)")) << text.toStdString();
    EXPECT_EQ(wizard->entry().width, 200.0f);
    EXPECT_EQ(wizard->entry().settings.value("EnableCorFile"), QJsonValue(true));
}

TEST_F(NewDeviceWizardTest, APymCadConfigurationThroughTheProgramsImporters)
{
    wizard->setGalvoImporters(std::make_shared<ProgramGalvoImporters>([this] { return temp.filePath("copies"); },
                                                                      [] { return QStringLiteral("TOKEN1"); }));
    open();
    chooseKind(QStringLiteral("KQWFiber"));
    clickNext();
    ASSERT_EQ(wizard->currentId(), NewDeviceWizard::PageConfigImport);
    auto* summary = child<QTextBrowser>("textEZCadSummary");
    auto* import = child<QPushButton>("pbImportMarkCfg");
    EXPECT_EQ(import->text(), "Import PYMCad Config");
    const QString help = summary->toPlainText();

    const QString notPymCad = temp.filePath("KqwCAD/other.cfg");
    writeTestFile(notPymCad, "[LMC_CFG]\r\nLASERTYPE=3\r\n");
    answerFileDialogs({notPymCad});
    {
        MessageBoxDriver boxes({MessageBoxDriver::key(Qt::Key_Return)});
        QTest::mouseClick(import, Qt::LeftButton);
        ASSERT_EQ(boxes.seen().size(), 1) << "the refusal is said in the window, not only in the debug log";
        EXPECT_EQ(boxes.seen().first().title, "Import PYMCad Device Config");
        EXPECT_EQ(boxes.seen().first().text, "The file " + notPymCad + " was not imported: it has no line starting "
                                             "\"[default]\", so it is not a configuration of this kind.");
    }
    EXPECT_EQ(summary->toPlainText(), help) << "a file without its section changes nothing";
    EXPECT_TRUE(wizard->entry().settings.isEmpty());

    const QString cfg = temp.filePath("KqwCAD/config/KqwCAD.cfg");
    writeTestFile(cfg, "[default]\r\nLASERTYPE=3\r\nFIBERTYPE=7\r\nLEN_WORKSIZE=150\r\nLEN_XYFLIP=1\r\n"
                       "LEN_SCALEX=101\r\nLEN_SCALEY=99\r\nLEN_XINVERT=1\r\nLEN_YINVERT=0\r\nMAXPWMFREQ=20000\r\n"
                       "STARTMARKPORT=-1\r\nOPENDEPLAY_000=120\r\nENABLECORFILE=1\r\nCORFILE=lens.cor\r\n");
    answerFileDialogs({cfg});
    QTest::mouseClick(import, Qt::LeftButton);
    const QString text = summary->toPlainText();
    EXPECT_TRUE(text.startsWith("Kqw/PymCad Config Summary:")) << text.toStdString();
    for (const char* row : {"Laser Type: Fiber", "Fiber Source Type: MOPA", "Field Size: 150 mm",
                            "Galvo 1 is X: No", "Galvo 1 Scale: 1.01 %", "Galvo 1 Negate: Yes", "Max Freq: 20 kHz",
                            "Start Marking Port: None", "Laser On Delay uS: 120 uS"})
        EXPECT_TRUE(text.contains(QString::fromLatin1(row))) << row << "\n" << text.toStdString();
    EXPECT_FALSE(text.contains("lens.cor"));
    EXPECT_TRUE(nextEnabled());
    finishGalvoDevice(QStringLiteral("Kqw"));

    // The galvos are exchanged; the MOPA source set; no correction file.
    const QJsonObject expected{{"Laser_Type", 1},           {"Laser_FiberType", 1},
                               {"Galvo_1_is_X", false},     {"Galvo_1_Scale", double(0.99f)},
                               {"Galvo_2_Scale", double(1.01f)}, {"Galvo_1_Sign", 1.0},
                               {"Galvo_2_Sign", -1.0},      {"Laser_MaxFreq", 20.0},
                               {"StartMarkPortBit", -1.0},  {"Default_LaserOn_TC", 120},
                               {"ControlUnits", 0},         {"Units", 1}};
    const UserDevice device = wizard->buildDevice();
    EXPECT_EQ(device.Name, "KQWFiber");
    EXPECT_EQ(QJsonDocument(device.Settings).toJson().toStdString(), QJsonDocument(expected).toJson().toStdString());
    EXPECT_EQ(device.Width, 150.0f);
    EXPECT_EQ(device.Height, 150.0f);
    EXPECT_FALSE(QDir(temp.filePath("copies")).exists()) << "nothing copied";
    expectSavedAsBuilt(device);
}

TEST_F(NewDeviceWizardTest, AnEZCad3StationThroughTheProgramsImporters)
{
    wizard->setGalvoImporters(std::make_shared<ProgramGalvoImporters>());
    open();
    chooseKind(QStringLiteral("EZCad 3"));
    clickNext();
    ASSERT_EQ(wizard->currentId(), NewDeviceWizard::PageConfigImport);
    auto* summary = child<QTextBrowser>("textEZCadSummary");

    // Clicked in another order than the summary lists them: correction file, Motors.ini, MarkCfg.
    const QString param = temp.filePath("EZCad3/PARAM");
    ASSERT_TRUE(QDir().mkpath(param));
    ASSERT_TRUE(ez3Cor(327.68).writeTo(param + "/lens.cor"));
    writeTestFile(param + "/Motors.ini", "[PARAM]\r\nm_dFocusPos=-12.5\r\n[MOTOR3]\r\nm_bEnable=1\r\n"
                                         "m_dDistPerRound=360\r\nm_dPulsePerRound=3600\r\nm_dMinVel=10\r\n"
                                         "m_dMaxVel=100\r\nm_dAcceleration=450\r\n");
    writeTestFile(param + "/MarkCfg0", "[CFG]\r\nINT1=0\r\nINT4=1\r\nINT6=2\r\nINT11=2600\r\nINT20=7\r\n"
                                       "INT27=5\r\nINT33=1\r\nINT49=1\r\nDOUBLE0=110\r\nDOUBLE94=100\r\n"
                                       "DOUBLE102=0\r\nSTR1=C:\\EZCad3\\lens.cor\r\n[Default]\r\nSTARTTC=150\r\n");
    answerFileDialogs({param + "/lens.cor"});
    QTest::mouseClick(child<QPushButton>("pbImportCorFile"), Qt::LeftButton);
    answerFileDialogs({param + "/Motors.ini"});
    QTest::mouseClick(child<QPushButton>("pbImportMotorsIni"), Qt::LeftButton);
    answerFileDialogs({param + "/MarkCfg0"});
    QTest::mouseClick(child<QPushButton>("pbImportMarkCfg"), Qt::LeftButton);

    const QString text = summary->toPlainText();
    const qsizetype markCfg = text.indexOf("EZCad Config Summary:");
    const qsizetype motors = text.indexOf("Motor Configuration (Motors.ini):");
    const qsizetype correction = text.indexOf("Correction File: lens.cor (Field size: 200.00 mm)");
    EXPECT_EQ(markCfg, 0) << text.toStdString();
    EXPECT_LT(markCfg, motors);
    EXPECT_LT(motors, correction);
    for (const char* row : {"Laser Type: Fiber", "Fiber Source Type: JPT", "Use COR File: Yes", "Galvo 1 Negate: Yes",
                            "MOTOR3 (A (Rotary)): 10.0 steps/unit, speed 100-1000 steps/s, accel 200 ms",
                            "MOTOR0 (Bed X): disabled"})
        EXPECT_TRUE(text.contains(QString::fromLatin1(row))) << row << "\n" << text.toStdString();
    EXPECT_TRUE(nextEnabled());
    finishGalvoDevice(QStringLiteral("Station"));

    const UserDevice device = wizard->buildDevice();
    EXPECT_EQ(device.Width, 110.0f) << "the MarkCfg's field, imported last";
    const QJsonObject& s = device.Settings;
    const QJsonObject expected{
        {"Laser_Type", 2}, {"Laser_FiberType", 7}, {"Galvo_1_is_X", false}, {"Laser_TickleFreq", 3},
        {"Laser_OpenMODelay", 5000}, {"RedLightBitHigh", false}, {"DoorProtectBitHigh", true},
        {"Galvo_1_Sign", -1.0}, {"Galvo_1_Scale", 100.0}, {"EnableCorFile", true}, {"Default_LaserOn_TC", 150},
        {"Default_JumpSpeed", 4000.0}, {"motor3_Enable", true}, {"motor3_PulsePerRound", 3600.0},
        {"motor0_Enable", false}, {"FocusPos", 12.5}, {"motorCount", 6}, {"hasMotorConfig", true}};
    for (auto it = expected.constBegin(); it != expected.constEnd(); ++it)
        EXPECT_EQ(s.value(it.key()), it.value()) << it.key().toStdString();
    const QString kept = s.value("CorrectionFile").toString();
    EXPECT_TRUE(kept.endsWith("_lens.cor")) << "the wizard's own correction file: " << kept.toStdString();
    EXPECT_EQ(QFileInfo(kept).absolutePath(), QDir(temp.path()).absolutePath());
    EXPECT_FALSE(s.contains("UserDeviceDef.Size"));
    expectSavedAsBuilt(device);
}
