#include "app/MainWindowFixture.h"

#include "CameraMessageBoxes.h"
#include "FakeMjpegCamera.h"
#include "MessageCapture.h"
#include "NextModalDialog.h"
#include "RecordingDocs.h"
#include "Screenshots.h"
#include "WaitUntil.h"

#include "AppStartupRecord.h"

#include "camera/CameraDevicesDialog.h"
#include "camera/UserCameraItem.h"
#include "camera/dock/DeviceCameraControls.h"
#include "camera/dock/MultiCameraWidget.h"
#include "camera/wizards/NewCameraWizard.h"
#include "widgets/FileDialog.h"

#include "base/CriticalMessage.h"
#include "device/CameraTypes.h"
#include "device/UserDevice.h"
#include "device/UserDeviceCamera.h"
#include "laser/transport/Connection.h"
#include "player/StreamPlayer.h"

#include <QImage>
#include <QInputDialog>
#include <QJsonObject>
#include <QListWidget>
#include <QMenu>
#include <QPainter>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

using Cameras = QList<std::shared_ptr<UserDeviceCamera>>;

std::shared_ptr<UserDeviceCamera> networkCamera(const QString& name, const QString& guid)
{
    auto camera = std::make_shared<UserDeviceCamera>();
    camera->setCameraType(CameraHttp);
    camera->setMountType(MountOverhead);
    camera->setDisplayName(name);
    camera->setGUID(guid);
    // Nothing listens there: the camera is never reached.
    camera->json.insert(u"CameraURL"_s, u"http://127.0.0.1:9/stream"_s);
    return camera;
}

QStringList names(const Cameras& cameras)
{
    QStringList list;
    for (const auto& camera : cameras)
        list.append(camera ? camera->DisplayName : u"(null)"_s);
    return list;
}

// The main window with a GRBL machine, never connected, as the current device; the
// dialog opens over it as the window's command opens it.
class CameraDevicesDialogTest : public MainWindowFixture
{
protected:
    void SetUp() override
    {
        MainWindowFixture::SetUp();
        device = new UserDevice;
        device->Name = u"GRBL"_s;
        device->DisplayName = u"Bench"_s;
        device->ConnectionKind = static_cast<int>(ConnectionKind::Serial);
        device->Width = 400.0f;
        device->Height = 300.0f;
        prefs->DeviceList.append(device);
        setCriticalMessageHandler([this](const QString& title, const QString& text) {
            criticals.append(title + u" | "_s + text);
        });
    }
    void TearDown() override
    {
        dialog.reset();
        setCriticalMessageHandler({});
        setFileDialogRunner({});
        window.reset();
        MainWindowFixture::TearDown();
    }

    void selectDevice(const Cameras& cameras)
    {
        device->Cameras = cameras;
        appStartupRecord().device = device;
        windowParts(*window).devices().selectDevice(device, QString(), false);
        ASSERT_EQ(window->currentDevice(), device);
    }
    CameraDevicesDialog& open()
    {
        dialog = std::make_unique<CameraDevicesDialog>(*window, cameraDock(), window.get());
        dialog->show();
        return *dialog;
    }
    MultiCameraWidget* cameraDock() const { return window->findChild<MultiCameraWidget*>(); }
    QListWidget* list() const { return dialog->findChild<QListWidget*>(u"lvDevices"_s); }
    QString summary() const { return dialog->findChild<QLabel*>(u"lblSummary"_s)->text(); }
    QPushButton* button(const char* name) const { return dialog->findChild<QPushButton*>(QLatin1String(name)); }
    UserCameraItem* row(int index) const { return UserCameraItem::from(list()->item(index)); }
    void selectRow(int index) { list()->setCurrentRow(index); }
    QAction* menuAction(const QString& text) const
    {
        for (QAction* action : dialog->contextMenuActions())
            if (action && action->text() == text)
                return action;
        return nullptr;
    }
    QStringList menuTexts() const
    {
        QStringList texts;
        for (QAction* action : dialog->contextMenuActions())
            texts.append(action ? action->text() : u"-"_s);
        return texts;
    }

