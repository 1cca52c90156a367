// The program as main builds it, with a machine and no camera attached to
// the computer (the USB source lists none, whatever this machine has):
// Cameras dock > Add Camera > USB says "No camera found: connect one, or
// choose Network" and offers no Next; a camera plugged in meanwhile is
// offered, and Next waits until the user chooses it.
#include "app/road/CameraWizardPages.h"
#include "app/road/OneMachinePrefs.h"
#include "app/road/RoadSteps.h"

#include "FakeVisionDeviceSource.h"

#include "app/MainWindowTestAccess.h"
#include "application/ProgramSession.h"
#include "camera/dock/MultiCameraWidget.h"
#include "camera/wizards/NewCameraWizard.h"
#include "mainwindow/MainWindow.h"

#include "service/CameraCap.h"

#include <QComboBox>
#include <QJsonObject>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTextBrowser>

using namespace road;

namespace {

const QString noCameraText = QStringLiteral("No camera found: connect one, or choose Network");

class CameraWizardWithoutCameraRoad : public ::testing::Test
{
protected:
    void SetUp() override
    {
        const QJsonObject bench{{"Name", "GRBL"},          {"DisplayName", "Bench"}, {"Type", "Serial"},
                                {"GUID", "no-camera-bench"}, {"Width", 400.0},       {"Height", 300.0},
                                {"Settings", QJsonObject{}}};
        writeOneMachinePrefs(home.filePath(QStringLiteral("settings")), bench);
        cameraService().setUsbSourceFactory([this](UsbCapture) {
            auto* source = new FakeVisionDeviceSource;
            usb = source;
            return source;
        });
        freshProcessState();
        session = startShownProgram();
        ASSERT_TRUE(QTest::qWaitFor([this] { return !usb.isNull(); }, 20000)) << "the camera service started";
    }
    void TearDown() override
    {
        session.reset();
        cameraService().setUsbSourceFactory({});
        freshProcessState();
    }

    FreshHome home;
    QPointer<FakeVisionDeviceSource> usb;
    std::unique_ptr<ProgramSession> session;
};

QString sourceInfo(NewCameraWizard& wizard)
{
    return child<QTextBrowser>(wizard, "findSourceInfoText")->toPlainText();
}

} // namespace

TEST_F(CameraWizardWithoutCameraRoad, UsbWithNothingAttachedSaysSoAndOffersNoNext)
{
    MultiCameraWidget* dock = MainWindowTestAccess(session->window()).camerasDock();
    ASSERT_NE(dock, nullptr);
    const auto addUsbCamera = [this](NewCameraWizard& wizard) {
        waitForPage(wizard, NewCameraWizard::ChooseTypePage);
        clickCard(wizard, QStringLiteral("USB"));
        waitForPage(wizard, NewCameraWizard::FindSourcePage);
        auto* sources = child<QComboBox>(wizard, "findSourceComboBox");
        EXPECT_EQ(sources->count(), 1) << "only None";
        EXPECT_TRUE(sourceInfo(wizard).contains(noCameraText)) << sourceInfo(wizard).toStdString();
        EXPECT_FALSE(wizard.button(QWizard::NextButton)->isEnabled());

        // Plugged in now: listed, and Next waits until it is chosen.
        usb->plugIn(QStringLiteral("usb-cam-1"), QStringLiteral("Bench Camera"));
        EXPECT_TRUE(QTest::qWaitFor([&] { return sources->count() == 2; }, 10000)) << "the camera is listed";
        EXPECT_FALSE(sourceInfo(wizard).contains(noCameraText)) << sourceInfo(wizard).toStdString();
        EXPECT_EQ(sources->currentIndex(), 0);
        EXPECT_FALSE(wizard.button(QWizard::NextButton)->isEnabled()) << "None is still the choice";
        chooseByKeys(sources, QStringLiteral("Bench Camera"));
        EXPECT_TRUE(wizard.button(QWizard::NextButton)->isEnabled());
        click(wizard.button(QWizard::CancelButton));
    };
    ModalDialogDriver steps({ModalDialogDriver::on<NewCameraWizard>("USB with nothing attached", addUsbCamera)});
    click(dock->findChild<QPushButton*>(QStringLiteral("pbAddCamera")));
    walk(steps);
}
