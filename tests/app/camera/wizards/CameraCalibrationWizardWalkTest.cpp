#include "CameraCalibrationWizardTestRig.h"

#include "app/camera/CameraMessageBoxes.h"
#include "MessageCapture.h"
#include "Screenshots.h"
#include "SyntheticCameraScene.h"
#include "UsbCameraRig.h"

#include "device/CameraReproject.h"
#include "device/CameraTypes.h"
#include "device/UserDeviceCamera.h"
#include "device/UserDeviceCameraCalibration.h"
#include "player/StreamPlayer.h"
#include "tags/AprilTagDictionary.h"
#include "tags/TagDetector.h"

#include <opencv2/imgproc.hpp>

#include <QGridLayout>
#include <QGroupBox>
#include <QSlider>
#include <QProgressBar>
#include <QSignalSpy>
#include <QToolButton>

using namespace Qt::StringLiterals;

namespace {

// Where the user holds the board: the five guided places, then one more.
constexpr int heldPlaces = 6;
struct Place {
    cv::Point2d fraction; // of the frame
    cv::Vec3d rotation;
};
// Where the straightness of the undistorted board is looked at: its top row well inside the view.
const Place checkPlace{{0.50, 0.40}, {0.10, 0.10, 0.0}};

struct Lens {
    const char* what;
    SyntheticLens lens;
    double distanceMm; // the board's middle from the camera
    double straightPx; // how far a board row of the undistorted preview may bend
    int reframe;       // the choose page's reframe slider, -1 to leave it off
};

// The largest distance of a board row's top edge (tags 42 to 47, corners 0
// and 1) from the line fitted through it; -1 when the row is not whole.
double rowBend(const cv::Mat& undistorted)
{
    const TagDetections tags = detectTags(undistorted, makeAprilTagDictionary(false));
    const QMap<int, std::vector<cv::Point2f>> byId = tags.byId();
    std::vector<cv::Point2f> row;
    for (int id = 42; id < 48; ++id) {
        if (!byId.contains(id))
            return -1;
        row.push_back(byId.value(id)[0]);
        row.push_back(byId.value(id)[1]);
    }
    cv::Vec4f line;
    cv::fitLine(row, line, cv::DIST_L2, 0, 0.01, 0.01);
    double worst = 0;
    for (const cv::Point2f& p : row)
        worst = std::max(worst, std::abs(double((p.x - line[2]) * line[1] - (p.y - line[3]) * line[0])));
    return worst;
}

void PrintTo(const Lens& lens, std::ostream* out)
{
    *out << lens.what;
}

class CalibrationWalk : public CalibrationWizardRig, public ::testing::WithParamInterface<Lens>
{
protected:
    void showBoard(const SyntheticBoardCamera& board, const BoardPose& pose)
    {
        rig.backend->setFrameMaker(SyntheticCameraScene::framesOf(board.render(pose)));
    }
    void showBoard(const SyntheticBoardCamera& board, const Place& place)
    {
        const cv::Size size = board.lens().size;
        const cv::Point2d pixel(place.fraction.x * size.width, place.fraction.y * size.height);
        showBoard(board, board.poseAt(pixel, GetParam().distanceMm, place.rotation));
    }
    // The newest frame as the choose page shows it.
    cv::Mat undistortedFrame()
    {
        VisionFrame frame;
        player->requestFrame([&](VisionFrame f) { frame = std::move(f); }, {});
        if (!QTest::qWaitFor([&] { return bool(frame); }, waitMs))
            return {};
        cv::Mat undistorted;
        player->undistortLumaAsync(frame, [&](cv::Mat m) { undistorted = std::move(m); });
        if (!QTest::qWaitFor([&] { return !undistorted.empty(); }, waitMs))
            ADD_FAILURE() << "no undistorted frame";
        return undistorted;
    }

    UsbCameraRig rig{{FakeCaptureBackend::camera(u"usb-board"_s, u"Board"_s, u"NV12"_s, QSize(1280, 960), 15)}};
    std::shared_ptr<UserDeviceCamera> record = std::make_shared<UserDeviceCamera>();
    std::shared_ptr<Vision::StreamPlayer> player;
};

} // namespace

