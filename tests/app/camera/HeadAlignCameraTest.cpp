#include "camera/alignment/AutoHeadAlignCamera.h"
#include "camera/alignment/AutoOverheadAlignCamera.h"
#include "camera/alignment/HeadFrameJob.h"
#include "camera/alignment/ManualHeadAlignCamera.h"
#include "widgets/BitmapInteractionWidget.h"

#include "app/context/FakeAppContext.h"
#include "app/machine/ConnectedMachine.h"

#include "device/UserDeviceCamera.h"
#include "device/UserDeviceCameraAlignment.h"
#include "player/StreamPlayer.h"
#include "service/CameraCap.h"
#include "widgets/VisionMarkersInteractionLayer.h"

#include "AlignTargetScene.h"
#include "MessageCapture.h"
#include "SyntheticCameraScene.h"

#include <opencv2/calib3d.hpp>

#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace {

constexpr double tagMm = 4.0;
constexpr double pitchMm = 6.0;
const cv::Point2d gridCentre(200, 150); // machine mm: the bed's centre
const cv::Point2d headAt(205, 152);
const cv::Point2d cameraFromHead(30, 25); // right of and behind the head (machine +y)
constexpr double pixelsPerMm = 12.0;

cv::Point2d throughRecord(const UserDeviceCameraAlignment& record, cv::Point2d p)
{
    const QList<double> m = record.imageProjection();
    const double w = m[2] * p.x + m[5] * p.y + m[8];
    return {(m[0] * p.x + m[3] * p.y + m[6]) / w, (m[1] * p.x + m[4] * p.y + m[7]) / w};
}

double recordNumber(const UserDeviceCameraAlignment& record, const char* key)
{
    return record.json.value(QLatin1String(key)).toDouble(-1e9);
}

// A driver that takes both the support and the material height.
class BothHeightsGrbl : public Protocol_GRBL
{
public:
    bool SupportsSupportHeight() override { return true; }
};

// A head camera 1280 x 960 with the standard lens, at 12 px/mm, over a
// 400 x 300 bed, on a GRBL driver whose status reports carry the head's
// machine position; frames undistorted with the true lens. Machine
// millimetres are the workspace's (y up).
class HeadCamera : public ConnectedMachine
{
protected:
    void SetUp() override
    {
        ConnectedMachine::SetUp();
        connectGrbl();
        context.prefsRecord = &prefs;
        context.openProject = &document;
        camera->setMountType(2);
        player->setCamera(camera);
    }
    std::unique_ptr<Protocol_GRBL> makeDriver() override { return std::make_unique<BothHeightsGrbl>(); }

    void attach(HeadAlignCamera& procedure)
    {
        procedure.imageWidget()->show();
        procedure.setContext(&context);
        procedure.init(player);
        procedure.setWorkspaceCenter(QPointF(gridCentre.x, gridCentre.y));
    }
    void placeHead(cv::Point2d machine)
    {
        scene.mountOnHead(cv::Point2d(cameraFromHead.x, -cameraFromHead.y), 1000.0 / pixelsPerMm);
        scene.moveHead(workspaceToBed(scene, machine));
        reportPosition(QStringLiteral("<Idle|MPos:%1,%2,40.000|FS:0,0|Pn:PXYZRHS>")
                           .arg(machine.x, 0, 'f', 3)
                           .arg(machine.y, 0, 'f', 3)
                           .toLatin1());
    }
    cv::Mat frame() const
    {
        cv::Mat out;
        cv::undistort(scene.render(), out, scene.lens().cameraMatrix, scene.lens().coefficients);
        return out;
    }
    // Machine millimetres that an undistorted pixel shows.
    cv::Point2d machineAt(cv::Point2d pixel) const
    {
        return bedToWorkspace(scene, scene.undistortedPixelToBed(pixel));
    }
    cv::Point2d imageCentreMachine() const { return machineAt(cv::Point2d(640, 480)); }
    // The worst distance of 25 pixels over the rectangle from their truth,
    // relative to the head.
    double worstProjectionError(const UserDeviceCameraAlignment& record, cv::Point2d head, cv::Rect2d pixels) const
    {
        double worst = 0.0;
        for (int i = 0; i < 5; ++i)
            for (int j = 0; j < 5; ++j) {
                const cv::Point2d p(pixels.x + pixels.width * i / 4.0, pixels.y + pixels.height * j / 4.0);
                worst = std::max(worst, cv::norm(throughRecord(record, p) - (machineAt(p) - head)));
            }
        return worst;
    }

