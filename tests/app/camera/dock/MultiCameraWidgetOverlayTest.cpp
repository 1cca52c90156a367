// The cameras dock's background overlay in the main window: the USB camera
// sees a bed of numbered squares from above, with a lens calibration and a
// workspace alignment made from the scene's truth.
#include "CamerasDockFixture.h"

#include "app/camera/overlay/OverlayRecords.h"
#include "app/shapedialogs/ModalCommand.h"
#include "MessageCapture.h"
#include "Screenshots.h"
#include "SyntheticTruthRecords.h"

#include "camera/dock/CameraOverlayControls.h"
#include "base/RenderPreferences.h"
#include "canvas/EditWindow.h"
#include "cutsettings/LayerTables.h"
#include "device/UserDeviceCameraCalibration.h"
#include "dialogs/TraceImageDialog.h"
#include "document/ProjectDocument.h"
#include "files/ProjectFiles.h"
#include "shapes/BitmapShape.h"
#include "shapes/GroupShape.h"
#include "shapes/RectShape.h"
#include "undo/UndoHistory.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QMessageBox>
#include <QPushButton>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QSlider>

#include <opencv2/calib3d.hpp>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

constexpr double squareMm = 30.0;
constexpr double pitchMm = 40.0;

// Dark squares on the light material, each carrying its number in light grey.
void drawNumberedSquares(SyntheticCameraScene& scene)
{
    const double s = scene.pixelsPerMm();
    const cv::Size2d bed = scene.bedSize();
    scene.bed().setTo(cv::Scalar(200));
    int number = 0;
    for (double y = 5; y + squareMm < bed.height; y += pitchMm) {
        for (double x = 5; x + squareMm < bed.width; x += pitchMm) {
            const cv::Point topLeft(int(x * s), int(y * s));
            const int side = int(squareMm * s);
            cv::rectangle(scene.bed(), cv::Rect(topLeft, cv::Size(side, side)), cv::Scalar(60), cv::FILLED);
            cv::putText(scene.bed(), std::to_string(++number), topLeft + cv::Point(side / 8, side * 3 / 4),
                        cv::FONT_HERSHEY_SIMPLEX, 5.0, cv::Scalar(220), 12);
        }
    }
}

class MultiCameraWidgetOverlayTest : public CamerasDockFixture
{
protected:
    void SetUp() override
    {
        drawNumberedSquares(scene);
        // A mode at the lens calibration's own size.
        backend->addCamera(FakeCaptureBackend::camera(u"usb-hd"_s, u"Top HD"_s, u"NV12"_s, QSize(1280, 960), 30));
        CamerasDockFixture::SetUp();
    }
    void TearDown() override
    {
        setDeviceMirror(false, false);
        CamerasDockFixture::TearDown();
    }

    // Bed picture millimetres (y down the picture) on the device's workspace.
    cv::Point2d toWorkspace(cv::Point2d bed) const
    {
        return {deviceMirrorX() ? device->Width - bed.x : bed.x, device->Height - bed.y};
    }
    // The USB camera calibrated and aligned from the truth, in the overlay or not.
    void alignUsbCamera(bool include, double dpmOverride = 0.0)
    {
        const SyntheticLens& lens = scene.lens();
        usb->addCalibration(lensCalibrationRecord(lens, u"Truth"_s));
        usb->setSelectedCalibrationName(u"Truth"_s);
        const double dpm = dpmOverride > 0 ? dpmOverride : scene.pixelsPerMmAtCentre() * 1000.0;
        const cv::Matx33d projection = truthProjection(scene, [&](cv::Point2d bed) { return toWorkspace(bed); });
        usb->ImageAlignments = {alignmentRecord(projection, dpm, lens.size)};
        usb->setSelectedAlignmentName(usb->ImageAlignments.first()->AlignmentName);
        usb->json.insert(u"OverlayInclude"_s, include);
        usb->setLastCamera(u"usb-hd"_s, u"Top HD"_s);
        dock().DeviceCameraPreferencesChanged(nullptr);
        ASSERT_TRUE(waitConnected(0));
        ASSERT_TRUE(QTest::qWaitFor([&] { return player(0).isReadyForOverlay(); }, waitMs));
    }
    EditWindow& canvas() const { return *window->canvas(); }
    bool waitForOverlay()
    {
        return QTest::qWaitFor([&] { return canvas().backgroundOverlay() != nullptr; }, waitMs);
    }
    const CameraOverlayControls& controls() const { return dock().overlayControls(); }

