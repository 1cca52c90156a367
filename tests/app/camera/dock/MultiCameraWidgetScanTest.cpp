// A head camera's overlay scan started from its panel in the main window, on
// the fake GRBL machine whose head follows the jogs: the camera rides on the
// head and its frames show the bed of numbered squares under it.
#include "CamerasDockFixture.h"

#include "app/camera/overlay/OverlayRecords.h"

#include "FakeGcodeController.h"
#include "GrblOnFake.h"
#include "SyntheticTruthRecords.h"
#include "MessageCapture.h"
#include "WaitUntil.h"

#include "canvas/EditWindow.h"
#include "device/CameraTypes.h"
#include "device/UserDeviceCameraCalibration.h"
#include "device/WorkspaceExtents.h"
#include "document/ProjectDocument.h"
#include "files/ProjectFiles.h"
#include "laser/framework/Protocol.h"
#include "laser/gcode/Protocol_GRBL.h"
#include "laser/transport/Connection_Serial_Async.h"
#include "machinehead/ToolModel.h"
#include "shapes/BitmapShape.h"
#include "shapes/RectShape.h"
#include "OwnedDriver.h"

#include <QAbstractButton>
#include <QMessageBox>
#include <QProgressDialog>
#include <QPushButton>

#include <opencv2/calib3d.hpp>

#include <gtest/gtest.h>

#include <cmath>
#include <mutex>

using namespace Qt::StringLiterals;

namespace {

constexpr double bedW = 400.0;
constexpr double bedH = 300.0;
constexpr int scanWaitMs = 240000; // the whole scan runs inside the click

// A plain 320 x 240 lens 64 mm above the bed: 0.2 mm a pixel, a 64 x 48 mm view.
SyntheticCameraScene headScene()
{
    SyntheticCameraScene scene(SyntheticLens::plainSmall(), cv::Size2d(bedW, bedH));
    // Dark squares on light material, each with its number in light grey.
    const double s = scene.pixelsPerMm();
    scene.bed().setTo(cv::Scalar(200));
    int number = 0;
    for (double y = 5; y + 30 < bedH; y += 40) {
        for (double x = 5; x + 30 < bedW; x += 40) {
            const cv::Point topLeft(int(x * s), int(y * s));
            const int side = int(30 * s);
            cv::rectangle(scene.bed(), cv::Rect(topLeft, cv::Size(side, side)), cv::Scalar(60), cv::FILLED);
            cv::putText(scene.bed(), std::to_string(++number), topLeft + cv::Point(side / 8, side * 3 / 4),
                        cv::FONT_HERSHEY_SIMPLEX, 5.0, cv::Scalar(220), 12);
        }
    }
    // The view's centre sits off the head, as a camera beside the nozzle does.
    scene.mountOnHead(cv::Point2d(6, -4), 64.0);
    return scene;
}

// The machine's (and workspace's) y runs up the bed, the bed picture's down.
cv::Point2d machineToBed(double x, double y)
{
    return {x, bedH - y};
}

class MultiCameraWidgetScanTest : public CamerasDockFixture
{
protected:
    void SetUp() override
    {
        backend->addCamera(FakeCaptureBackend::camera(u"usb-head"_s, u"Head"_s, u"NV12"_s, QSize(320, 240), 30));
        CamerasDockFixture::SetUp();
        toolModel().connectSignals();
        ASSERT_TRUE(fake.start());
        fake.followMoves(true);
        connectGrbl();
        followTheHead();
        mountHeadCamera();
    }
    void TearDown() override
    {
        setCurrentProtocol(nullptr);
        appStartupRecord().device = nullptr;
        driver.reset();
        serial.ClosePort();
        CamerasDockFixture::TearDown();
    }