    FakeAppContext context;
    Preferences prefs;
    ProjectDocument document;
    CameraCap service;
    std::shared_ptr<Vision::StreamPlayer> player = std::make_shared<Vision::StreamPlayer>(service, nullptr);
    std::shared_ptr<UserDeviceCamera> camera = std::make_shared<UserDeviceCamera>();
    SyntheticCameraScene scene{SyntheticLens::standard(), cv::Size2d(400, 300)};
};

} // namespace

TEST(HeadFrameJob, TheGridPlacesTagsAndPairsTheirCornersInTargetMillimetres)
{
    HeadFrameJob job;
    job.tagSize = float(tagMm);
    job.tagGap = float(tagMm / 2);
    struct Case {
        int id;
        bool inGrid;
        cv::Point2d place;
    };
    const Case cases[] = {{327, true, {0, 0}}, {333, true, {36, 0}}, {334, true, {0, 6}}, {361, true, {36, 24}},
                          {326, false, {}},    {362, false, {}},    {5, false, {}}};
    for (const Case& c : cases) {
        cv::Point2d place;
        ASSERT_EQ(job.gridPlace(c.id, place), c.inGrid) << c.id;
        if (c.inGrid) {
            EXPECT_EQ(place, c.place) << c.id;
        }
    }
    const std::array<cv::Point2f, 4> corners = job.cornerTargets({0, 0});
    EXPECT_EQ(corners[0], cv::Point2f(4, 0));
    EXPECT_EQ(corners[1], cv::Point2f(0, 0));
    EXPECT_EQ(corners[2], cv::Point2f(0, -4));
    EXPECT_EQ(corners[3], cv::Point2f(4, -4));
}

TEST(HeadFrameJob, OnlyGridTagsWithFourCornersTakePartInTheMapping)
{
    // Tags at their true places under a known perspective; strays far off.
    const cv::Matx33d truth(11.0, 0.4, 600.0, -0.3, -12.0, 420.0, 0.0002, 0.0001, 1.0);
    auto layer = std::make_shared<VisionMarkersInteractionLayer>();
    HeadFrameJob job;
    job.markersLayer = layer;
    job.frameWidth = 1280;
    job.frameHeight = 960;
    job.targetCentre = QPointF(200, 150);
    std::vector<std::vector<cv::Point2f>> corners;
    std::vector<int> ids;
    for (int id : {327, 330, 345, 361}) {
        cv::Point2d place;
        ASSERT_TRUE(job.gridPlace(id, place));
        std::vector<cv::Point2f> seen;
        for (const cv::Point2f& t : job.cornerTargets(place)) {
            const cv::Vec3d q = truth * cv::Vec3d(t.x, t.y, 1.0);
            seen.emplace_back(float(q[0] / q[2]), float(q[1] / q[2]));
        }
        corners.push_back(seen);
        ids.push_back(id);
    }
    corners.push_back({{10, 10}, {900, 30}, {20, 700}, {500, 500}});
    ids.push_back(362); // next to the grid
    corners.push_back({{5, 5}, {800, 900}, {30, 20}, {1, 1}});
    ids.push_back(12);
    layer->addDetections(corners, ids);
    ASSERT_TRUE(job.mapGrid());
    const cv::Matx33d found(job.homography);
    const cv::Matx33d scaled = found * (truth(2, 2) / found(2, 2));
    for (int k = 0; k < 9; ++k)
        EXPECT_NEAR(scaled.val[k], truth.val[k], 1e-4 * (std::abs(truth.val[k]) + 1.0)) << k;
    // The middle cell's centre is (20, -14) in target millimetres.
    const cv::Vec3d c = cv::Matx33d(job.inverseHomography) * cv::Vec3d(640, 480, 1);
    EXPECT_NEAR(job.centreOffset.x(), c[0] / c[2] - 20.0, 1e-6);
    EXPECT_NEAR(job.centreOffset.y(), -14.0 - c[1] / c[2], 1e-6);
    EXPECT_NEAR(job.targetOrigin.x(), 180.0, 1e-9);
    EXPECT_NEAR(job.targetOrigin.y(), 136.0, 1e-9);

    HeadFrameJob none;
    none.markersLayer = std::make_shared<VisionMarkersInteractionLayer>();
    none.centreOffset = QPointF(3, 4);
    EXPECT_FALSE(none.mapGrid());
    EXPECT_TRUE(none.inverseHomography.empty());
    EXPECT_EQ(none.centreOffset, QPointF());
}