    // The camera's true footprint on the workspace, as a box.
    cv::Rect2d footprint() const
    {
        std::vector<cv::Point2d> corners;
        const cv::Size size = scene.lens().size;
        for (const cv::Point2d p : {cv::Point2d(0, 0), cv::Point2d(size.width, 0), cv::Point2d(size.width, size.height),
                                    cv::Point2d(0, size.height)})
            corners.push_back(toWorkspace(scene.undistortedPixelToBed(p)));
        double left = corners[0].x, right = left, bottom = corners[0].y, top = bottom;
        for (const cv::Point2d& c : corners) {
            left = std::min(left, c.x);
            right = std::max(right, c.x);
            bottom = std::min(bottom, c.y);
            top = std::max(top, c.y);
        }
        // The overlay covers the bed only.
        left = std::max(left, 0.0);
        bottom = std::max(bottom, 0.0);
        right = std::min(right, double(device->Width));
        top = std::min(top, double(device->Height));
        return {left, bottom, right - left, top - bottom};
    }
    // The overlay's grey level at a workspace point (bilinear), or -1 off the bitmap.
    static double overlayGreyAt(BitmapShape& bitmap, cv::Point2d workspace)
    {
        const QImage picture = bitmap.sourceImage.convertToFormat(QImage::Format_Grayscale8);
        return bitmapGreyAt(bitmap, picture, Point2(float(workspace.x), float(workspace.y)));
    }
    // Mean absolute difference from the bed picture over the middle of the camera's view.
    double meanDifferenceFromBed(BitmapShape& bitmap)
    {
        const cv::Size size = scene.lens().size;
        double sum = 0;
        int count = 0;
        for (double u = 0.2; u <= 0.8; u += 0.01) {
            for (double v = 0.2; v <= 0.8; v += 0.01) {
                const cv::Point2d bed = scene.undistortedPixelToBed({u * size.width, v * size.height});
                const cv::Point pixel(int(bed.x * scene.pixelsPerMm()), int(bed.y * scene.pixelsPerMm()));
                if (!cv::Rect(cv::Point(), scene.bed().size()).contains(pixel))
                    continue;
                const double grey = overlayGreyAt(bitmap, toWorkspace(bed));
                if (grey < 0)
                    continue; // the bed's very edge

                sum += std::abs(grey - scene.bed().at<uchar>(pixel));
                ++count;
            }
        }
        EXPECT_GT(count, 1000);
        return count ? sum / count : 255;
    }
};

TEST_F(MultiCameraWidgetOverlayTest, UpdateOverlayPlacesTheCamerasPictureAtItsTrueFootprint)
{
    for (const bool mirrorX : {false, true}) {
        SCOPED_TRACE(mirrorX ? "device mirrors X" : "plain device");
        canvas().clearBackgroundOverlay();
        device->MirrorX = mirrorX;
        setDeviceMirror(mirrorX, false);
        alignUsbCamera(true);
        ASSERT_TRUE(controls().updateButton->isEnabled());
        controls().updateButton->click();
        ASSERT_TRUE(waitForOverlay());
        BitmapShape& bitmap = *canvas().backgroundOverlay();
        bitmap.updateBounds();
        const Rect2 placed = bitmap.Bounds();
        const cv::Rect2d truth = footprint();
        EXPECT_NEAR(placed.x, truth.x, 1.0);
        EXPECT_NEAR(placed.y, truth.y, 1.0);
        EXPECT_NEAR(placed.x + placed.w, truth.x + truth.width, 1.0);
        EXPECT_NEAR(placed.y + placed.h, truth.y + truth.height, 1.0);
        EXPECT_LT(meanDifferenceFromBed(bitmap), 12.0);
        EXPECT_TRUE(controls().traceButton->isEnabled());
        EXPECT_EQ(controls().traceButton->toolTip(), "Trace the background overlay to create shapes");
        if (!mirrorX) {
            auto* design = new RectShape;
            design->cutSetting = layerSettingAt(0, false);
            design->SetSize(Point2(60, 30));
            design->SetTransform(XForm(1, 0, 0, 1, 200, 150));
            window->document()->AddShape(design, true);
            canvas().update();
            QTest::qWait(100);
            EXPECT_TRUE(saveScreenshot(*window, u"camera-overlay-under-design"_s));
        }
    }
}