    // The next new-camera wizard, as a user would finish it: a new network
    // camera (or, on a given record, the record as it stands) named name,
    // edited further by change, then Finish.
    void finishNextWizard(const QString& name, std::function<void(NewCameraWizard&)> change = {})
    {
        onNextModalDialog<NewCameraWizard>([name, change](NewCameraWizard& wizard) {
            if (!wizard.isEditing())
                wizard.createNewCamera(CameraHttp);
            wizard.findChild<QLineEdit*>(u"camNameEditText"_s)->setText(name);
            if (change)
                change(wizard);
            wizard.skipFinishChecksOnce = true;
            wizard.accept();
        });
    }
    void cancelNextWizard()
    {
        onNextModalDialog<NewCameraWizard>([](NewCameraWizard& wizard) { wizard.reject(); });
    }
    // The Set Icon command on the selected row with a picture of that size.
    void setIconOfSize(QSize size)
    {
        QImage image(size, QImage::Format_ARGB32);
        image.fill(Qt::red);
        const QString file = path(u"icon-%1x%2.png"_s.arg(size.width()).arg(size.height()));
        ASSERT_TRUE(image.save(file));
        setFileDialogRunner([file](const FileDialogRequest& request) -> std::optional<FileDialogAnswer> {
            EXPECT_EQ(request.caption, u"Load Icon"_s);
            EXPECT_EQ(request.filters, QStringList{u"PNG Files (*.png)"_s});
            return FileDialogAnswer{{file}, 0};
        });
        menuAction(u"Set Icon"_s)->trigger();
    }

    UserDevice* device = nullptr;
    std::unique_ptr<CameraDevicesDialog> dialog;
    QStringList criticals;
};

TEST_F(CameraDevicesDialogTest, OpensOnTheDeviceCamerasAndFollowsTheSelection)
{
    selectDevice({});
    open();
    EXPECT_EQ(dialog->windowTitle(), u"Device Cameras"_s);
    EXPECT_EQ(list()->count(), 0);
    EXPECT_TRUE(summary().isEmpty());
    EXPECT_FALSE(button("pbEdit")->isEnabled());
    EXPECT_FALSE(button("pbRemove")->isEnabled());
    dialog.reset();

    const Cameras cameras{networkCamera(u"Door"_s, u"door0001"_s), networkCamera(u"Lid"_s, u"lid00001"_s)};
    selectDevice(cameras);
    open();
    ASSERT_EQ(list()->count(), 2);
    EXPECT_EQ(list()->item(1)->text(), u"Lid\nHTTP Camera"_s);
    // The dialog works on copies: the rows are not the device's records.
    EXPECT_NE(row(0)->record(), cameras[0]);
    EXPECT_EQ(row(0)->record()->GUID, u"door0001"_s);
    selectRow(1);
    EXPECT_EQ(summary(), u"Camera: Lid"_s);
    EXPECT_TRUE(button("pbEdit")->isEnabled());
    EXPECT_TRUE(button("pbRemove")->isEnabled());
    list()->clearSelection();
    EXPECT_TRUE(summary().isEmpty());
    EXPECT_FALSE(button("pbEdit")->isEnabled());
    EXPECT_FALSE(button("pbRemove")->isEnabled());
}

