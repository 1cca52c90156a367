// The camera panel's activity: when its stream runs and when it is paused.
#include "CameraPanelRig.h"

#include "Screenshots.h"

#include "widgets/QExpandingFrame.h"

#include <QToolButton>

#include <gtest/gtest.h>

namespace {

using Flag = DeviceCameraControls::ActivityFlag;

class DeviceCameraControlsTest : public CameraPanelRig
{
};

TEST_F(DeviceCameraControlsTest, PanelsStartMinimisedAndPauseAStreamThatConnectsUnseen)
{
    DeviceCameraControls& usbPanel = addPanel(usbCamera);
    DeviceCameraControls& netPanel = addPanel(netCamera);
    for (DeviceCameraControls* panel : {&usbPanel, &netPanel}) {
        SCOPED_TRACE(panel->cameraGuid().toStdString());
        EXPECT_TRUE(panel->minimiseButton()->isChecked());
        EXPECT_EQ(panel->minimiseButton()->arrowType(), Qt::RightArrow);
        EXPECT_FALSE(panel->previewContainer()->isVisible());
        EXPECT_FALSE(panel->advancedExpander()->isVisible());
        EXPECT_FALSE(panel->settingsExpander()->isVisible());
        EXPECT_TRUE(panel->activityFlag(int(Flag::Minimised)));
        EXPECT_FALSE(panel->isVisible());
    }
    // In the device's order.
    auto* layout = column->layout();
    EXPECT_EQ(layout->itemAt(0)->widget(), usbPanel.groupBox());
    EXPECT_EQ(layout->itemAt(1)->widget(), netPanel.groupBox());

    for (DeviceCameraControls* panel : {&usbPanel, &netPanel}) {
        SCOPED_TRACE(panel->cameraGuid().toStdString());
        ASSERT_TRUE(waitConnected(*panel));
        LiveFrames live(*panel->streamPlayer());
        QTest::qWait(400);
        EXPECT_EQ(live.count, 0) << "paused as it connected";
        EXPECT_FALSE(panel->streamPlayer()->isActive());
    }
}

TEST_F(DeviceCameraControlsTest, ExpandingResumesAtOnceAndMinimisingPausesAfterTheGraceTime)
{
    DeviceCameraControls& panel = addPanel(usbCamera);
    ASSERT_TRUE(waitConnected(panel));
    Vision::StreamPlayer& player = *panel.streamPlayer();

    panel.minimiseButton()->setChecked(false);
    EXPECT_TRUE(panel.isVisible());
    EXPECT_TRUE(player.isActive()) << "resumed at once";
    EXPECT_EQ(panel.minimiseButton()->arrowType(), Qt::DownArrow);
    EXPECT_TRUE(panel.previewContainer()->isVisible());
    EXPECT_TRUE(panel.advancedExpander()->isVisible());
    {
        LiveFrames live(player);
        EXPECT_TRUE(QTest::qWaitFor([&] { return live.count >= 3; }, waitMs));
    }

    panel.minimiseButton()->setChecked(true);
    EXPECT_TRUE(player.isActive()) << "still running within the grace time";
    QTest::qWait(graceMs / 3);
    panel.minimiseButton()->setChecked(false); // back within the grace time
    QTest::qWait(graceMs * 2);
    EXPECT_TRUE(player.isActive()) << "the pause was called off";

    panel.minimiseButton()->setChecked(true);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !player.isActive(); }, graceMs * 10));
}

TEST_F(DeviceCameraControlsTest, HidingTheDockPausesBothAfterTheGraceTimeAndAnOverlayScanKeepsOneRunning)
{
    DeviceCameraControls& usbPanel = addPanel(usbCamera);
    DeviceCameraControls& netPanel = addPanel(netCamera);
    ASSERT_TRUE(waitConnected(usbPanel));
    ASSERT_TRUE(waitConnected(netPanel));
    usbPanel.minimiseButton()->setChecked(false);
    netPanel.minimiseButton()->setChecked(false);
    ASSERT_TRUE(usbPanel.streamPlayer()->isActive());
    ASSERT_TRUE(netPanel.streamPlayer()->isActive());
    {
        LiveFrames usbFrames(*usbPanel.streamPlayer());
        LiveFrames netFrames(*netPanel.streamPlayer());
        ASSERT_TRUE(QTest::qWaitFor([&] { return usbFrames.count >= 3 && netFrames.count >= 3; }, waitMs));
        QTest::qWait(200); // the last renders are shown
    }
    EXPECT_TRUE(saveScreenshot(*column, QStringLiteral("CameraPanelsExpanded")));

    for (DeviceCameraControls* panel : {&usbPanel, &netPanel})
        panel->setActivityFlag(int(Flag::DockVisible), false);
    EXPECT_TRUE(usbPanel.streamPlayer()->isActive());
    EXPECT_TRUE(netPanel.streamPlayer()->isActive());
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return !usbPanel.streamPlayer()->isActive() && !netPanel.streamPlayer()->isActive(); }, graceMs * 10));

    // An overlay scan needs the hidden, minimised panel's stream.
    usbPanel.minimiseButton()->setChecked(true);
    usbPanel.setActivityFlag(int(Flag::OverlayScan), true);
    EXPECT_TRUE(usbPanel.isVisible());
    EXPECT_TRUE(usbPanel.streamPlayer()->isActive());
    QTest::qWait(graceMs * 2);
    EXPECT_TRUE(usbPanel.streamPlayer()->isActive());
    EXPECT_FALSE(netPanel.streamPlayer()->isActive());
    usbPanel.setActivityFlag(int(Flag::OverlayScan), false);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !usbPanel.streamPlayer()->isActive(); }, graceMs * 10));
}

TEST_F(DeviceCameraControlsTest, AnOpenAddCameraWizardOrAShutdownStopsTheActivity)
{
    DeviceCameraControls& panel = addPanel(usbCamera);
    ASSERT_TRUE(waitConnected(panel));
    panel.minimiseButton()->setChecked(false);
    ASSERT_TRUE(panel.isVisible());
    panel.setActivityFlag(int(Flag::NoAddWizard), false);
    EXPECT_FALSE(panel.isVisible());
    EXPECT_TRUE(QTest::qWaitFor([&] { return !panel.streamPlayer()->isActive(); }, graceMs * 10));
    panel.setActivityFlag(int(Flag::NoAddWizard), true);
    EXPECT_TRUE(panel.streamPlayer()->isActive());

    panel.Shutdown();
    EXPECT_FALSE(panel.activityFlag(int(Flag::Started)));
    EXPECT_FALSE(panel.isVisible());
    EXPECT_EQ(panel.streamPlayer()->state(), Vision::ConnectionState::Disconnected);
    // The stream is gone with the shutdown.
    EXPECT_FALSE(panel.streamPlayer()->isStreamRunning());
}

} // namespace