TEST_P(CalibrationWalk, CalibratesTheLensFromSixCaptures)
{
    ASSERT_TRUE(rig.listed);
    const SyntheticBoardCamera board(GetParam().lens);
    const std::vector<BoardPose> places = board.heldPoses(heldPlaces, GetParam().distanceMm);
    showBoard(board, places[0]);
    record->setCameraType(CameraUsb);
    record->setLastCamera(u"usb-board"_s, u"usb-board"_s);
    player = std::make_shared<Vision::StreamPlayer>(rig.service, nullptr);
    player->setCamera(record);
    wizard->setStreamPlayer(player);
    wizard->cameraName = u"Board Camera"_s;
    player->requestSourceChange(usbTarget(u"usb-board"_s));

    wizard->goNext();
    ASSERT_EQ(wizard->step(), 1);
    auto* progress = child<QProgressBar>("captureProgress");
    ASSERT_TRUE(QTest::qWaitFor([&] { return progress->value() == 8; }, waitMs))
        << "the board is in view";
    auto* captureButton = child<QPushButton>("pbCapture");
    for (size_t k = 0; k < places.size(); ++k) {
        SCOPED_TRACE(k);
        showBoard(board, places[k]);
        // The store keeps 8 frames: after 10 jobs it holds the new place only.
        ASSERT_TRUE(waitForJobs(10));
        ASSERT_TRUE(QTest::qWaitFor([&] { return captureButton->isEnabled(); }, waitMs));
        EXPECT_GE(wizard->lastJob()->matchedTagCount, 13);
        if (k == 2) {
            EXPECT_TRUE(saveScreenshot(*wizard, u"CameraCalibrationWizardWalk_%1"_s.arg(QLatin1String(GetParam().what))));
        }
        captureButton->click();
    }
    EXPECT_EQ(child<QLabel>("capturePhotosHeader")->text(), u"Photos Taken: 6/5"_s);
    EXPECT_EQ(qobject_cast<QGridLayout*>(child<QWidget>("captureSampleGrid")->layout())->count(), 6);

    CameraMessageBoxes boxes;
    MessageCapture log;
    wizard->goNext();
    ASSERT_EQ(wizard->step(), 2);
    EXPECT_TRUE(boxes.shown.isEmpty());
    const QStringList lines = log.messages();
    for (const char* model : {"standard", "extended", "fisheye"})
        EXPECT_EQ(lines.filter(QRegularExpression(u"^CAMERA_CALIBRATION: %1 calibration in \\d+ ms$"_s.arg(
                                   QLatin1String(model))))
                      .size(),
                  1)
            << model;
    using Model = CameraCalibrationWizard::Model;
    EXPECT_EQ(wizard->model(Model::Standard)->distCoeffs.total(), 5u);
    EXPECT_EQ(wizard->model(Model::Extended)->distCoeffs.total(), 12u);
    EXPECT_EQ(wizard->model(Model::Fisheye)->distCoeffs.total(), 4u);

    const std::shared_ptr<CameraReproject> chosen = wizard->chosenModel();
    ASSERT_TRUE(chosen);
    ASSERT_TRUE(chosen->isCalibrated);
    const cv::Mat truth = GetParam().lens.cameraMatrix;
    const cv::Mat found = chosen->cameraMatrix;
    EXPECT_NEAR(found.at<double>(0, 0), truth.at<double>(0, 0), truth.at<double>(0, 0) * 0.01) << "fx";
    EXPECT_NEAR(found.at<double>(1, 1), truth.at<double>(1, 1), truth.at<double>(1, 1) * 0.01) << "fy";
    EXPECT_NEAR(found.at<double>(0, 2), truth.at<double>(0, 2), 4.0) << "cx";
    EXPECT_NEAR(found.at<double>(1, 2), truth.at<double>(1, 2), 4.0) << "cy";

    // The choose page's preview: the board's top row is straight. A fisheye
    // picture undistorted whole shrinks its middle: it is reframed first.
    if (GetParam().reframe >= 0) {
        child<QGroupBox>("gbReframeFOV")->setChecked(true);
        child<QSlider>("hsDistortionFOV")->setValue(GetParam().reframe);
    }
    showBoard(board, checkPlace);
    QTest::qWait(500);
    const double bend = rowBend(undistortedFrame());
    EXPECT_GE(bend, 0.0) << "the whole row is found";
    EXPECT_LT(bend, GetParam().straightPx);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !child<QLabel>("choosePreview")->pixmap().isNull(); }, waitMs));
    EXPECT_TRUE(saveScreenshot(*wizard, u"CameraCalibrationWizardChoose_%1"_s.arg(QLatin1String(GetParam().what))));

    wizard->goNext();
    ASSERT_EQ(wizard->step(), 3);
    ASSERT_EQ(record->LensCalibrations.size(), 1);
    const UserDeviceCameraCalibration& stored = *record->LensCalibrations.first();
    EXPECT_EQ(stored.json.value("CameraName").toString(), u"Board Camera"_s);
    EXPECT_EQ(player->recordSelectedCalibrationName(), stored.name);
    const qsizetype coefficients = chosen->isFisheye ? 4 : chosen->calibrationFlags == 0x2C000 ? 12 : 5;
    EXPECT_EQ(stored.json.value("DistortionMatrix").toArray().size(), coefficients);
    EXPECT_EQ(stored.fisheye, chosen->isFisheye);

    QSignalSpy finished(wizard.get(), &CameraCalibrationWizard::calibrationFinished);
    wizard->goNext();
    wizard->goNext();
    ASSERT_EQ(finished.count(), 2);
    EXPECT_EQ(finished.at(0).at(0).toString(), stored.name);
    EXPECT_EQ(wizard->step(), 3);
    wizard.reset(); // before the camera service goes
}

INSTANTIATE_TEST_SUITE_P(Lenses, CalibrationWalk,
                         ::testing::Values(Lens{"standard", SyntheticLens::standard(), 600.0, 1.0, -1},
                                           Lens{"fisheye", SyntheticLens::wideFisheye(), 420.0, 1.5, 0}),
                         [](const ::testing::TestParamInfo<Lens>& info) { return std::string(info.param.what); });