// Pictures under 128 or over 1024 pixels each way are refused; others are
// made square, the picture centred on a transparent canvas.
TEST_F(CameraDevicesDialogTest, SetIconChecksTheSizeAndStoresASquarePng)
{
    selectDevice({networkCamera(u"Door"_s, u"door0001"_s)});
    open();
    selectRow(0);
    struct Case {
        QSize size;
        const char* message;
    };
    for (const Case& refused : {Case{{100, 300}, "Load Icon | Icon size must be at least 128x128 pixels."},
                                Case{{2000, 2000}, "Load Icon | Icon size must be smaller than 1024x1024 pixels."}}) {
        criticals.clear();
        setIconOfSize(refused.size);
        EXPECT_EQ(criticals, QStringList{QLatin1String(refused.message)}) << refused.size.width();
        EXPECT_FALSE(row(0)->record()->json.contains(u"DeviceIcon"_s));
    }
    EXPECT_TRUE(prefs->LastImportPath.isEmpty());

    criticals.clear();
    setIconOfSize({128, 1024});
    EXPECT_TRUE(criticals.isEmpty());
    const QString stored = row(0)->record()->json.value(u"DeviceIcon"_s).toString();
    const QImage icon = QImage::fromData(QByteArray::fromBase64(stored.toLatin1()), "PNG");
    ASSERT_EQ(icon.size(), QSize(1024, 1024));
    EXPECT_EQ(qAlpha(icon.pixel(447, 512)), 0);
    EXPECT_EQ(icon.pixelColor(448, 512), QColor(Qt::red));
    EXPECT_EQ(icon.pixelColor(575, 0), QColor(Qt::red));
    EXPECT_EQ(qAlpha(icon.pixel(576, 1023)), 0);
    EXPECT_EQ(prefs->LastImportPath, QFileInfo(path(u"x"_s)).absolutePath());
    // The rows were built again: the row shows the stored picture.
    EXPECT_EQ(row(0)->icon().pixmap(64).toImage().pixelColor(32, 32), QColor(Qt::red));

    // Building the rows again leaves none selected.
    EXPECT_TRUE(list()->selectedItems().isEmpty());
    selectRow(0);
    menuAction(u"Remove Icon"_s)->trigger();
    EXPECT_FALSE(row(0)->record()->json.contains(u"DeviceIcon"_s));
    selectRow(0);
    EXPECT_EQ(menuAction(u"Remove Icon"_s), nullptr);
    EXPECT_NE(menuAction(u"Rename"_s), nullptr);
}

TEST_F(CameraDevicesDialogTest, RenameRefusesAnEmptyName)
{
    selectDevice({networkCamera(u"Door"_s, u"door0001"_s)});
    open();
    selectRow(0);
    CameraMessageBoxes boxes;
    for (const QString& typed : {QString(), u"Side Door"_s}) {
        QString offered;
        onNextModalDialog<QInputDialog>([&offered, typed](QInputDialog& input) {
            offered = input.windowTitle() + u" | "_s + input.labelText() + u" | "_s + input.textValue();
            input.setTextValue(typed);
            input.accept();
        });
        menuAction(u"Rename"_s)->trigger();
        EXPECT_EQ(offered, u"Rename Device | Device Name | "_s + (typed.isEmpty() ? u"Door"_s : u"Door"_s));
        if (typed.isEmpty()) {
            EXPECT_EQ(boxes.shown, QStringList{u"Rename Device | Device name cannot be empty."_s});
            EXPECT_EQ(row(0)->record()->DisplayName, u"Door"_s);
        }
    }
    EXPECT_EQ(row(0)->record()->DisplayName, u"Side Door"_s);
    EXPECT_EQ(row(0)->record()->json.value(u"DisplayName"_s).toString(), u"Side Door"_s);
    EXPECT_EQ(row(0)->text(), u"Side Door\nHTTP Camera"_s);
    EXPECT_EQ(boxes.shown.size(), 1);
}

