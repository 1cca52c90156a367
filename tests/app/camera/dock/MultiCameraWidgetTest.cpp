// The cameras dock in the main window: its panels, when their streams run,
// and the window's events, device switch, language and shutdown.
#include "CamerasDockFixture.h"

#include "app/camera/CameraMessageBoxes.h"

#include "camera/wizards/NewCameraWizard.h"

#include "base/LaserEvent.h"

#include "Screenshots.h"

#include "widgets/AspectQLabel.h"

#include <QLabel>
#include <QPushButton>
#include <QTranslator>

#include <gtest/gtest.h>

namespace {

using CamerasDock = CamerasDockFixture;

QStringList panelNames(const MultiCameraWidget& dock)
{
    QStringList names;
    for (const auto& panel : dock.cameraPanels())
        names.append(panel->cameraRecord() ? panel->cameraRecord()->DisplayName : QString());
    return names;
}

TEST_F(CamerasDock, PanelsComeInTheDevicesOrderMinimisedAndAConnectingStreamPausesAtOnce)
{
    ASSERT_EQ(dock().cameraPanels().size(), 2);
    EXPECT_EQ(panelNames(dock()), (QStringList{"Top Camera", "Bed Camera"}));
    EXPECT_EQ(dock().currentDevice(), device);
    for (int i = 0; i < 2; ++i) {
        ASSERT_NE(panel(i)->minimiseButton(), nullptr);
        EXPECT_TRUE(panel(i)->minimiseButton()->isChecked()) << i;
        EXPECT_EQ(panel(i)->streamPlayer()->cameraRecord().get(), device->Cameras[i].get()) << i;
    }
    // Each stream connects, is seen by nobody, and delivers no live picture.
    for (int i = 0; i < 2; ++i) {
        ASSERT_TRUE(waitConnected(i)) << i;
        EXPECT_FALSE(player(i).isActive()) << i;
        EXPECT_FALSE(streaming(i)) << i;
    }
}

TEST_F(CamerasDock, AnExpandedPanelStreamsAndPausesOnlyAfterTheGraceTime)
{
    showDock();
    for (int i = 0; i < 2; ++i) {
        panel(i)->pauseGraceMs = shortGraceMs * 3;
        ASSERT_TRUE(waitConnected(i)) << i;
    }
    setExpanded(0, true);
    EXPECT_TRUE(player(0).isActive()) << "resumed at once";
    EXPECT_TRUE(streaming(0));
    EXPECT_FALSE(player(1).isActive()) << "the other panel stays minimised";

    // Minimised and expanded again within the grace time: it never paused.
    setExpanded(0, false);
    QTest::qWait(shortGraceMs);
    EXPECT_TRUE(player(0).isActive());
    setExpanded(0, true);
    QTest::qWait(shortGraceMs * 4);
    EXPECT_TRUE(player(0).isActive());

    // Minimised for longer than the grace time: paused.
    setExpanded(0, false);
    EXPECT_TRUE(player(0).isActive()) << "runs on during the grace time";
    EXPECT_TRUE(QTest::qWaitFor([&] { return !player(0).isActive(); }, waitMs));
    EXPECT_FALSE(streaming(0));

    // Both expanded, then the dock hidden: both pause after the grace time.
    setExpanded(0, true);
    setExpanded(1, true);
    ASSERT_TRUE(player(0).isActive());
    ASSERT_TRUE(player(1).isActive());
    dock().hide();
    EXPECT_FALSE(dock().activityFlag(MultiCameraWidget::Activity::DockVisible));
    EXPECT_TRUE(player(0).isActive() && player(1).isActive()) << "the grace time first";
    EXPECT_TRUE(QTest::qWaitFor([&] { return !player(0).isActive() && !player(1).isActive(); }, waitMs));
}

TEST_F(CamerasDock, AnOverlayScanKeepsAMinimisedPanelStreaming)
{
    showDock();
    ASSERT_TRUE(waitConnected(0));
    ASSERT_FALSE(player(0).isActive());
    panel(0)->setActivityFlag(int(DeviceCameraControls::ActivityFlag::OverlayScan), true);
    EXPECT_TRUE(player(0).isActive());
    EXPECT_TRUE(streaming(0));
    EXPECT_FALSE(player(1).isActive()) << "the scan is on one panel only";
}

TEST_F(CamerasDock, TheAddCameraWizardClearsEveryPanelsFlagFourUntilItCloses)
{
    ASSERT_TRUE(dock().activityFlag(MultiCameraWidget::Activity::NoWizardOpen));
    QList<bool> flagsWhileOpen;
    QWidget* wizardParent = nullptr;
    const bool seen = whileModal<NewCameraWizard>(
        [&] { QMetaObject::invokeMethod(dock().findChild<QPushButton*>("pbAddCamera"), "click"); },
        [&](NewCameraWizard& wizard) {
            wizardParent = wizard.parentWidget();
            for (int i = 0; i < 2; ++i)
                flagsWhileOpen.append(panel(i)->activityFlag(4));
            flagsWhileOpen.append(dock().activityFlag(4));
            wizard.reject();
            // Cancelled, but not yet closed: still clear.
            flagsWhileOpen.append(panel(0)->activityFlag(4));
        });
    ASSERT_TRUE(seen);
    EXPECT_EQ(wizardParent, &dock()) << "the dock is the wizard's parent";
    EXPECT_EQ(flagsWhileOpen, (QList<bool>{false, false, false, false}));
    for (int i = 0; i < 2; ++i)
        EXPECT_TRUE(panel(i)->activityFlag(4)) << i;
    EXPECT_TRUE(dock().activityFlag(4));
    EXPECT_EQ(dock().cameraPanels().size(), 2) << "a cancelled wizard adds nothing";
}

TEST_F(CamerasDock, ScreenshotOfBothPanelsExpanded)
{
    showDock();
    dock().setFloating(true);
    dock().resize(420, 900);
    for (int i = 0; i < 2; ++i) {
        ASSERT_TRUE(waitConnected(i)) << i;
        setExpanded(i, true);
    }
    for (int i = 0; i < 2; ++i)
        ASSERT_TRUE(streaming(i, 1000)) << i;
    QTest::qWait(300);
    EXPECT_TRUE(saveScreenshot(dock(), QStringLiteral("cameras-dock")));
}

// On a 1280 x 720 screen, the dock in its place beside the layer list: an
// opened camera's live picture shows whole, without scrolling, and takes most
// of the dock's height (the dock's other controls fold away).
TEST_F(CamerasDock, TheLivePictureGetsTheRoomOfTheDockAt1280x720)
{
    window->showNormal();
    window->resize(1280, 720);
    showDock();
    ASSERT_TRUE(waitConnected(1));
    setExpanded(1, true);
    ASSERT_TRUE(streaming(1, 1000));
    QTest::qWait(300);
    QWidget* picture = panel(1)->previewLabel();
    ASSERT_NE(picture, nullptr);
    const QRect shown = picture->visibleRegion().boundingRect();
    const int dockHeight = dock().height();
    EXPECT_EQ(shown.height(), picture->height()) << "the picture is cut by the scroll area: " << shown.height()
                                                 << " of " << picture->height() << " px shown";
    EXPECT_GE(picture->height() * 2, dockHeight) << picture->height() << " px of a " << dockHeight << " px dock";
    const double aspect = 240.0 / 320.0; // the fake camera's pictures
    EXPECT_NEAR(picture->height(), picture->width() * aspect, 2.0) << "the picture keeps its aspect";
    EXPECT_TRUE(saveScreenshot(*window, QStringLiteral("cameras-dock-1280x720")));

    // A tall dock, taller than its panels: the picture takes the panel's width
    // again, and no more height than its aspect gives.
    dock().setFloating(true);
    dock().resize(420, 1400);
    QTest::qWait(300);
    EXPECT_GE(picture->width(), panel(1)->groupBox()->width() - 40);
    EXPECT_NEAR(picture->height(), picture->width() * aspect, 2.0);
}

// Capture Camera Image with the only included camera's stream lost says so,
// rather than that no camera is calibrated and aligned.
TEST_F(CamerasDock, UpdatingTheOverlayWhileTheStreamIsLostSaysItCannotCapture)
{
    http->json.insert(QStringLiteral("OverlayInclude"), true);
    showDock();
    ASSERT_TRUE(waitConnected(1));
    setExpanded(1, true);
    ASSERT_TRUE(streaming(1, 1000));
    network.hangUp();
    ASSERT_TRUE(QTest::qWaitFor([&] { return player(1).isStreamLost(); }, waitMs));
    CameraMessageBoxes boxes;
    dock().UpdateOverlay();
    ASSERT_EQ(boxes.shown.size(), 1);
    EXPECT_TRUE(boxes.shown.first().startsWith(QStringLiteral("Cannot Capture | ")));
    EXPECT_TRUE(boxes.shown.first().contains(QStringLiteral("The stream of Bed Camera is lost")))
        << boxes.shown.first().toStdString();
}

// ---- The window's side ----------------------------------------------------------------

TEST_F(CamerasDock, CameraEventsReachTheDock)
{
    const QPointer<DeviceCameraControls> first = panel(0);
    const QPointer<DeviceCameraControls> second = panel(1);
    // 1040 with a record a panel shows: that panel refreshes itself.
    usb->setDisplayName(QStringLiteral("Front Camera"));
    sendLaserEventArg(LE_CameraPrefsChanged, usb.get());
    ASSERT_TRUE(first && second) << "no rebuild";
    EXPECT_EQ(first->titleLabel()->toolTip(), QStringLiteral("Front Camera"));

    // 1041: the panel of that record starts over on the same panel.
    ASSERT_TRUE(waitConnected(0));
    const int opened = backend->counts().opened;
    sendLaserEventArg(LE_CameraControlsUpdate, usb.get());
    ASSERT_TRUE(first);
    EXPECT_TRUE(QTest::qWaitFor([&] { return backend->counts().opened > opened; }, waitMs)) << "the stream reopened";

    // 1035: every panel is rebuilt from the device.
    sendLaserEvent(LE_CameraControlsRefresh);
    EXPECT_FALSE(first);
    EXPECT_FALSE(second);
    EXPECT_EQ(panelNames(dock()), (QStringList{"Front Camera", "Bed Camera"}));
}

TEST_F(CamerasDock, TheDeviceSwitchShowsTheNextDevicesCamerasAndNoDeviceNone)
{
    UserDevice* other = addMachine(QStringLiteral("Garage"));
    addCamera(*other, CameraUsb, QStringLiteral("Garage Camera"), QStringLiteral("garage01"));
    selectMachine(other);
    EXPECT_EQ(dock().currentDevice(), other);
    EXPECT_EQ(panelNames(dock()), QStringList{"Garage Camera"});
    // The previous device's panels leave the dock (their widgets go on the next turn).
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return dock().findChildren<QGroupBox*>(QStringLiteral("cameraGroupBox")).size() == 1; }, waitMs));

    selectMachine(nullptr);
    EXPECT_EQ(dock().currentDevice(), nullptr) << "keeps no record of a selection that went";
    EXPECT_TRUE(dock().cameraPanels().isEmpty());
}