    void connectGrbl()
    {
        device->PositionTimerEnable = true;
        device->Settings.insert(u"EnableDTR"_s, true);
        device->HomeOnStartup = false;
        driver = std::make_unique<Protocol_GRBL>();
        ASSERT_NO_FATAL_FAILURE(connectGrblToFake(*driver, *device, serial, fake));
        fake.clearRecord();
    }
    // The USB camera's frames show the bed under the fake's head.
    void followTheHead()
    {
        auto view = std::make_shared<SyntheticCameraScene>(headScene());
        auto guard = std::make_shared<std::mutex>();
        FakeGcodeController* machine = &fake;
        backend->setFrameMaker([view, guard, machine](const CaptureMode& mode, quint32 number) {
            const std::array<double, 3> at = machine->headPosition();
            const std::lock_guard<std::mutex> lock(*guard);
            view->moveHead(machineToBed(at[0], at[1]));
            // A camera's NV12 luma is video range (16 to 235), as the colour view reads it.
            cv::Mat luma;
            view->render().convertTo(luma, CV_8U, 219.0 / 255.0, 16.0);
            return SyntheticCameraScene::framesOf(luma)(mode, number);
        });
    }
    // The USB camera on the head, calibrated and aligned from the truth with a 60 x 45 mm tile.
    void mountHeadCamera()
    {
        usb->setMountType(MountHead);
        usb->addCalibration(lensCalibrationRecord(SyntheticLens::plainSmall(), u"Plain"_s));
        usb->setSelectedCalibrationName(u"Plain"_s);
        // Undistorted pixels to workspace millimetres from the head.
        SyntheticCameraScene truth = headScene();
        truth.moveHead(cv::Point2d(0, 0));
        const cv::Matx33d fromHead = truthProjection(truth, [](cv::Point2d bed) { return cv::Point2d(bed.x, -bed.y); });
        // Head = view centre + offset.
        const cv::Point2d centre = truth.headOffset();
        const QJsonObject grid{{"HeadOffsetX", -centre.x}, {"HeadOffsetY", centre.y}, {"TileGridX", 60.0},
                               {"TileGridY", 45.0}};
        usb->ImageAlignments = {alignmentRecord(fromHead,
                                                truth.pixelsPerMmAtCentre() * 1000.0, cv::Size(320, 240), 0.0, grid)};
        usb->setSelectedAlignmentName(usb->ImageAlignments.first()->AlignmentName);
        // Frames filled before the head arrived are let pass.
        usb->json.insert(u"CameraWarmUpFrames"_s, 4);
        usb->setLastCamera(u"usb-head"_s, u"Head"_s);
        dock().DeviceCameraPreferencesChanged(nullptr);
        ASSERT_TRUE(waitConnected(0));
        ASSERT_TRUE(QTest::qWaitFor([&] { return player(0).isReadyForOverlay(); }, waitMs));
    }

    EditWindow& canvas() const { return *window->canvas(); }
    // A selected 150 x 100 mm rectangle from (120, 90) to (270, 190).
    void selectScanArea()
    {
        auto* area = new RectShape;
        area->SetSize(Point2(75, 50)); // half sizes
        area->SetTransform(XForm(1, 0, 0, 1, 195, 140));
        window->document()->AddShape(area, true);
        area->updateBounds();
        window->selection().list.add(area);
    }
    // Clicks the head panel's overlay refresh and answers its question with
    // the button of that text; the scan runs inside the click.
    bool scanFromPanel(const QString& answer)
    {
        QToolButton* refresh = panel(0)->overlayRefreshButton();
        EXPECT_NE(refresh, nullptr);
        if (!refresh)
            return false;
        EXPECT_TRUE(refresh->isEnabled());
        bool answered = false;
        const bool asked = whileModal<QMessageBox>(
            [&] { refresh->click(); },
            [&](QMessageBox& box) {
                for (QAbstractButton* button : box.buttons()) {
                    if (button->text() == answer && button->isEnabled()) {
                        answered = true;
                        button->click();
                        return;
                    }
                }
                box.close();
            },
            scanWaitMs);
        return asked && answered;
    }
    int jogs() const
    {
        int count = 0;
        for (const QByteArray& line : fake.lines())
            count += line.startsWith("$J=");
        return count;
    }
    // The scan's progress dialog while it is shown.
    QProgressDialog* shownProgress() const
    {
        for (QProgressDialog* dialog : window->findChildren<QProgressDialog*>())
            if (dialog->isVisible())
                return dialog;
        return nullptr;
    }
    // Mean absolute difference of the overlay, sampled every half millimetre
    // over the workspace rectangle, from the bed picture there.
    static double meanDifferenceFromBed(BitmapShape& overlay, SyntheticCameraScene truth, QRectF area)
    {
        const QImage picture = overlay.sourceImage.convertToFormat(QImage::Format_Grayscale8);
        const XForm toLocal = overlay.GetWorldTransform().inverted();
        const cv::Mat bed = truth.bed();
        double sum = 0;
        int count = 0;
        int missed = 0;
        for (double y = area.top() + 0.25; y < area.bottom(); y += 0.5) {
            for (double x = area.left() + 0.25; x < area.right(); x += 0.5) {
                const Point2 local = toLocal.map(Point2(float(x), float(y)));
                // As the canvas draws it: row 0 at halfHeight, column 0 at -halfWidth.
                const int column = int(std::floor((local.x + overlay.halfWidth) / overlay.width * picture.width()));
                const int row = int(std::floor((overlay.halfHeight - local.y) / overlay.height * picture.height()));
                if (column < 0 || row < 0 || column >= picture.width() || row >= picture.height()) {
                    ++missed;
                    continue;
                }
                const cv::Point2d at = machineToBed(x, y);
                const cv::Point pixel(int(at.x * truth.pixelsPerMm()), int(at.y * truth.pixelsPerMm()));
                sum += std::abs(double(picture.constScanLine(row)[column]) - bed.at<uchar>(pixel));

                ++count;
            }
        }
        EXPECT_EQ(missed, 0) << "the overlay covers the whole area";

        return count ? sum / count : 255;
    }