TEST_F(MultiCameraWidgetOverlayTest, UpdateButtonFollowsTheIncludedAlignedCameras)
{
    EXPECT_FALSE(controls().updateButton->isEnabled());
    EXPECT_EQ(controls().updateButton->toolTip(), "No aligned camera streams with 'Include in Global Overlay' enabled");
    EXPECT_FALSE(controls().traceButton->isEnabled());
    EXPECT_EQ(controls().traceButton->toolTip(), "No background overlay available to trace");
    alignUsbCamera(false);
    EXPECT_FALSE(controls().updateButton->isEnabled()) << "aligned but not included";
    alignUsbCamera(true);
    EXPECT_TRUE(controls().updateButton->isEnabled());
    EXPECT_EQ(controls().updateButton->toolTip(), "Capture from all included cameras and update the background overlay");
    while (!dock().cameraPanels().isEmpty())
        dock().removeCameraPanel(dock().cameraPanels().last().get());
    EXPECT_FALSE(controls().updateButton->isEnabled()) << "the last panel went";
}

TEST_F(MultiCameraWidgetOverlayTest, NoIncludedCameraWarnsAndChangesNothing)
{
    const auto warning = [&] {
        QString shown;
        const bool warned = whileModal<QMessageBox>([&] { dock().UpdateOverlay(); },
                                                    [&](QMessageBox& box) {
                                                        shown = box.windowTitle() + u" | "_s + box.text();
                                                        box.close();
                                                    },
                                                    5000);
        EXPECT_TRUE(warned);
        return shown;
    };
    // The steps name the panel's eye button and its menu's Edit, which exist.
    const QString heading = u"No Available Cameras | No camera can take part in the overlay yet. To use one:\n\n"_s;
    const auto usbLine = [&](const QString& shown) {
        for (const QString& line : shown.split(QLatin1Char('\n')))
            if (line.startsWith(usb->DisplayName + u": "_s))
                return line.mid(usb->DisplayName.size() + 2).toStdString();
        return std::string();
    };
    const QString fresh = warning();
    EXPECT_TRUE(fresh.startsWith(heading)) << fresh.toStdString();
    EXPECT_EQ(usbLine(fresh), "turn on its eye button (\"Included in global overlay\"), connect it, calibrate its lens (Edit in "
                              "its right-click menu), align it to the workspace (Edit in its right-click menu)");
    alignUsbCamera(false);
    EXPECT_EQ(usbLine(warning()), "turn on its eye button (\"Included in global overlay\")")
        << "calibrated and aligned: only the overlay switch is missing";
    QTest::qWait(300);
    EXPECT_EQ(canvas().backgroundOverlay(), nullptr);
}

TEST_F(MultiCameraWidgetOverlayTest, DpmSliderRangeFollowsTheBedAndTheAlignments)
{
    const struct {
        float width, height;
        double imageDpm;
        bool enabled;
        int minimum, maximum;
    } cases[] = {
        {300, 200, 4321, true, 200, 4330},
        {300, 200, 150, false, 0, 0},
        {5, 5, 4321, true, 10, 4330},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << " x " << c.height << " ImageDPM " << c.imageDpm);
        device->Width = c.width;
        device->Height = c.height;
        alignUsbCamera(false, c.imageDpm);
        dock().updateOverlayDpmRange();
        const QSlider& slider = *controls().dpmSlider;
        EXPECT_EQ(slider.isEnabled(), c.enabled);
        if (c.enabled) {
            EXPECT_EQ(slider.minimum(), c.minimum);
            EXPECT_EQ(slider.maximum(), c.maximum);
            EXPECT_EQ(slider.value(), c.maximum) << "no stored DPM: the maximum";
        }
    }
}

