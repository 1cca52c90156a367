// What a camera panel shows: preview rates, overlay toggle, title, status
// indicators, stream dot and the preview's pacing, as one table of cases.
#include "CameraPanelRig.h"

#include "camera/dock/CameraPreviewQueue.h"
#include "widgets/QExpandingFrame.h"

#include "widgets/AspectQLabel.h"

#include <QComboBox>
#include <QFontMetrics>
#include <QLabel>
#include <QMap>

#include "service/StreamAppearance.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

using Flag = DeviceCameraControls::ActivityFlag;

VisionFrame solidFrame(QColor colour)
{
    QImage image(64, 48, QImage::Format_RGB32);
    image.fill(colour);
    return VisionFrame(std::make_shared<VisionFrameData>(image));
}

VisionFrame statusFrame(const QString& text)
{
    QImage image(64, 48, QImage::Format_RGB32);
    image.fill(Qt::black);
    auto data = std::make_shared<VisionFrameData>(image);
    data->placeholder = true;
    data->text = text;
    return VisionFrame(data);
}

QColor shownCentre(const DeviceCameraControls& panel)
{
    const QPixmap shown = panel.previewLabel()->pixmap();
    return shown.isNull() ? QColor() : shown.toImage().pixelColor(shown.width() / 2, shown.height() / 2);
}

class DeviceCameraControlsDetailsTest : public CameraPanelRig
{
protected:
    QStringList rateEntries(const DeviceCameraControls& panel) const
    {
        QStringList entries;
        for (int i = 0; i < panel.previewRateBox()->count(); ++i)
            entries << panel.previewRateBox()->itemText(i);
        return entries;
    }
    QString chosenRate(const DeviceCameraControls& panel) const { return panel.previewRateBox()->currentText(); }

    // A panel whose preview shows while its stream stays paused (the dock is
    // hidden), so that only the frames a case sends reach the preview.
    DeviceCameraControls& quietPreview()
    {
        DeviceCameraControls& panel = addPanel(usbCamera, false);
        EXPECT_TRUE(waitConnected(panel));
        panel.minimiseButton()->setChecked(false);
        EXPECT_FALSE(panel.streamPlayer()->isActive());
        QTest::qWait(200); // frames under way at the pause have arrived
        return panel;
    }
    bool waitRendered(const DeviceCameraControls& panel) const
    {
        return QTest::qWaitFor([&] { return !panel.previewPacing().isBusy(); }, waitMs);
    }

public:
    void previewRates()
    {
        const struct {
            std::optional<float> stored;
            QString afterBuilding;
            QString onceConnected;
        } cases[] = {{12.7f, "12 fps", "12 fps"}, {std::nullopt, "1 fps", "4 fps"}, {45.0f, "30 fps", "30 fps"}};
        for (const auto& c : cases) {
            SCOPED_TRACE(c.afterBuilding.toStdString());
            usbCamera->setPreviewFPS(c.stored);
            DeviceCameraControls& panel = addPanel(usbCamera);
            EXPECT_EQ(panel.previewRateBox()->count(), 30);
            EXPECT_EQ(chosenRate(panel), c.afterBuilding);
            ASSERT_TRUE(waitConnected(panel));
            EXPECT_EQ(chosenRate(panel), c.onceConnected);
            EXPECT_EQ(panel.resolutionLabel()->text(), "@ 1280x960");
            EXPECT_EQ(rateEntries(panel).size(), 30) << "the camera's mode runs at 30 fps";
            EXPECT_EQ(usbCamera->PreviewFPS, c.stored) << "showing a rate stores none";
            panel.Shutdown();
        }
        // Choosing a rate stores it in the record.
        DeviceCameraControls& panel = addPanel(usbCamera);
        panel.previewRateBox()->setCurrentIndex(6);
        EXPECT_EQ(usbCamera->PreviewFPS, std::optional<float>(7.0f));
        EXPECT_FLOAT_EQ(panel.streamPlayer()->previewFps(), 7.0f);
    }