    FakeGcodeController fake;
    Connection_Serial_Async serial;
    OwnedDriver<Protocol_GRBL> driver;
};

TEST_F(MultiCameraWidgetScanTest, TheStitchedScanOfAnAreaShowsTheBedUnderIt)
{
    selectScanArea();
    MessageCapture log;
    ASSERT_TRUE(scanFromPanel(u"Scan Selected Shapes"_s));
    // 150 / 60 and 100 / 45: three stops each way.
    EXPECT_EQ(jogs(), 9) << fake.lines().join(" | ").toStdString();
    EXPECT_EQ(log.messages().filter(u"OVERLAY: placed"_s).size(), 9)
        << "the canvas shows the growing composite after every tile";
    EXPECT_FALSE(dock().isOverlayScanRunning());
    ASSERT_NE(canvas().backgroundOverlay(), nullptr);
    BitmapShape& overlay = *canvas().backgroundOverlay();
    overlay.updateBounds();
    const double difference = meanDifferenceFromBed(overlay, headScene(), QRectF(120, 90, 150, 100));
    EXPECT_LT(difference, 15.0);
    EXPECT_FALSE(panel(0)->activityFlag(int(DeviceCameraControls::ActivityFlag::OverlayScan)));
}

TEST_F(MultiCameraWidgetScanTest, CancelDuringTheFirstMoveCapturesNothingAndClearsTheOverlay)
{
    dock().setBackgroundOverlay(cv::Mat(50, 80, CV_8UC1, cv::Scalar(90)), 80, 50, 1000, Point2());
    ASSERT_NE(canvas().backgroundOverlay(), nullptr);
    fake.setMoveDuration(1500);
    int placements = 0;
    QObject::connect(&canvas(), &EditWindow::backgroundOverlayChanged, &canvas(),
                     [&](bool present) { placements += present; });
    bool cancelled = false;
    QTimer press;
    QObject::connect(&press, &QTimer::timeout, [&] {
        QProgressDialog* progress = shownProgress();
        if (!progress || cancelled)
            return;
        EXPECT_EQ(progress->labelText(), "Capturing overlay...");
        EXPECT_EQ(jogs(), 1) << "still on the first move";
        for (QPushButton* button : progress->findChildren<QPushButton*>()) {
            cancelled = true;
            button->click();
        }
    });
    press.start(20);
    ASSERT_TRUE(scanFromPanel(u"Scan Workspace"_s));
    EXPECT_TRUE(cancelled);
    EXPECT_EQ(jogs(), 1);
    QTest::qWait(800); // time for a late layer
    EXPECT_EQ(placements, 0) << "nothing captured";
    EXPECT_EQ(canvas().backgroundOverlay(), nullptr);
    EXPECT_EQ(shownProgress(), nullptr);
    EXPECT_FALSE(dock().isOverlayScanRunning());
}

TEST_F(MultiCameraWidgetScanTest, ClosingTheProjectDuringAScanEndsIt)
{
    int jogsAtClose = -1;
    bool closed = false;
    bool progressAtClose = false;
    int placementsAfterClose = 0;
    QObject::connect(&canvas(), &EditWindow::backgroundOverlayChanged, &canvas(), [&](bool present) {
        if (jogsAtClose >= 0)
            placementsAfterClose += present;
    });
    QTimer closer;
    QObject::connect(&closer, &QTimer::timeout, [&] {
        // Once the second stop's move has gone out and the first tile shows.
        if (jogsAtClose >= 0 || jogs() < 2 || !canvas().backgroundOverlay())
            return;
        jogsAtClose = jogs();
        progressAtClose = !window->findChildren<QProgressDialog*>().isEmpty();
        window->document()->modified = false;
        closed = window->projectFiles().closeProject();
    });
    closer.start(10);
    ASSERT_TRUE(scanFromPanel(u"Scan Workspace"_s));
    ASSERT_GE(jogsAtClose, 2) << "the project closed during the scan";
    EXPECT_TRUE(closed);
    EXPECT_TRUE(progressAtClose);
    EXPECT_FALSE(dock().isOverlayScanRunning());
    QTest::qWait(1500); // time for a late move or layer
    EXPECT_EQ(jogs(), jogsAtClose) << "no head move after the close";
    EXPECT_EQ(placementsAfterClose, 0);
    EXPECT_EQ(canvas().backgroundOverlay(), nullptr);
    EXPECT_TRUE(window->findChildren<QProgressDialog*>().isEmpty()) << "the progress dialog is gone";
    EXPECT_FALSE(panel(0)->activityFlag(int(DeviceCameraControls::ActivityFlag::OverlayScan)));
}

} // namespace