TEST_F(MultiCameraWidgetOverlayTest, OpacityDragChangesTheCanvasAtOnceAndIsStoredOnRelease)
{
    QSlider& slider = *controls().opacitySlider;
    slider.setSliderDown(true);
    slider.setValue(40);
    EXPECT_FLOAT_EQ(canvas().overlayOpacity(), 0.4f);
    EXPECT_FALSE(device->Settings.contains(u"CameraOverlayOpacity"_s)) << "not while dragging";
    slider.setSliderDown(false); // the release
    EXPECT_NEAR(device->Settings.value(u"CameraOverlayOpacity"_s).toDouble(), 0.4, 1e-6);
    EXPECT_EQ(controls().opacityLabel->text(), "40%");
}

TEST_F(MultiCameraWidgetOverlayTest, OnlyTheSecondOfTwoQuickUpdatesReachesTheCanvas)
{
    alignUsbCamera(true);
    MessageCapture log;
    dock().UpdateOverlay();
    dock().UpdateOverlay();
    ASSERT_TRUE(waitForOverlay());
    QTest::qWait(1500); // time for a first composition to arrive late
    EXPECT_EQ(log.messages().filter(u"OVERLAY: placed"_s).size(), 1);
}

TEST_F(MultiCameraWidgetOverlayTest, AltCRunsTheDocksUpdate)
{
    alignUsbCamera(true);
    EXPECT_TRUE(form().actionCapture_Camera_Image->isEnabled());
    window->activateWindow();
    QTest::keyClick(window.get(), Qt::Key_C, Qt::AltModifier);
    EXPECT_TRUE(waitForOverlay());
}

TEST_F(MultiCameraWidgetOverlayTest, TraceOverlayAddsOneTraceGroupAndKeepsTheOverlay)
{
    alignUsbCamera(true);
    dock().UpdateOverlay();
    ASSERT_TRUE(waitForOverlay());
    BitmapShape* overlay = canvas().backgroundOverlay();
    ASSERT_TRUE(controls().traceButton->isEnabled());
    const auto groups = [&] {
        int count = 0;
        for (Shape* shape : window->document()->AllShapes(true))
            count += dynamic_cast<GroupShape*>(shape) != nullptr;
        return count;
    };
    const int before = groups();
    runModalCommand<TraceImageDialog>(window.get(), [&] { controls().traceButton->click(); },
                                      [&](TraceImageDialog& dialog) {
                                          ASSERT_TRUE(QTest::qWaitFor([&] { return !dialog.tracing(); }, waitMs));
                                          dialog.accept();
                                      });
    EXPECT_EQ(canvas().backgroundOverlay(), overlay);
    EXPECT_EQ(groups(), before + 1);
    EXPECT_EQ(undoHistory().undoText(), "Trace Bitmap");
}

} // namespace

namespace {

TEST_F(MultiCameraWidgetOverlayTest, ClosingTheProjectRemovesTheBackgroundOverlay)
{
    alignUsbCamera(true);
    dock().UpdateOverlay();
    ASSERT_TRUE(waitForOverlay());
    window->document()->modified = false;
    ASSERT_TRUE(window->projectFiles().closeProject());
    EXPECT_EQ(canvas().backgroundOverlay(), nullptr);
    EXPECT_FALSE(controls().traceButton->isEnabled());
    EXPECT_FALSE(form().actionSave_Background_Capture->isEnabled());
}

} // namespace