    void fastestModeLimitsTheRates()
    {
        FakeCaptureBackend::Camera slow;
        slow.id = QStringLiteral("usb-slow");
        slow.name = QStringLiteral("Slow Cam");
        slow.formats = {{QStringLiteral("NV12"), {{QSize(320, 240), {{10, 59}, {1, 3}}}, {QSize(160, 120), {{1, 25}}}}}};
        usb.backend->plug(slow);
        auto record = std::make_shared<UserDeviceCamera>();
        record->setCameraType(CameraUsb);
        record->setDisplayName(QStringLiteral("Slow"));
        record->setLastCamera(slow.id, slow.name);
        record->setCaptureResolution(QSize(320, 240));
        ASSERT_TRUE(QTest::qWaitFor([&] { return usb.device(slow.id) != nullptr; }, waitMs));
        DeviceCameraControls& panel = addPanel(record);
        ASSERT_TRUE(waitConnected(panel));
        ASSERT_TRUE(QTest::qWaitFor([&] { return rateEntries(panel).size() < 30; }, waitMs));
        EXPECT_EQ(rateEntries(panel), (QStringList{"1 fps", "2 fps", "3 fps", "4 fps", "5 fps"}));
        EXPECT_EQ(chosenRate(panel), "4 fps");
        EXPECT_EQ(panel.resolutionLabel()->text(), "@ 320x240");
    }

    void overlayToggle()
    {
        ASSERT_FALSE(usbCamera->json.contains("OverlayInclude"));
        DeviceCameraControls& panel = addPanel(usbCamera);
        QToolButton* toggle = panel.overlayIncludeButton();
        EXPECT_TRUE(toggle->isChecked());
        EXPECT_EQ(toggle->toolTip(), "Excluded from global overlay");
        EXPECT_FALSE(usbCamera->json.contains("OverlayInclude")) << "showing writes nothing";
        QSignalSpy overlayButtons(&panel, &DeviceCameraControls::overlayButtonsChanged);
        toggle->click();
        EXPECT_EQ(usbCamera->json.value("OverlayInclude"), QJsonValue(true));
        EXPECT_EQ(toggle->toolTip(), "Included in global overlay");
        EXPECT_FALSE(overlayButtons.isEmpty());
        toggle->click();
        EXPECT_EQ(usbCamera->json.value("OverlayInclude"), QJsonValue(false));
        // Built for a record that includes the camera, the toggle starts clear.
        DeviceCameraControls& included = addPanel(netCamera);
        netCamera->json.insert("OverlayInclude", true);
        included.destroyPanelWidgets();
        QList<QWidget*> boxes, previews;
        included.buildPanel(column.get(), 2, {}, boxes, previews);
        EXPECT_FALSE(included.overlayIncludeButton()->isChecked());
        // Connected, not calibrated: a raw still only; no overlay without an alignment.
        ASSERT_TRUE(waitConnected(panel));
        EXPECT_FALSE(panel.overlayRefreshButton()->isEnabled());
        EXPECT_FALSE(panel.captureCalibratedButton()->isEnabled());
        EXPECT_TRUE(panel.captureRawButton()->isEnabled());
        EXPECT_EQ(panel.overlayRefreshButton()->toolTip(), "Camera is not aligned");
    }

    void titleIsElided()
    {
        usbCamera->setDisplayName(QStringLiteral("Overhead - A Camera With A Name Far Too Long For Its Label"));
        DeviceCameraControls& panel = addPanel(usbCamera);
        QLabel* title = panel.titleLabel();
        title->setMinimumWidth(108);
        title->setMaximumWidth(108);
        ASSERT_TRUE(QTest::qWaitFor([&] { return title->width() == 108; }, waitMs));
        // The title's style sheet draws it bold.
        QFont shownFont = title->font();
        shownFont.setWeight(QFont::Bold);
        EXPECT_EQ(title->text(), QFontMetrics(shownFont).elidedText(usbCamera->DisplayName, Qt::ElideRight, 100));
        EXPECT_NE(title->text(), usbCamera->DisplayName);
        EXPECT_EQ(title->toolTip(), usbCamera->DisplayName);
        // A click on the title expands and minimises the panel.
        QTest::mouseClick(title, Qt::LeftButton);
        EXPECT_FALSE(panel.minimiseButton()->isChecked());
        QTest::mouseClick(title, Qt::LeftButton);
        EXPECT_TRUE(panel.minimiseButton()->isChecked());
    }

