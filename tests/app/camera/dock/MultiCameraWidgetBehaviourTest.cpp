// The cameras dock's own rules: late settings answers, record changes, the
// same device again, the migration of older settings and the context menu.
#include "CamerasDockFixture.h"

#include "cameras/VisionDevice.h"

#include "app/camera/CameraMessageBoxes.h"

#include <QContextMenuEvent>
#include <QJsonArray>
#include <QMenu>
#include <QLabel>
#include <QPushButton>
#include <QWizard>

#include <gtest/gtest.h>

namespace {

using CamerasDockBehaviour = CamerasDockFixture;

// The older single-camera lens keys of a device's settings.
void addOlderLensKeys(UserDevice& machine)
{
    machine.Settings.insert(QStringLiteral("cameraMatrix"), QJsonArray{1000, 0, 320, 0, 1000, 240, 0, 0, 1});
    machine.Settings.insert(QStringLiteral("distortionMatrix"), QJsonArray{-0.2, 0.05, 0, 0, 0});
    machine.Settings.insert(QStringLiteral("cameraSizeX"), 640);
    machine.Settings.insert(QStringLiteral("cameraSizeY"), 480);
}

TEST_F(CamerasDockBehaviour, ASettingsAnswerForARemovedPanelIsDropped)
{
    showDock();
    ASSERT_TRUE(waitConnected(0));
    const std::shared_ptr<Vision::StreamPlayer> kept = panel(0)->streamPlayer(); // outlives the panel
    const std::shared_ptr<VisionDevice> camera = kept->device();
    ASSERT_TRUE(camera);
    // The dock's poll asks, the panel goes before the answer comes.
    // A subscription of the test's own keeps the camera running after its panel has gone.
    const auto holder = camera->streamMode(0, 30, 0, 0, 0, [](VisionFrame) {}, {});
    QMetaObject::invokeMethod(&dock(), "settingsReload", Qt::DirectConnection);
    // Answers come in the order asked: once this one is here, the dock's has come too.
    bool answered = false;
    camera->RequestSettings([&answered](const VisionCameraSettings&) { answered = true; });
    const QPointer<DeviceCameraControls> gone = panel(0);
    dock().removeCameraPanel(panel(0));
    EXPECT_EQ(dock().cameraPanels().size(), 1);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !gone; }, waitMs));
    EXPECT_TRUE(QTest::qWaitFor([&] { return answered; }, waitMs));
    QTest::qWait(50);
    EXPECT_EQ(dock().cameraPanels().size(), 1);

    dock().removeCameraPanel(nullptr); // ignored, as one not in the dock
    EXPECT_EQ(dock().cameraPanels().size(), 1);
}

TEST_F(CamerasDockBehaviour, ACopyOfARecordRebuildsThePanelsAndWithoutADeviceNothingHappens)
{
    const QPointer<DeviceCameraControls> first = panel(0);
    auto copy = std::make_shared<UserDeviceCamera>(*usb);
    dock().DeviceCameraPreferencesChanged(copy.get());
    EXPECT_FALSE(first) << "no panel holds the copy: every panel was rebuilt";
    ASSERT_EQ(dock().cameraPanels().size(), 2);
    EXPECT_EQ(panel(0)->cameraRecord(), usb.get());
    EXPECT_EQ(dock().currentDevice(), device);

    dock().SetDevice(nullptr);
    ASSERT_TRUE(dock().cameraPanels().isEmpty());
    dock().DeviceCameraPreferencesChanged(copy.get());
    dock().DeviceCameraPreferencesChanged(nullptr);
    EXPECT_TRUE(dock().cameraPanels().isEmpty());
    EXPECT_EQ(dock().currentDevice(), nullptr);
}

TEST_F(CamerasDockBehaviour, TheSameDeviceAgainOnlyRefreshesEachPanel)
{
    // A camera with a shared file queues its load as an idle job on every device-ready step.
    int queued = 0;
    dock().setIdleJobQueue([&queued](std::function<void()>) { ++queued; });
    usb->json.insert(QStringLiteral("CameraSharedFile"), QStringLiteral("lensdata.txt"));
    dock().SetDevice(nullptr);
    dock().SetDevice(device);
    ASSERT_EQ(queued, 1) << "the start of the new panel";
    const QPointer<DeviceCameraControls> first = panel(0);
    const QPointer<DeviceCameraControls> second = panel(1);

    dock().SetDevice(device);
    EXPECT_TRUE(first && second);
    EXPECT_EQ(panel(0), first.data());
    EXPECT_EQ(panel(1), second.data());
    EXPECT_EQ(queued, 2) << "each panel's device-ready step ran once more";
}