// A translation of the dock's texts only.
class DockTexts : public QTranslator
{
public:
    bool isEmpty() const override { return false; }
    QString translate(const char* context, const char* source, const char* disambiguation, int n) const override
    {
        Q_UNUSED(disambiguation)
        Q_UNUSED(n)
        if (QByteArrayView(context) == "MultiCameraWidget" && QByteArrayView(source) == "  Add Camera")
            return QStringLiteral("  Kamera hinzufügen");
        return QString();
    }
};

TEST_F(CamerasDock, ALanguageChangeRetranslatesTheDock)
{
    auto* add = dock().findChild<QPushButton*>(QStringLiteral("pbAddCamera"));
    ASSERT_NE(add, nullptr);
    EXPECT_EQ(add->text(), QStringLiteral("  Add Camera"));
    DockTexts texts;
    QCoreApplication::installTranslator(&texts);
    QCoreApplication::processEvents();
    EXPECT_EQ(add->text(), QStringLiteral("  Kamera hinzufügen"));
    QCoreApplication::removeTranslator(&texts);
    QCoreApplication::processEvents();
    EXPECT_EQ(add->text(), QStringLiteral("  Add Camera"));
    EXPECT_EQ(dock().windowTitle(), QStringLiteral("Cameras"));
}

TEST_F(CamerasDock, ClosingTheWindowStopsEveryStreamBeforeTheServiceGoes)
{
    showDock();
    ASSERT_TRUE(waitConnected(0));
    setExpanded(0, true);
    ASSERT_TRUE(streaming(0));
    window.reset();
    const FakeCaptureBackend::Counts counts = backend->counts();
    EXPECT_GE(counts.opened, 1);
    EXPECT_EQ(counts.stopped, counts.opened);
    EXPECT_EQ(counts.freed, counts.made) << "every frame holder was given back";
    EXPECT_EQ(counts.freedTwice, 0);
    EXPECT_EQ(counts.freedAfterUnmap, 0);
}

} // namespace
