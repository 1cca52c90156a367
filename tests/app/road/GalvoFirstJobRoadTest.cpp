// README.md's first job on a galvo marker, steps 2 and 3, followed as written
// in the program as main builds it, on a machine whose current device is a
// GRBL laser: Laser Tools > Manage Devices, "Create Manually", the JCZ kind
// over USB with its import skipped, the name and the lens field, the device
// list closed with OK, the marker chosen in the Laser window's device box;
// Laser Tools > Device Settings then opens the marker's galvo settings, and
// the lens calibration's menu item is where the README says.
#include "app/road/OneMachinePrefs.h"
#include "app/road/RoadSteps.h"

#include "app/MainWindowTestAccess.h"
#include "application/ProgramSession.h"
#include "devices/DevicesDialog.h"
#include "devicesettings/DeviceSettingsDialog_Galvo.h"
#include "dialogs/NewDeviceWizard.h"
#include "mainwindow/MainWindow.h"
#include "ui_MainWindow.h"

#include "laser/framework/Protocol.h"

#include "TestPaths.h"

#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFile>
#include <QJsonObject>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

using namespace road;

namespace {

class GalvoFirstJobRoad : public ::testing::Test
{
protected:
    void SetUp() override
    {
        const QJsonObject grbl{{"Name", "GRBL"},   {"DisplayName", "Shop laser"}, {"Type", "Serial"},
                               {"GUID", "readme-grbl"}, {"Width", 300.0},      {"Height", 200.0},
                               {"Settings", QJsonObject{}}};
        writeOneMachinePrefs(home.filePath(QStringLiteral("settings")), grbl);
        freshProcessState();
        session = startShownProgram();
        ASSERT_TRUE(QTest::qWaitFor([] { return currentProtocol() != nullptr; }, 20000));
    }
    void TearDown() override
    {
        session.reset();
        freshProcessState();
    }

    Ui::MainWindow& form() { return MainWindowTestAccess::form(session->window()); }

    FreshHome home;
    std::unique_ptr<ProgramSession> session;
};

// Step 2's wizard: the kind, "USB", the import skipped, the name and the field.
void createJczMarker(NewDeviceWizard& wizard)
{
    const auto next = [&] { click(wizard.button(QWizard::NextButton)); };
    clickListItem(child<QListWidget>(wizard, "lwDevices"),
                  [](QListWidgetItem* item) { return item->data(Qt::UserRole) == QStringLiteral("JCZFiber"); });
    next();
    if (wizard.currentId() == NewDeviceWizard::PageChooseComm) {
        clickListItem(child<QListWidget>(wizard, "lw_Comms"),
                      [](QListWidgetItem* item) { return item->text() == QStringLiteral("USB"); });
        next();
    }
    ASSERT_EQ(wizard.currentId(), NewDeviceWizard::PageConfigImport);
    next();
    ASSERT_EQ(wizard.currentId(), NewDeviceWizard::PageDeviceName);
    typeInto(child<QLineEdit>(wizard, "leDevName"), QStringLiteral("Marker"));
    typeInto(child<QDoubleSpinBox>(wizard, "sbSizeX"), QStringLiteral("110"));
    typeInto(child<QDoubleSpinBox>(wizard, "sbSizeY"), QStringLiteral("110"));
    next();
    ASSERT_EQ(wizard.currentId(), NewDeviceWizard::PageSummary);
    click(wizard.button(QWizard::FinishButton));
}

} // namespace

TEST_F(GalvoFirstJobRoad, TheReadmesStepsReachTheMarkersDeviceSettings)
{
    using Driver = ModalDialogDriver;
    MainWindow& window = session->window();
    stage("step 2: create the marker in the device list, close it with OK", [&] {
        Driver steps({Driver::on<DevicesDialog>("Create Manually",
                                                [](DevicesDialog& d) { click(child<QPushButton>(d, "pbAddNew")); }),
                      Driver::on<NewDeviceWizard>("the JCZ marker's wizard", createJczMarker),
                      Driver::on<DevicesDialog>("close the device list with OK",
                                                [](DevicesDialog& d) { clickDialogButton(d, QDialogButtonBox::Ok); })});
        clickMenus(*window.menuBar(), {form().menuLaser_Tools}, *form().actionDevice_Management);
        walk(steps);
    });
    stage("step 2: choose the marker in the Laser window's device box", [&] {
        chooseByKeys(form().cbDeviceList, QStringLiteral("Marker"));
        ASSERT_TRUE(QTest::qWaitFor([] { return currentProtocol() && currentProtocol()->IsGalvo(); }, 20000));
    });
    stage("step 3: Laser Tools > Device Settings opens the galvo settings", [&] {
        bool galvoSettings = false;
        Driver steps({Driver::on<DeviceSettingsDialog_Galvo>("the marker's settings", [&](DeviceSettingsDialog_Galvo& d) {
            galvoSettings = true;
            d.reject();
        })});
        clickMenus(*window.menuBar(), {form().menuLaser_Tools}, *form().actionDevice_Settings);
        walk(steps);
        EXPECT_TRUE(galvoSettings);
    });
    EXPECT_EQ(form().menuCalibrate_Galvo_Lens->title(), "Calibrate Galvo Lens");
    EXPECT_EQ(form().action9_Point_Correction->text(), "9 Point Correction (Easy)");
    EXPECT_TRUE(form().menuLaser_Tools->actions().contains(form().menuCalibrate_Galvo_Lens->menuAction()));

    // The README says the steps taken here, in the program's own words.
    QFile readme(testpaths::testData(QStringLiteral("../../README.md")));
    ASSERT_TRUE(readme.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(readme.readAll()).simplified();
    const qsizetype galvo = text.indexOf(QLatin1String("## A first job on a galvo marker"));
    ASSERT_GE(galvo, 0);
    const QString section = text.mid(galvo, text.indexOf(QLatin1String("## "), galvo + 3) - galvo);
    for (const char* step : {"Laser Tools > Manage Devices", "\"Create Manually\"", "close the device list with OK",
                             "choose the marker in the Laser window's device box", "Laser Tools > Device Settings",
                             "Laser Tools > Calibrate Galvo Lens > 9 Point Correction (Easy)"})
        EXPECT_TRUE(section.contains(QLatin1String(step))) << step;
}