    void indicators()
    {
        DeviceCameraControls& panel = addPanel(usbCamera);
        ASSERT_TRUE(waitConnected(panel));
        EXPECT_FALSE(panel.connectionIndicator()->isChecked());
        EXPECT_EQ(panel.connectionIndicator()->toolTip(), "Connected");
        EXPECT_TRUE(panel.calibrationIndicator()->isChecked()) << "red: not calibrated";
        EXPECT_EQ(panel.calibrationIndicator()->toolTip(), "Not Calibrated");
        EXPECT_TRUE(panel.alignmentIndicator()->isChecked());
        EXPECT_EQ(panel.alignmentIndicator()->toolTip(), "Not Aligned");
        EXPECT_EQ(panel.previewLabel()->toolTip(), "Resolution: 1280x960\nNot Calibrated\nNot Aligned");
        usb.backend->unplug(QStringLiteral("usb-top"));
        EXPECT_TRUE(QTest::qWaitFor([&] { return panel.connectionIndicator()->isChecked(); }, waitMs));
        EXPECT_EQ(panel.connectionIndicator()->toolTip(), "Not Connected");
        usb.backend->plug(FakeCaptureBackend::camera(QStringLiteral("usb-top"), QStringLiteral("Bench Cam"),
                                                     QStringLiteral("NV12"), QSize(1280, 960), 30));
        EXPECT_TRUE(QTest::qWaitFor([&] { return !panel.connectionIndicator()->isChecked(); }, waitMs))
            << "the panel follows the camera back";
    }

    void streamDot()
    {
        DeviceCameraControls& panel = addPanel(usbCamera);
        ASSERT_TRUE(waitConnected(panel));
        panel.minimiseButton()->setChecked(false);
        QLabel* dot = panel.streamDot();
        ASSERT_TRUE(QTest::qWaitFor([&] { return dot->isVisible(); }, waitMs));
        EXPECT_TRUE(dot->styleSheet().contains("background-color: #3c3;")) << dot->styleSheet().toStdString();
        EXPECT_EQ(dot->toolTip(), "Streaming");
        panel.setUpdating(true);
        EXPECT_TRUE(dot->styleSheet().contains("#d44"));
        EXPECT_EQ(dot->toolTip(), QStringLiteral("Updating overlay\u2026"));
        panel.setUpdating(false);
        // A stream an overlay capture keeps running counts as not streaming.
        panel.setTemporarilyActive(true);
        EXPECT_FALSE(dot->isVisible());
        EXPECT_EQ(dot->toolTip(), "Not streaming");
        panel.setTemporarilyActive(false);
        EXPECT_TRUE(dot->isVisible());
        panel.streamPlayer()->requestDisconnect();
        ASSERT_TRUE(QTest::qWaitFor([&] { return !connected(panel); }, waitMs));
        EXPECT_TRUE(QTest::qWaitFor([&] { return !dot->isVisible(); }, waitMs));
        EXPECT_EQ(dot->toolTip(), "Not streaming");
    }

    void newestFrameWaits()
    {
        DeviceCameraControls& panel = quietPreview();
        Vision::StreamPlayer& player = *panel.streamPlayer();
        const VisionFrame red = solidFrame(Qt::red);
        const VisionFrame green = solidFrame(Qt::green);
        const VisionFrame blue = solidFrame(Qt::blue);
        emit player.visionFrameReady(red);
        ASSERT_TRUE(panel.previewPacing().isBusy());
        emit player.visionFrameReady(green);
        emit player.visionFrameReady(blue);
        EXPECT_EQ(panel.previewPacing().pendingFrame(), blue) << "the newest frame waits, the one before is dropped";
        // The render in flight ends, the waiting frame follows at once.
        ASSERT_TRUE(QTest::qWaitFor([&] { return !panel.previewPacing().hasPending(); }, waitMs));
        EXPECT_TRUE(panel.previewPacing().isBusy());
        ASSERT_TRUE(waitRendered(panel));
        EXPECT_EQ(shownCentre(panel), QColor(Qt::blue));
    }

