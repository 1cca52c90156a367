// What the user asks of a camera panel: the camera wizard from the preview,
// the menu and the indicators; Remove; Export.
#include "CameraPanelRig.h"

#include "NextModalDialog.h"
#include "app/camera/CameraMessageBoxes.h"

#include "camera/wizards/NewCameraWizard.h"
#include "widgets/FileDialog.h"

#include "widgets/AspectQLabel.h"

#include <QGroupBox>
#include <QLineEdit>
#include <QMenu>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// What the wizard was like while it was open.
struct WizardSeen {
    bool opened = false;
    bool editing = false;
    Vision::StreamPlayer* player = nullptr;
    float rate = 0;
    int page = -1;
};

class DeviceCameraControlsCommandsTest : public CameraPanelRig
{
protected:
    // Answers the next wizard: waits for the page (when given), notes what it
    // shows, lets change run, then closes it with the result.
    void onNextWizard(WizardSeen& seen, int result, int waitForPage = -1, std::function<void()> change = {})
    {
        onNextModalDialog<NewCameraWizard>([&seen, result, waitForPage, change](NewCameraWizard& wizard) {
            if (waitForPage >= 0)
                (void)QTest::qWaitFor([&] { return wizard.currentId() == waitForPage; }, waitMs);
            seen.opened = true;
            seen.editing = wizard.isEditing();
            seen.player = wizard.streamPlayer().get();
            seen.rate = wizard.streamPlayer()->previewFps();
            seen.page = wizard.currentId();
            if (change)
                change();
            wizard.done(result);
        });
    }
    // Opens the panel's menu as a right click does and picks the entry;
    // the entries shown go to shown.
    static void choose(DeviceCameraControls& panel, const QString& entry, QStringList* shown = nullptr)
    {
        auto* poll = new QTimer;
        QObject::connect(poll, &QTimer::timeout, [poll, entry, shown] {
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            if (!menu)
                return;
            poll->stop();
            poll->deleteLater();
            QAction* chosen = nullptr;
            for (QAction* action : menu->actions()) {
                if (shown && !action->text().isEmpty())
                    *shown << action->text();
                if (action->text() == entry)
                    chosen = action;
            }
            if (chosen)
                chosen->trigger();
            menu->close();
        });
        poll->start(20);
        emit panel.groupBox()->customContextMenuRequested(QPoint(10, 10));
    }
};

TEST_F(DeviceCameraControlsCommandsTest, ADoubleClickOpensTheWizardAtFullRateAndCancelRestoresTheRecord)
{
    DeviceCameraControls& panel = addPanel(usbCamera);
    ASSERT_TRUE(waitConnected(panel));
    panel.minimiseButton()->setChecked(false);
    const float previewRate = panel.streamPlayer()->previewFps();
    WizardSeen seen;
    onNextWizard(seen, QDialog::Rejected, -1, [&] { usbCamera->setDisplayName(QStringLiteral("Renamed meanwhile")); });
    QTest::mouseDClick(panel.previewLabel(), Qt::LeftButton);
    ASSERT_TRUE(seen.opened);
    EXPECT_TRUE(seen.editing);
    EXPECT_EQ(seen.player, panel.streamPlayer().get());
    EXPECT_FLOAT_EQ(seen.rate, 60.0f) << "full rate while the wizard is open";
    EXPECT_EQ(usbCamera->DisplayName, QStringLiteral("Overhead - Bench Cam")) << "Cancel restored the record";
    EXPECT_FLOAT_EQ(panel.streamPlayer()->previewFps(), previewRate) << "preview mode again";
    EXPECT_FALSE(panel.activityFlag(int(DeviceCameraControls::ActivityFlag::OwnWizard)));
    EXPECT_TRUE(panel.streamPlayer()->isActive());
}

TEST_F(DeviceCameraControlsCommandsTest, EditFromTheMenuKeepsAnAcceptedChangeAndAMinimisedPanelPausesAfterwards)
{
    DeviceCameraControls& panel = addPanel(usbCamera);
    ASSERT_TRUE(waitConnected(panel));
    WizardSeen seen;
    QPointer<NewCameraWizard> opened;
    onNextModalDialog<NewCameraWizard>([&](NewCameraWizard& wizard) {
        opened = &wizard;
        seen.opened = true;
        seen.editing = wizard.isEditing();
        wizard.findChild<QLineEdit*>(QStringLiteral("camNameEditText"))->setText(QStringLiteral("Renamed"));
        wizard.done(QDialog::Accepted);
    });
    CameraMessageBoxes boxes({QStringLiteral("Yes")}); // closing with the set-up unfinished
    QStringList entries;
    choose(panel, QStringLiteral("Edit"), &entries);
    ASSERT_TRUE(seen.opened) << boxes.shown.join('\n').toStdString();
    EXPECT_EQ(entries, (QStringList{"Edit", "Remove", "Export"}));
    EXPECT_TRUE(seen.editing);
    EXPECT_EQ(usbCamera->DisplayName, QStringLiteral("Renamed"));
    // The wizard ran the stream; the minimised panel lets it go after the grace time.
    EXPECT_TRUE(panel.streamPlayer()->isActive());
    EXPECT_TRUE(QTest::qWaitFor([&] { return !panel.streamPlayer()->isActive(); }, graceMs * 10));
}