// The menu opens at the point asked for, for one selected row only; the
// ordering entries are offered with two rows or more and change nothing.
TEST_F(CameraDevicesDialogTest, ContextMenuFitsTheRowAndTheList)
{
    auto door = networkCamera(u"Door"_s, u"door0001"_s);
    auto lid = networkCamera(u"Lid"_s, u"lid00001"_s);
    lid->json.insert(u"DeviceIcon"_s, u"iVBORw0KGgo="_s);
    selectDevice({door});
    open();
    EXPECT_TRUE(menuTexts().isEmpty());
    selectRow(0);
    EXPECT_EQ(menuTexts(), QStringList({u"Duplicate"_s, u"Set Icon"_s, u"Rename"_s}));
    dialog.reset();

    selectDevice({door, lid});
    open();
    selectRow(1);
    EXPECT_EQ(menuTexts(), QStringList({u"Duplicate"_s, u"Set Icon"_s, u"Rename"_s, u"Remove Icon"_s, u"-"_s,
                                        u"Order by Name"_s, u"Order by Type"_s}));
    // A stored picture that is no image shows as no picture.
    EXPECT_TRUE(row(1)->icon().isNull());
    EXPECT_FALSE(row(0)->icon().isNull());

    const QPoint point(20, 10);
    emit list()->customContextMenuRequested(point);
    QMenu* menu = dialog->findChild<QMenu*>();
    ASSERT_NE(menu, nullptr);
    ASSERT_TRUE(menu->isVisible());
    EXPECT_EQ(menu->pos(), list()->viewport()->mapToGlobal(point));
    EXPECT_EQ(menu->actions().size(), 7);
    menu->close();

    menuAction(u"Order by Name"_s)->trigger();
    menuAction(u"Order by Type"_s)->trigger();
    EXPECT_EQ(names(dialog->workingCameras()), QStringList({u"Door"_s, u"Lid"_s}));
    EXPECT_EQ(row(0)->record()->DisplayName, u"Door"_s);
}

TEST_F(CameraDevicesDialogTest, MovedRowsAreStoredInTheirNewOrderOnOk)
{
    selectDevice({networkCamera(u"A"_s, u"aaaa0001"_s), networkCamera(u"B"_s, u"bbbb0001"_s),
                  networkCamera(u"C"_s, u"cccc0001"_s)});
    open();
    // As a drag of the first row below the last one moves it.
    ASSERT_TRUE(list()->model()->moveRow(QModelIndex(), 0, QModelIndex(), 3));
    EXPECT_EQ(names(dialog->workingCameras()), QStringList({u"B"_s, u"C"_s, u"A"_s}));
    EXPECT_EQ(names(device->Cameras), QStringList({u"A"_s, u"B"_s, u"C"_s}));
    dialog->accept();
    EXPECT_EQ(names(device->Cameras), QStringList({u"B"_s, u"C"_s, u"A"_s}));
    EXPECT_EQ(device->Cameras[2]->GUID, u"aaaa0001"_s);
}

// Nothing reaches the device before OK: neither a removed row nor a camera
// the wizard added (which the wizard itself puts into the device).
TEST_F(CameraDevicesDialogTest, CancelLeavesTheDeviceAsItWas)
{
    const Cameras cameras{networkCamera(u"Door"_s, u"door0001"_s), networkCamera(u"Lid"_s, u"lid00001"_s)};
    selectDevice(cameras);
    open();
    selectRow(0);
    button("pbRemove")->click();
    EXPECT_EQ(names(dialog->workingCameras()), QStringList{u"Lid"_s});
    ASSERT_EQ(list()->count(), 1);
    finishNextWizard(u"Extra"_s);
    button("pbAddNew")->click();
    EXPECT_EQ(names(dialog->workingCameras()), QStringList({u"Lid"_s, u"Extra"_s}));
    EXPECT_EQ(device->Cameras, cameras);
    dialog->reject();
    dialog.reset();
    EXPECT_EQ(device->Cameras, cameras);

    open();
    selectRow(0);
    button("pbRemove")->click();
    dialog->accept();
    EXPECT_EQ(names(device->Cameras), QStringList{u"Lid"_s});
}

TEST_F(CameraDevicesDialogTest, TwoWizardPlayersForOneCameraKeepTheLater)
{
    selectDevice({});
    open();
    QList<Vision::StreamPlayer*> players;
    for (const QString& name : {u"First"_s, u"Second"_s}) {
        finishNextWizard(name, [&players](NewCameraWizard& wizard) {
            wizard.streamPlayer()->cameraRecord()->setGUID(u"twin0001"_s);
            players.append(wizard.streamPlayer().get());
        });
        button("pbAddNew")->click();
    }
    ASSERT_EQ(players.size(), 2);
    EXPECT_EQ(list()->count(), 2);
    ASSERT_EQ(dialog->pendingStreamPlayers().keys(), QStringList{u"twin0001"_s});
    EXPECT_EQ(dialog->pendingStreamPlayers().value(u"twin0001"_s).get(), players[1]);
    EXPECT_EQ(summary(), QString());

    // A cancelled wizard adds nothing.
    MessageCapture log;
    cancelNextWizard();
    button("pbAddNew")->click();
    EXPECT_EQ(list()->count(), 2);
    EXPECT_TRUE(log.messages().contains(u"NewCameraWizard cancelled."_s)) << log.messages().join(u'\n').toStdString();
}