namespace {

// Reaches the result fields, as a measurement would have left them.
class MeasuredHead : public AutoHeadAlignCamera
{
public:
    void setResult(QPointF offset, double dpm, QSize size)
    {
        headOffset = offset;
        dotsPerMm = dpm;
        imageSize = size;
        alignmentMatrix = cv::Mat::eye(3, 3, CV_64F);
        auto job = std::make_shared<HeadFrameJob>();
        job->inverseHomography = alignmentMatrix.clone();
        job->dotsPerMm = dpm;
        lastJob = job;
        currentStep = 1;
        ready = true;
    }
};

} // namespace

TEST(HeadAlignCamera, TheRecordRoundsTheOffsetAndFillsTheTileGridFromTheImage)
{
    struct Case {
        const char* what;
        QPointF offset;
        double dpm;
        bool written;
        double offsetX, offsetY, tilesX, tilesY;
    };
    const Case cases[] = {
        {"thousandths", {12.3456, -7.00049}, 10.5, true, 12.346, -7.0, 121, 91},
        {"no resolution: nothing to divide by", {1, 2}, 0.0, false, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        MeasuredHead procedure;
        procedure.setResult(c.offset, c.dpm, QSize(1280, 960));
        EXPECT_EQ(procedure.canAdvance(), c.written) << c.what;
        auto record = std::make_shared<UserDeviceCameraAlignment>();
        procedure.saveAlignment(record, 2, QString());
        if (!c.written) {
            EXPECT_TRUE(record->json.isEmpty()) << c.what;
            EXPECT_FALSE(record->valid) << c.what;
            continue;
        }
        EXPECT_DOUBLE_EQ(recordNumber(*record, "HeadOffsetX"), c.offsetX) << c.what;
        EXPECT_DOUBLE_EQ(recordNumber(*record, "HeadOffsetY"), c.offsetY) << c.what;
        EXPECT_EQ(recordNumber(*record, "TileGridX"), c.tilesX) << c.what;
        EXPECT_EQ(recordNumber(*record, "TileGridY"), c.tilesY) << c.what;
        EXPECT_EQ(record->json.value("MountType").toString(), "head") << c.what;
        EXPECT_TRUE(record->valid) << c.what;
    }
}

TEST(HeadAlignCamera, TheSampleCountSizesTheMarkerStoreOfEveryKind)
{
    AutoHeadAlignCamera automaticHead;
    ManualHeadAlignCamera manualHead;
    AutoOverheadAlignCamera automaticOverhead;
    for (AlignCamera* procedure : std::initializer_list<AlignCamera*>{&automaticHead, &manualHead, &automaticOverhead}) {
        procedure->setSampleCount(16);
        EXPECT_EQ(procedure->markerStore()->capacity(), 16);
    }
}

TEST(HeadAlignCamera, AFrameDetectionRefusesIsLoggedAndTheStepStays)
{
    AutoHeadAlignCamera procedure;
    procedure.imageWidget()->show();
    procedure.init(nullptr);
    procedure.advance();
    MessageCapture log;
    procedure.processFrame(cv::Mat(960, 1280, CV_32FC1, cv::Scalar(0.5)));
    EXPECT_TRUE(log.messages().join('\n').contains("AutoHeadAlignCamera::processFrame cv::Exception:"));
    EXPECT_EQ(procedure.step(), 1);
    EXPECT_FALSE(procedure.canAdvance());
    procedure.processFrame(cv::Mat(960, 1280, CV_8UC1, cv::Scalar(200)));
    EXPECT_EQ(procedure.collectedTags(), 0) << "the next frame is handled again";
    EXPECT_FALSE(procedure.canAdvance()) << "a frame without grid tags gives no result";
}

TEST_F(HeadCamera, TheAutomaticKindMeasuresTheHeadOffsetAndTheProjection)
{
    AutoHeadAlignCamera procedure;
    attach(procedure);
    procedure.setTagSize(float(tagMm));
    burnTarget(scene, procedure);
    placeHead(headAt);
    QSignalSpy info(&procedure, &AlignCamera::infoChanged);
    const cv::Mat view = frame();
    procedure.processFrame(view);
    EXPECT_EQ(procedure.collectedTags(), 0) << "step 0 only shows the frame";
    procedure.next();
    ASSERT_EQ(procedure.step(), 1);
    procedure.processFrame(view);
    procedure.processFrame(view);
    ASSERT_GE(procedure.collectedTags(), 4);
    EXPECT_EQ(info.last().at(0).toString(), QStringLiteral("%1 Tags Detected").arg(procedure.collectedTags()));
    ASSERT_TRUE(procedure.canAdvance());

    procedure.next();
    ASSERT_EQ(procedure.step(), 2);
    const std::shared_ptr<UserDeviceCameraAlignment> record = procedure.previewRecord();
    ASSERT_TRUE(record && record->valid);
    EXPECT_EQ(player->getCurrentAlignment(), record) << "the commit display shows the result";
    const cv::Point2d trueOffset = headAt - imageCentreMachine();
    EXPECT_NEAR(recordNumber(*record, "HeadOffsetX"), trueOffset.x, 0.1);
    EXPECT_NEAR(recordNumber(*record, "HeadOffsetY"), trueOffset.y, 0.1);
    const double trueDpm = scene.pixelsPerMmAtCentre() * 1000.0;
    EXPECT_NEAR(record->imageDpm(), trueDpm, trueDpm * 0.01);
    // Over the grid's part of the view (its first column lies outside).
    const cv::Point2d gridFrom = scene.bedToUndistortedPixel(workspaceToBed(scene, {186, 164}));
    const cv::Point2d gridTo = scene.bedToUndistortedPixel(workspaceToBed(scene, {220, 136}));
    EXPECT_LT(worstProjectionError(*record, headAt, cv::Rect2d(gridFrom, gridTo)), 0.15);
    EXPECT_EQ(recordNumber(*record, "TileGridX"), std::floor(1280 / procedure.resultDotsPerMm()));

    // The same frames with the driver gone: the image-centre term alone.
    procedure.back();
    ASSERT_EQ(procedure.step(), 1);
    EXPECT_EQ(procedure.collectedTags(), 0) << "back from validation starts the collection over";
    EXPECT_FALSE(player->getCurrentAlignment());
    procedure.processFrame(view);
    setCurrentProtocol(nullptr);
    procedure.next();
    setCurrentProtocol(driver.get());
    const cv::Point2d centreTerm = gridCentre - imageCentreMachine();
    EXPECT_NEAR(procedure.headOffsetMm().x(), centreTerm.x, 0.1);
    EXPECT_NEAR(procedure.headOffsetMm().y(), centreTerm.y, 0.1);
}

TEST_F(HeadCamera, FourTagsOverEveryQuarterOfTheGridAreReadyAndDiscardClearsThem)
{
    const struct {
        const char* what;
        std::vector<std::pair<int, int>> cells; // grid column and row
        bool ready;
        const char* info;
    } cases[] = {
        {"three in a row", {{2, 0}, {3, 0}, {4, 0}}, false, "3 Tags Detected"},
        {"four in a row, all on one side", {{2, 0}, {3, 0}, {4, 0}, {5, 0}}, false,
         "4 Tags Detected\nNext needs tags from every quarter of the target (2 of 4 so far): show the whole target "
         "to the camera."},
        {"one in each quarter", {{1, 0}, {5, 0}, {1, 3}, {5, 3}}, true, "4 Tags Detected"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        SyntheticCameraScene few(SyntheticLens::standard(), cv::Size2d(400, 300));
        // Grid tags (id 327 + 7 row + column), turned as the burned grid is.
        for (const auto& [column, row] : c.cells) {
            const cv::Point2d cell(180 + pitchMm * column, 136 - pitchMm * row);
            few.drawTagTurned(327 + 7 * row + column, workspaceToBed(few, cell + cv::Point2d(0, tagMm)), tagMm);
        }
        few.mountOnHead(cv::Point2d(0, 0), 1000.0 / pixelsPerMm);
        few.moveHead(workspaceToBed(few, gridCentre));
        cv::Mat view;
        cv::undistort(few.render(), view, few.lens().cameraMatrix, few.lens().coefficients);

        AutoHeadAlignCamera procedure;
        attach(procedure);
        procedure.setTagSize(float(tagMm));
        procedure.advance();
        QSignalSpy tagInfo(&procedure, &AlignCamera::infoChanged);
        procedure.processFrame(view);
        EXPECT_EQ(procedure.collectedTags(), int(c.cells.size()));
        EXPECT_EQ(procedure.canAdvance(), c.ready);
        ASSERT_FALSE(tagInfo.isEmpty());
        EXPECT_EQ(tagInfo.last().at(0).toString(), QString::fromUtf8(c.info));
        EXPECT_TRUE(procedure.canGoBack());
        QSignalSpy info(&procedure, &AlignCamera::infoChanged);
        procedure.cancel();
        EXPECT_EQ(procedure.step(), 0) << "Discard in step 1 returns to step 0";
        EXPECT_EQ(procedure.collectedTags(), 0);
        EXPECT_FALSE(procedure.canGoBack());
        for (const std::vector<cv::Point2f>& corners : procedure.markerStore()->detectedMarkers())
            EXPECT_TRUE(corners.empty()) << "the store's samples are gone";
    }
}

TEST_F(HeadCamera, TheUsableRegionGivesTheTileGridAndTheScanHeightIsStored)
{
    AutoHeadAlignCamera procedure;
    attach(procedure);
    procedure.setTagSize(float(tagMm));
    burnTarget(scene, procedure);
    placeHead(headAt);
    procedure.advance();
    procedure.processFrame(frame());
    ASSERT_TRUE(procedure.canAdvance());
    procedure.advance();
    procedure.advance();
    ASSERT_EQ(procedure.step(), 3);
    EXPECT_FALSE(procedure.canAdvance()) << "no region yet";

    // The commit display's preview at 6 px/mm (2400 / the 400 mm bed side).
    BitmapInteractionWidget& view = *procedure.imageWidget();
    view.resize(1280, 960);
    view.setBitmapViewImage(QImage(1280, 960, QImage::Format_Grayscale8));
    view.setZoom(1.0f);
    view.updateTransform();
    QSignalSpy info(&procedure, &AlignCamera::infoChanged);
    const auto at = [&](QPointF image) { return view.viewTransform().map(QPointF(image.x(), -image.y())).toPoint(); };
    QTest::mousePress(&view, Qt::LeftButton, Qt::NoModifier, at({400, 300}));
    QMouseEvent move(QEvent::MouseMove, at({715, 510}), view.mapToGlobal(at({715, 510})), Qt::NoButton, Qt::LeftButton,
                     Qt::NoModifier);
    QApplication::sendEvent(&view, &move);
    QTest::mouseRelease(&view, Qt::LeftButton, Qt::NoModifier, at({715, 510}));
    ASSERT_EQ(procedure.usableRegion().size(), QSizeF(630, 420));
    EXPECT_EQ(info.last().at(0).toString(), "105.0 x 70.0 mm");
    EXPECT_TRUE(procedure.canAdvance());
    auto record = std::make_shared<UserDeviceCameraAlignment>();
    procedure.saveAlignment(record, procedure.mountType(), QString());
    EXPECT_EQ(recordNumber(*record, "TileGridX"), 105);
    EXPECT_EQ(recordNumber(*record, "TileGridY"), 70);

    QSignalSpy evaluate(&procedure, &AlignCamera::evaluateRequested);
    QSignalSpy completed(&procedure, &AlignCamera::completed);
    procedure.next();
    EXPECT_EQ(evaluate.size(), 1) << "Next on the region step asks the wizard";
    procedure.advance();
    EXPECT_TRUE(procedure.isFinished());
    EXPECT_EQ(completed.size(), 1);
    EXPECT_FALSE(view.selectionMode);

    // Z 40, less the support height 10 and the material height 3.
    prefs.setSupportHeight(10.0f);
    document.MaterialHeight = 3.0f;
    procedure.recordScanHeight();
    EXPECT_EQ(camera->json.value("ScanZ").toDouble(), 27.0);
}

TEST_F(HeadCamera, TheManualKindTakesFourClickedMarkers)
{
    struct Case {
        const char* what;
        QSizeF zone;
        bool measures;
    };
    const Case cases[] = {{"a 30 mm zone", {30, 30}, true}, {"no zone", {0, 0}, false}};
    constexpr double markerMm = 5.0;
    const cv::Point2d head(175, 125);
    for (const Case& c : cases) {
        ManualHeadAlignCamera procedure;
        QSignalSpy laser(&procedure, &AlignCamera::setLaserPositionRequested);
        attach(procedure);
        ASSERT_EQ(laser.size(), 1) << "init asks for the laser over the target centre";
        procedure.setTagSize(float(markerMm));
        procedure.setZoneSize(c.zone.width(), c.zone.height());
        procedure.setZoneOffset(10, -5);
        procedure.restartMarkers();
        ASSERT_EQ(laser.size(), 2);
        EXPECT_EQ(laser.last().at(0).toFloat(), 210.0f);
        EXPECT_EQ(laser.last().at(1).toFloat(), 145.0f);

        placeHead(head);
        const cv::Mat view = frame();
        procedure.processFrame(view);
        procedure.advance();
        ASSERT_EQ(procedure.step(), 1);
        // Markers 1 to 4 at the zone's corners inset by half a marker:
        // top left, top right, bottom right, bottom left (machine y up).
        const double hx = (c.zone.width() - markerMm) / 2, hy = (c.zone.height() - markerMm) / 2;
        const cv::Point2d zoneCentre(210, 145);
        for (const cv::Point2d& d : {cv::Point2d(-hx, hy), cv::Point2d(hx, hy), cv::Point2d(hx, -hy), cv::Point2d(-hx, -hy)}) {
            const cv::Point2d px = scene.bedToUndistortedPixel(workspaceToBed(scene, zoneCentre + d));
            procedure.onImageClicked(QPointF(px.x, -px.y));
        }
        ASSERT_EQ(procedure.markerCount(), c.measures ? 4 : 4) << c.what;
        procedure.processFrame(view);
        ASSERT_EQ(procedure.canAdvance(), c.measures) << c.what;
        if (!c.measures)
            continue;
        procedure.advance();
        const std::shared_ptr<UserDeviceCameraAlignment> record = procedure.previewRecord();
        ASSERT_TRUE(record && record->valid);
        const cv::Point2d trueOffset = head - imageCentreMachine();
        EXPECT_NEAR(recordNumber(*record, "HeadOffsetX"), trueOffset.x, 0.1);
        EXPECT_NEAR(recordNumber(*record, "HeadOffsetY"), trueOffset.y, 0.1);
        const cv::Point2d topLeft = scene.bedToUndistortedPixel(workspaceToBed(scene, zoneCentre + cv::Point2d(-hx, hy)));
        const cv::Point2d bottomRight = scene.bedToUndistortedPixel(workspaceToBed(scene, zoneCentre + cv::Point2d(hx, -hy)));
        EXPECT_LT(worstProjectionError(*record, head, cv::Rect2d(topLeft, bottomRight)), 0.15);

        // Discard on validation clears the markers and returns to the clicks.
        procedure.cancel();
        EXPECT_EQ(procedure.step(), 1);
        EXPECT_EQ(procedure.markerCount(), 0);
        EXPECT_FALSE(player->getCurrentAlignment());
    }
}