namespace {

TEST_F(MultiCameraWidgetOverlayTest, OverlaySettingsFillTheControlsWithoutStoringThemBack)
{
    const struct {
        QJsonValue adjust;
        std::array<double, 4> boxes;
    } cases[] = {
        {QJsonArray{5.5, -10, 12.25, -3}, {5.5, -10, 12.25, -3}},
        {QJsonArray{5.5, -10, 12.25}, {0, 0, 0, 0}},
        {QJsonArray{5.5, u"x"_s, 12.25, -3}, {0, 0, 0, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(QJsonDocument(c.adjust.toArray()).toJson(QJsonDocument::Compact).toStdString());
        device->Settings.insert(u"backgroundAdjust"_s, c.adjust);
        device->Settings.insert(u"CameraOverlayOpacity"_s, 0.25);
        const QJsonObject before = device->Settings;
        dock().loadOverlaySettings(device);
        for (size_t i = 0; i < c.boxes.size(); ++i)
            EXPECT_DOUBLE_EQ(controls().adjust[i]->value(), c.boxes[i]) << "box " << i;
        EXPECT_EQ(controls().opacitySlider->value(), 25);
        EXPECT_EQ(controls().opacityLabel->text(), "25%");
        EXPECT_EQ(device->Settings, before) << "loading stores nothing";
    }
    // A user's change is stored as four numbers.
    controls().adjust[2]->setValue(7.5);
    EXPECT_EQ(device->Settings.value(u"backgroundAdjust"_s).toArray(), (QJsonArray{0.0, 0.0, 7.5, 0.0}));
}

} // namespace

namespace {

TEST_F(MultiCameraWidgetOverlayTest, ACompositeWithoutSizeOnTheBedIsNotPlaced)
{
    const cv::Mat composite(50, 80, CV_8UC1, cv::Scalar(90));
    for (const int dpm : {0, -5}) {
        dock().setBackgroundOverlay(composite, 80, 50, dpm, Point2());
        EXPECT_EQ(canvas().backgroundOverlay(), nullptr) << "DPM " << dpm;
    }
    // 1000 dots per metre: one pixel a millimetre, 20 px right of and 10 px below the bed's centre.
    dock().setBackgroundOverlay(composite, 80, 50, 1000, Point2(20, 10));
    ASSERT_NE(canvas().backgroundOverlay(), nullptr);
    BitmapShape& bitmap = *canvas().backgroundOverlay();
    bitmap.updateBounds();
    const Rect2 placed = bitmap.Bounds();
    EXPECT_NEAR(placed.x + placed.w / 2, 200 + 20, 1e-3);
    EXPECT_NEAR(placed.y + placed.h / 2, 150 - 10, 1e-3);
    EXPECT_NEAR(placed.w, 80, 1e-3);
    EXPECT_NEAR(placed.h, 50, 1e-3);
}

} // namespace

namespace {

TEST_F(MultiCameraWidgetOverlayTest, AReplacedCompositeTakesItsOwnSizeOnTheBed)
{
    // A scan's composite grows after the first tile; the placed bitmap is reused.
    dock().setBackgroundOverlay(cv::Mat(50, 80, CV_8UC1, cv::Scalar(90)), 80, 50, 1000, Point2());
    BitmapShape* first = canvas().backgroundOverlay();
    ASSERT_NE(first, nullptr);
    dock().setBackgroundOverlay(cv::Mat(120, 200, CV_8UC1, cv::Scalar(90)), 200, 120, 2000, Point2(-40, 20));
    ASSERT_EQ(canvas().backgroundOverlay(), first);
    first->updateBounds();
    const Rect2 placed = first->Bounds();
    EXPECT_NEAR(placed.w, 100, 1e-3) << "200 pixels at 2 a millimetre";
    EXPECT_NEAR(placed.h, 60, 1e-3);
    EXPECT_NEAR(placed.x + placed.w / 2, 200 - 20, 1e-3);
    EXPECT_NEAR(placed.y + placed.h / 2, 150 - 10, 1e-3);
    dock().setBackgroundOverlay(cv::Mat(100, 160, CV_8UC1, cv::Scalar(90)), 160, 100, 1000, Point2());
    first->updateBounds();
    EXPECT_NEAR(first->Bounds().w, 160, 1e-3);
    EXPECT_NEAR(first->Bounds().h, 100, 1e-3);
}

} // namespace