TEST_F(CameraDevicesDialogTest, DuplicateIsACameraOfItsOwn)
{
    auto door = networkCamera(u"Door"_s, u"door0001"_s);
    selectDevice({door});
    open();
    selectRow(0);
    QString guidInWizard;
    finishNextWizard(u"Door copy"_s, [&guidInWizard](NewCameraWizard& wizard) {
        guidInWizard = wizard.streamPlayer()->cameraRecord()->GUID;
    });
    menuAction(u"Duplicate"_s)->trigger();
    EXPECT_EQ(guidInWizard.size(), 8);
    EXPECT_NE(guidInWizard, u"door0001"_s);
    ASSERT_EQ(list()->count(), 2);
    EXPECT_EQ(row(1)->record()->GUID, guidInWizard);
    EXPECT_EQ(row(1)->record()->json.value(u"CameraURL"_s), door->json.value(u"CameraURL"_s));
    EXPECT_TRUE(dialog->pendingStreamPlayers().contains(guidInWizard));
    dialog->accept();
    EXPECT_EQ(names(device->Cameras), QStringList({u"Door"_s, u"Door copy"_s}));
    EXPECT_EQ(device->Cameras[0]->GUID, u"door0001"_s);
}

TEST_F(CameraDevicesDialogTest, F1OpensTheCameraDevicesPageAndTheDialogIsPictured)
{
    selectDevice({networkCamera(u"Door"_s, u"door0001"_s), networkCamera(u"Lid"_s, u"lid00001"_s)});
    open();
    RecordingDocs docs(QJsonObject{{u"AddDevice"_s, u"https://docs.test/add-device"_s}});
    // Over the main window, whose own F1 opens its help.
    QTest::keyClick(list(), Qt::Key_F1);
    EXPECT_EQ(docs.opened, QStringList{u"https://docs.test/add-device"_s});
    selectRow(1);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog.get()));
    EXPECT_TRUE(saveScreenshot(*dialog, u"CameraDevicesDialog"_s));
}

// A network camera of the device streams from the fake camera: its panel in
// the dock is live, and the dialog edits it on the panel's own stream.
class CameraDevicesDialogLiveTest : public CameraDevicesDialogTest
{
protected:
    void SetUp() override
    {
        CameraDevicesDialogTest::SetUp();
        fake.setStream("/door", FakeMjpegCamera::Stream{});
    }
    std::shared_ptr<UserDeviceCamera> liveCamera()
    {
        auto camera = networkCamera(u"Door"_s, u"door0001"_s);
        camera->json.insert(u"CameraURL"_s, fake.url("/door"));
        return camera;
    }
    const QList<std::shared_ptr<DeviceCameraControls>>& panels() const { return cameraDock()->cameraPanels(); }
    FakeMjpegCamera fake;
};