TEST_F(CamerasDockBehaviour, TheMigrationOfOlderSettingsIsOfferedOncePerRunAndItsButtonStaysUntilItMakesACamera)
{
    auto* migrate = dock().findChild<QPushButton*>(QStringLiteral("pbMigrate"));
    ASSERT_NE(migrate, nullptr);
    EXPECT_TRUE(migrate->isHidden()) << "the shop's cameras are current";
    UserDevice* older = addMachine(QStringLiteral("Old Shop"));
    addOlderLensKeys(*older);
    {
        CameraMessageBoxes boxes;
        selectMachine(older);
        EXPECT_EQ(boxes.shown, QStringList{"Migrate Camera Settings | Older camera settings were found for this "
                                           "device. Corvane will migrate them to the 2.1 format now."});
    }
    ASSERT_EQ(older->Cameras.size(), 1) << "the migration made a camera of the device";
    ASSERT_EQ(dock().cameraPanels().size(), 1);
    EXPECT_EQ(panel(0)->cameraRecord(), older->Cameras.first().get());
    EXPECT_TRUE(migrate->isHidden());

    // The camera gone again, the device left and chosen again: not offered twice.
    older->Cameras.clear();
    selectMachine(device);
    {
        CameraMessageBoxes boxes;
        selectMachine(older);
        EXPECT_TRUE(boxes.shown.isEmpty());
    }
    EXPECT_TRUE(dock().cameraPanels().isEmpty());
    EXPECT_FALSE(migrate->isHidden()) << "offered by its button until a migration makes a camera";
    migrate->click();
    EXPECT_EQ(older->Cameras.size(), 1);
    EXPECT_EQ(dock().cameraPanels().size(), 1);
    EXPECT_TRUE(migrate->isHidden());
}

TEST_F(CamerasDockBehaviour, ADeviceWithoutAnIdentifierIsOfferedTheMigrationByItsName)
{
    UserDevice* first = addMachine(QStringLiteral("Twin"));
    UserDevice* second = addMachine(QStringLiteral("Twin"));
    first->GUID.clear();
    second->GUID.clear();
    addOlderLensKeys(*first);
    addOlderLensKeys(*second);
    CameraMessageBoxes boxes;
    selectMachine(first);
    selectMachine(second);
    EXPECT_EQ(boxes.shown.size(), 1) << "one key, one offer";
}

TEST_F(CamerasDockBehaviour, TheContextMenuOpensAtTheCursorAlsoWhenAskedByKeyboard)
{
    showDock();
    // Within the screen, so that the menu need not move to fit.
    dock().setFloating(true);
    dock().setGeometry(100, 100, 400, 500);
    QTest::qWait(50);
    const QPoint cursor = dock().mapToGlobal(QPoint(30, 40));
    QCursor::setPos(cursor);
    QTest::qWait(50);
    ASSERT_EQ(QCursor::pos(), cursor);
    QStringList entries;
    QPoint shownAt;
    QTimer::singleShot(100, [&] {
        if (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
            shownAt = menu->pos();
            for (QAction* action : menu->actions())
                entries.append(action->text());
            menu->close();
        }
    });
    // The keyboard asks at the widget's centre, far from the cursor.
    QContextMenuEvent request(QContextMenuEvent::Keyboard, dock().rect().center(),
                              dock().mapToGlobal(dock().rect().center()));
    QCoreApplication::sendEvent(&dock(), &request);
    EXPECT_EQ(entries, (QStringList{"Camera Selection Help", "Add Camera", "Import Camera"}));
    EXPECT_EQ(shownAt, cursor);
}

} // namespace

// The dock's Add Camera gives the wizard the machine's session, as Manage
// Cameras does: a machine that holds older lens settings is offered their
// migration among the presets.
TEST_F(CamerasDockBehaviour, AddCameraOffersTheMachinesPresetsAsManageCamerasDoes)
{
    addOlderLensKeys(*device);
    auto* add = dock().findChild<QPushButton*>(QStringLiteral("pbAddCamera"));
    ASSERT_NE(add, nullptr);
    QStringList presetTitles;
    const bool seen = whileModal<QWizard>([&] { add->click(); }, [&](QWizard& wizard) {
        for (auto* label : wizard.findChild<QWidget*>(QStringLiteral("cameraTypeScrollContents"))->findChildren<QLabel*>())
            if (label->text() == QStringLiteral("<b>Load from Preset</b>"))
                label->parentWidget()->findChild<QPushButton*>()->click();
        for (auto* label : wizard.findChild<QWidget*>(QStringLiteral("presetScrollContents"))->findChildren<QLabel*>())
            presetTitles.append(label->text());
        wizard.reject();
    });
    ASSERT_TRUE(seen) << "the wizard opened";
    EXPECT_TRUE(presetTitles.contains(QStringLiteral("<b>Migrate from 2.0</b>"))) << presetTitles.join('|').toStdString();
    EXPECT_EQ(device->Cameras.size(), 2) << "a cancelled wizard adds nothing";
}