TEST_F(DeviceCameraControlsCommandsTest, TheCalibrationAndAlignmentIndicatorsOpenTheirWizardPages)
{
    calibrateUsbCamera(); // the alignment needs a calibrated lens
    DeviceCameraControls& panel = addPanel(usbCamera);
    ASSERT_TRUE(waitConnected(panel));
    EXPECT_FALSE(panel.calibrationIndicator()->isChecked());
    EXPECT_EQ(panel.calibrationIndicator()->toolTip(), "Calibrated");
    CameraMessageBoxes boxes; // any notice on the way is answered
    const struct {
        QToolButton* indicator;
        int page;
    } cases[] = {{panel.calibrationIndicator(), NewCameraWizard::CalibrateWithWizardPage},
                 {panel.alignmentIndicator(), NewCameraWizard::AlignWithWizardPage}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.page);
        WizardSeen seen;
        onNextWizard(seen, QDialog::Rejected, c.page);
        c.indicator->click();
        ASSERT_TRUE(seen.opened) << boxes.shown.join('\n').toStdString();
        EXPECT_EQ(seen.page, c.page) << boxes.shown.join('\n').toStdString();
    }
}

TEST_F(DeviceCameraControlsCommandsTest, AnUnavailableNetworkCameraIsAskedForAgainBeforeTheWizardOpens)
{
    FakeMjpegCamera::Snapshot missing;
    missing.status = 404;
    mjpeg.setSnapshot("/gone", missing);
    netCamera->json.insert(QStringLiteral("CameraURL"), mjpeg.url("/gone"));
    DeviceCameraControls& panel = addPanel(netCamera);
    ASSERT_TRUE(QTest::qWaitFor([&] { return mjpeg.requestCount("/gone") > 0; }, waitMs));
    ASSERT_TRUE(QTest::qWaitFor([&] { return panel.connectionIndicator()->isChecked(); }, waitMs));
    // Once its retries went unanswered for a while the player says so; either way it is not
    // connected.
    EXPECT_THAT(panel.connectionIndicator()->toolTip().toStdString(),
                testing::AnyOf("Not Connected", "Camera not answering, retrying"));
    QTest::qWait(300);
    const int asked = mjpeg.requestCount("/gone");
    int askedWhileOpen = 0;
    WizardSeen seen;
    onNextWizard(seen, QDialog::Rejected, -1, [&] {
        (void)QTest::qWaitFor([&] { return mjpeg.requestCount("/gone") > asked; }, waitMs);
        askedWhileOpen = mjpeg.requestCount("/gone");
    });
    panel.connectionIndicator()->click();
    ASSERT_TRUE(seen.opened);
    EXPECT_GT(askedWhileOpen, asked) << "a new connection attempt";
}

TEST_F(DeviceCameraControlsCommandsTest, RemoveAsksAndYesTakesTheCameraOffTheDevice)
{
    DeviceCameraControls& panel = addPanel(usbCamera);
    QSignalSpy removal(&panel, &DeviceCameraControls::removeRequested);
    {
        CameraMessageBoxes boxes({QStringLiteral("No")});
        choose(panel, QStringLiteral("Remove"));
        EXPECT_EQ(boxes.shown, QStringList{"Remove Camera | Are you sure you want to remove this camera?"});
    }
    EXPECT_EQ(device.Cameras.size(), 2);
    EXPECT_TRUE(removal.isEmpty());
    {
        CameraMessageBoxes boxes({QStringLiteral("Yes")});
        choose(panel, QStringLiteral("Remove"));
        EXPECT_EQ(boxes.shown.size(), 1);
    }
    EXPECT_EQ(device.Cameras, QList<std::shared_ptr<UserDeviceCamera>>{netCamera});
    ASSERT_EQ(removal.size(), 1);
    EXPECT_EQ(removal.first().at(0).value<DeviceCameraControls*>(), &panel);
}

TEST_F(DeviceCameraControlsCommandsTest, ExportWritesACameraFileThatJqReads)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString path = folder.filePath(QStringLiteral("bench.qvcm"));
    setFileDialogRunner([&](const FileDialogRequest&) -> std::optional<FileDialogAnswer> {
        return FileDialogAnswer{{path}, 0};
    });
    netCamera->json.insert(QStringLiteral("CameraURL"), QStringLiteral("http://admin:secret@127.0.0.1:9/cam"));
    DeviceCameraControls& panel = addPanel(netCamera);
    CameraMessageBoxes boxes;
    choose(panel, QStringLiteral("Export"));
    setFileDialogRunner({});
    QProcess jq;
    jq.start(QStringLiteral("jq"), {QStringLiteral("-r"), QStringLiteral(".DisplayName, .CameraURL"), path});
    ASSERT_TRUE(jq.waitForFinished(10000));
    EXPECT_EQ(jq.exitCode(), 0) << jq.readAllStandardError().toStdString();
    const QString out = QString::fromUtf8(jq.readAllStandardOutput());
    EXPECT_TRUE(out.startsWith(QStringLiteral("Overhead - Network Camera\n"))) << out.toStdString();
    EXPECT_FALSE(out.contains(QStringLiteral("secret"))) << "no login in an exported file";
}

} // namespace