TEST_F(CameraDevicesDialogLiveTest, AnEditOnALivePanelSurvivesOkAndACancelledOneLeavesTheCopy)
{
    selectDevice({liveCamera()});
    ASSERT_EQ(panels().size(), 1u);
    const std::shared_ptr<Vision::StreamPlayer> live = panels().first()->streamPlayer();
    ASSERT_TRUE(live);
    open();
    selectRow(0);
    const std::shared_ptr<UserDeviceCamera> copy = dialog->workingCameras().first();

    Vision::StreamPlayer* edited = nullptr;
    onNextModalDialog<NewCameraWizard>([&edited](NewCameraWizard& wizard) {
        edited = wizard.streamPlayer().get();
        wizard.findChild<QLineEdit*>(u"camNameEditText"_s)->setText(u"Scratch"_s);
        wizard.reject();
    });
    button("pbEdit")->click();
    EXPECT_EQ(edited, live.get()) << "the wizard runs on the panel's stream";
    EXPECT_EQ(dialog->workingCameras().first(), copy) << "a cancelled edit leaves the copy";
    EXPECT_EQ(row(0)->record(), copy);
    EXPECT_EQ(row(0)->record()->DisplayName, u"Door"_s);
    EXPECT_EQ(summary(), u"Camera: Door"_s);

    edited = nullptr;
    finishNextWizard(u"Front Door"_s, [&edited](NewCameraWizard& wizard) { edited = wizard.streamPlayer().get(); });
    emit list()->doubleClicked(list()->model()->index(0, 0));
    EXPECT_EQ(edited, live.get());
    EXPECT_EQ(live->cameraRecord()->DisplayName, u"Front Door"_s);
    ASSERT_EQ(dialog->workingCameras().size(), 1);
    // The dialog's copy follows the edit, still a record of its own.
    EXPECT_EQ(dialog->workingCameras().first()->DisplayName, u"Front Door"_s);
    EXPECT_NE(dialog->workingCameras().first(), live->cameraRecord());
    EXPECT_EQ(row(0)->text(), u"Front Door\nHTTP Camera"_s);
    EXPECT_EQ(summary(), u"Camera: Front Door"_s);
    dialog->accept();
    ASSERT_EQ(device->Cameras.size(), 1);
    EXPECT_EQ(device->Cameras.first()->DisplayName, u"Front Door"_s);
    EXPECT_EQ(device->Cameras.first()->GUID, u"door0001"_s);
}

TEST_F(CameraDevicesDialogLiveTest, ADuplicatedLiveCameraGetsAPanelAndStreamOfItsOwn)
{
    selectDevice({liveCamera()});
    ASSERT_EQ(panels().size(), 1u);
    open();
    selectRow(0);
    finishNextWizard(u"Door copy"_s);
    menuAction(u"Duplicate"_s)->trigger();
    ASSERT_EQ(dialog->workingCameras().size(), 2);
    const QString copyGuid = dialog->workingCameras()[1]->GUID;
    ASSERT_NE(copyGuid, u"door0001"_s);
    dialog->accept();
    dialog.reset();

    ASSERT_TRUE(waitUntil([this] { return panels().size() == 2; }, 10000));
    QStringList shown;
    for (const auto& panel : panels())
        shown.append(panel->streamPlayer()->cameraRecord()->GUID);
    EXPECT_EQ(shown, QStringList({u"door0001"_s, copyGuid}));
    EXPECT_NE(panels()[0]->streamPlayer(), panels()[1]->streamPlayer());
}

// The window's command: the dock's wizard flag is set again when the dialog
// closes, and a device that gets its first camera shows the dock.
TEST_F(CameraDevicesDialogTest, ManageCamerasShowsTheDockForTheFirstCamera)
{
    selectDevice({});
    QDockWidget* dock = cameraDock();
    ASSERT_NE(dock, nullptr);
    dock->hide();
    cameraDock()->setActivityFlag(MultiCameraWidget::Activity::NoWizardOpen, false);
    QAction* manage = form().actionCameraDevice_Management;
    window->commandStatesChanged();
    ASSERT_TRUE(manage->isEnabled());
    bool shown = false;
    onNextModalDialog<CameraDevicesDialog>([this, &shown](CameraDevicesDialog& opened) {
        shown = true;
        finishNextWizard(u"Door"_s);
        opened.findChild<QPushButton*>(u"pbAddNew"_s)->click();
        opened.accept();
    });
    manage->trigger();
    EXPECT_TRUE(shown);
    ASSERT_EQ(names(device->Cameras), QStringList{u"Door"_s});
    EXPECT_TRUE(dock->isVisible());
    EXPECT_TRUE(cameraDock()->activityFlag(MultiCameraWidget::Activity::NoWizardOpen));
}

} // namespace