    // Fast and Smooth render a grid of lines one pixel wide differently:
    // the fast scaling samples pixels, the smooth one keeps every line.
    void previewQuality()
    {
        DeviceCameraControls& panel = quietPreview();
        Vision::StreamPlayer& player = *panel.streamPlayer();
        QImage grid(640, 480, QImage::Format_RGB32);
        grid.fill(Qt::white);
        for (int line = 1; line < 640; line += 7)
            for (int along = 0; along < 480; ++along)
                grid.setPixel(line, along, qRgb(0, 0, 0));
        QMap<int, QImage> shown;
        for (const int quality : {0, 2}) {
            usb.service.setStreamAppearanceSource([quality] {
                StreamAppearance look;
                look.previewQuality = quality;
                return look;
            });
            emit player.visionFrameReady(VisionFrame(std::make_shared<VisionFrameData>(grid)));
            ASSERT_TRUE(waitRendered(panel));
            shown[quality] = panel.previewLabel()->pixmap().toImage();
        }
        usb.service.setStreamAppearanceSource({});
        ASSERT_FALSE(shown[0].isNull());
        EXPECT_EQ(shown[0].size(), shown[2].size());
        EXPECT_NE(shown[0], shown[2]) << "Fast and Smooth rendered alike";
    }

    void statusFrameDropsTheRender()
    {
        DeviceCameraControls& panel = quietPreview();
        Vision::StreamPlayer& player = *panel.streamPlayer();
        emit player.visionFrameReady(solidFrame(Qt::red));
        ASSERT_TRUE(panel.previewPacing().isBusy());
        const Cancellable render = panel.previewPacing().renderJob();
        emit player.visionFrameReady(solidFrame(Qt::green));
        emit player.visionFrameReady(statusFrame(QStringLiteral("Camera lost")));
        EXPECT_TRUE(render.isCancelled());
        EXPECT_FALSE(panel.previewPacing().isBusy());
        EXPECT_FALSE(panel.previewPacing().hasPending());
        QTest::qWait(300); // the dropped render would have come back by now
        const QColor shown = shownCentre(panel);
        EXPECT_NE(shown, QColor(Qt::red));
        EXPECT_NE(shown, QColor(Qt::green));
        EXPECT_FALSE(panel.previewLabel()->pixmap().isNull()) << "the status text is drawn";
    }
};

TEST_F(DeviceCameraControlsDetailsTest, PanelDetails)
{
    const std::pair<const char*, void (DeviceCameraControlsDetailsTest::*)()> cases[] = {
        {"preview rates of the record", &DeviceCameraControlsDetailsTest::previewRates},
        {"fastest mode 5.9 fps", &DeviceCameraControlsDetailsTest::fastestModeLimitsTheRates},
        {"record without OverlayInclude", &DeviceCameraControlsDetailsTest::overlayToggle},
        {"title label 108 px wide", &DeviceCameraControlsDetailsTest::titleIsElided},
        {"connected, not calibrated; unplugged", &DeviceCameraControlsDetailsTest::indicators},
        {"stream dot", &DeviceCameraControlsDetailsTest::streamDot},
        {"three frames during one render", &DeviceCameraControlsDetailsTest::newestFrameWaits},
        {"a status frame during a render", &DeviceCameraControlsDetailsTest::statusFrameDropsTheRender},
        {"preview quality Fast and Smooth", &DeviceCameraControlsDetailsTest::previewQuality},
    };
    for (const auto& [name, run] : cases) {
        SCOPED_TRACE(name);
        (this->*run)();
        for (const auto& panel : panels)
            panel->Shutdown();
        panels.clear();
    }
}

} // namespace
