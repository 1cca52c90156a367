// A new USB camera set up from nothing through the new-camera wizard, as a
// user walks it: the source and its mode, the lens calibrated from five
// captures of the board, the overhead mount, the automatic alignment with
// its target burned through the window's job road on the fake GRBL
// controller, and the finished record in the device and in the saved
// preferences.
#include "NewCameraWizardTestRig.h"

#include "app/camera/BurnedMoves.h"
#include "app/camera/CameraMessageBoxes.h"
#include "app/job/JobWindowFixture.h"
#include "DebianTool.h"
#include "Screenshots.h"
#include "SyntheticBoardCamera.h"
#include "SyntheticCameraScene.h"
#include "UsbCameraRig.h"
#include "ui_MultiCameraAlignmentWizard.h"

#include "camera/alignment/AutoOverheadAlignCamera.h"
#include "camera/wizards/CameraCalibrationWizard.h"
#include "camera/wizards/MultiCameraAlignmentWizard.h"

#include "device/CameraTypes.h"
#include "device/UserDevice.h"
#include "device/UserDeviceCamera.h"
#include "device/UserDeviceCameraAlignment.h"
#include "device/UserDeviceCameraCalibration.h"
#include "player/StreamPlayer.h"
#include "prefs/Preferences.h"
#include "selection/StreamInfo.h"
#include "values/ModeInfo.h"

#include <opencv2/calib3d.hpp>
#include <opencv2/imgproc.hpp>

#include <QComboBox>
#include <QFrame>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

constexpr int waitMs = 30000; // sanitizer builds on a busy machine
constexpr double burnWidthMm = 0.25;
const QSize captureSize(1280, 960);

// Where the user holds the board for the five guided captures.
struct Place {
    cv::Point2d fraction; // of the frame
    cv::Vec3d rotation;
};
const Place places[] = {
    {{0.25, 0.25}, {0.45, -0.45, 0.05}}, {{0.75, 0.25}, {0.45, 0.45, -0.05}}, {{0.75, 0.75}, {-0.45, 0.45, 0.05}},
    {{0.25, 0.75}, {-0.45, -0.45, -0.05}}, {{0.50, 0.50}, {0.0, 0.55, 0.10}},
};

// A camera of three capture modes: the lens's size at two rates, and a smaller one.
FakeCaptureBackend::Camera walkCamera()
{
    FakeCaptureBackend::Camera camera =
        FakeCaptureBackend::camera(u"usb-walk"_s, u"Walk Cam"_s, u"NV12"_s, captureSize, 30);
    camera.formats[0].sizes[0].intervals.append({1, 15});
    camera.formats[0].sizes.append({QSize(640, 480), {{1, 30}}});
    return camera;
}

class NewCameraWizardUsbWalk : public JobWindowFixture
{
protected:
    void SetUp() override
    {
        JobWindowFixture::SetUp();
        connectGrbl();
        ASSERT_TRUE(rig.listed);
        scene.placeOverhead(cv::Point2d(200, 150), 650.0, 6.0);
        showBoard(places[0]);
        TestPatternRoad lent{&windowParts(*window).jobPanel()->road(), &windowParts(*window).jobPanel()->frame()};
        wizard = std::make_unique<NewCameraWizard>(nullptr, std::shared_ptr<Vision::StreamPlayer>{}, rig.service,
                                                   *window, lent);
        wizard->resize(1140, 817);
    }
    void TearDown() override
    {
        wizard.reset();
        if (taken)
            taken->shutdownAndWait(5000);
        taken.reset();
        JobWindowFixture::TearDown();
    }

    void showBoard(const Place& place)
    {
        const cv::Size size = board.lens().size;
        const cv::Point2d pixel(place.fraction.x * size.width, place.fraction.y * size.height);
        rig.backend->setFrameMaker(
            SyntheticCameraScene::framesOf(board.render(board.poseAt(pixel, 600.0, place.rotation))));
    }
    int page() const { return wizard->currentId(); }
    bool reaches(int id) const
    {
        return QTest::qWaitFor([&] { return wizard->currentId() == id; }, waitMs);
    }
    // The wizard's Next once it is offered.
    void pressNext()
    {
        QAbstractButton* next = wizard->button(QWizard::NextButton);
        ASSERT_TRUE(QTest::qWaitFor([&] { return next->isVisible() && next->isEnabled(); }, waitMs))
            << "on page " << page();
        QTest::mouseClick(next, Qt::LeftButton);
    }
    // The card's button on a page of cards.
    QPushButton* card(const char* contents, const QString& title) const
    {
        for (const QFrame* frame : wizard->findChild<QWidget*>(QLatin1String(contents))->findChildren<QFrame*>()) {
            for (const QLabel* label : frame->findChildren<QLabel*>(Qt::FindDirectChildrenOnly)) {
                if (label->text() == u"<b>%1</b>"_s.arg(title))
                    return frame->findChild<QPushButton*>();
            }
        }
        return nullptr;
    }

    void chooseSourceAndMode()
    {
        auto* sources = wizard->findChild<QComboBox*>(u"findSourceComboBox"_s);
        const int row = sources->findText(u"Walk Cam"_s, Qt::MatchStartsWith);
        ASSERT_GT(row, 0);
        sources->setCurrentIndex(row);
        auto* modes = wizard->findChild<QComboBox*>(u"findSourceFpsComboBox"_s);
        int wanted = -1;
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                for (int i = 0; i < modes->count() && wanted < 0; ++i) {
                    const ModeInfo mode = modes->itemData(i).value<ModeInfo>();
                    if (mode.resolution == captureSize && mode.fps < 20)
                        wanted = i;
                }
                return wanted >= 0;
            },
            waitMs))
            << "the modes are listed";
        modes->setCurrentIndex(wanted);
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                return player().state() == Vision::ConnectionState::Connected && player().isDeviceStreaming()
                    && wizard->streamResolution() == captureSize;
            },
            waitMs));
    }

    void calibrateFromFiveCaptures()
    {
        CameraCalibrationWizard& calibration = *wizard->embeddedCalibration();
        pressNext();
        ASSERT_EQ(calibration.step(), 1);
        auto* capture = calibration.findChild<QPushButton*>(u"pbCapture"_s);
        for (size_t k = 0; k < std::size(places); ++k) {
            SCOPED_TRACE(k);
            showBoard(places[k]);
            // The store keeps 8 frames: after 10 jobs it holds the new place only.
            for (int jobs = 0; jobs < 10; ++jobs) {
                const auto before = calibration.lastJob();
                ASSERT_TRUE(QTest::qWaitFor([&] { return calibration.lastJob() != before; }, waitMs));
            }
            ASSERT_TRUE(QTest::qWaitFor([&] { return capture->isEnabled(); }, waitMs));
            capture->click();
        }
        pressNext(); // the fits
        ASSERT_TRUE(QTest::qWaitFor([&] { return calibration.step() == 2; }, waitMs));
        calibration.findChild<QRadioButton*>(u"rbStandard"_s)->click();
        pressNext(); // stored
        ASSERT_TRUE(QTest::qWaitFor([&] { return calibration.step() == 3; }, waitMs));
        pressNext(); // finished
    }

    void alignFromTheBurnedTarget()
    {
        MultiCameraAlignmentWizard& alignment = *wizard->embeddedAlignment();
        Ui::MultiCameraAlignmentWizard& form = alignment.form();
        pressNext(); // the origin check passes: absolute coordinates
        ASSERT_EQ(alignment.state, MultiCameraAlignmentWizard::SelectMode);
        form.rbAutomatic->setChecked(true);
        pressNext();
        pressNext();
        ASSERT_EQ(alignment.state, MultiCameraAlignmentWizard::PatternSetup);
        form.cbPatternPreset->setCurrentIndex(1); // "Center"
        pressNext();
        ASSERT_EQ(alignment.state, MultiCameraAlignmentWizard::PatternBurn);

        QTest::mouseClick(form.pbStart, Qt::LeftButton);
        const QList<Burn> burns = burnedMoves(streamedJob());
        ASSERT_FALSE(burns.isEmpty()) << joinedLines(commands());
        for (const Burn& b : burns)
            burnBand(scene, b.from, b.to, burnWidthMm);
        rig.backend->setFrameMaker(scene.frameMaker());

        pressNext();
        ASSERT_EQ(alignment.state, MultiCameraAlignmentWizard::AutoInstructions);
        const auto* procedure = qobject_cast<AutoOverheadAlignCamera*>(alignment.alignProcedure());
        ASSERT_TRUE(procedure);
        // The procedure collects the tags from the live (undistorted) frames.
        ASSERT_TRUE(QTest::qWaitFor([&] { return form.pbInstructionsNext->isEnabled(); }, waitMs))
            << procedure->collectedTags() << " tags, can go on: " << procedure->canNext() << "; "
            << form.lbAlignInfo->text().toStdString();
        QTest::mouseClick(form.pbInstructionsNext, Qt::LeftButton); // to the result
        ASSERT_TRUE(QTest::qWaitFor([&] { return form.pbInstructionsNext->isEnabled(); }, waitMs));
        QTest::mouseClick(form.pbInstructionsNext, Qt::LeftButton); // evaluate
        ASSERT_EQ(alignment.state, MultiCameraAlignmentWizard::Complete);
        pressNext(); // finished
    }

    // The worst distance (mm) between bed points of the area and where the
    // alignment puts them, seen through the camera as the stream undistorts
    // with the calibration the walk made.
    double worstProjection(const UserDeviceCameraAlignment& record, const UserDeviceCameraCalibration& lens,
                           cv::Point2d fromMm, cv::Point2d toMm) const
    {
        const QJsonArray k = lens.json.value("CameraMatrix").toArray();
        const cv::Matx33d matrix(k[0].toDouble(), k[3].toDouble(), k[6].toDouble(), k[1].toDouble(), k[4].toDouble(),
                                 k[7].toDouble(), k[2].toDouble(), k[5].toDouble(), k[8].toDouble());
        std::vector<double> coefficients;
        for (const QJsonValue& c : lens.json.value("DistortionMatrix").toArray())
            coefficients.push_back(c.toDouble());
        std::vector<cv::Point2d> bed;
        for (int i = 0; i <= 4; ++i)
            for (int j = 0; j <= 4; ++j)
                bed.emplace_back(fromMm.x + (toMm.x - fromMm.x) * i / 4.0, fromMm.y + (toMm.y - fromMm.y) * j / 4.0);
        std::vector<cv::Point2f> seen = scene.project(bed);
        std::vector<cv::Point2f> undistorted;
        cv::undistortPoints(seen, undistorted, matrix, coefficients, cv::noArray(), matrix);
        double worst = 0;
        for (size_t n = 0; n < bed.size(); ++n)
            worst = std::max(worst, cv::norm(throughRecord(record, cv::Point2d(undistorted[n])) - bed[n]));
        return worst;
    }

    Vision::StreamPlayer& player() const { return *wizard->streamPlayer(); }

    UsbCameraRig rig{{walkCamera()}};
    SyntheticBoardCamera board{SyntheticLens::standard()};
    SyntheticCameraScene scene{SyntheticLens::standard(), cv::Size2d(400, 300)};
    std::unique_ptr<NewCameraWizard> wizard;
    std::shared_ptr<Vision::StreamPlayer> taken;
};

} // namespace

TEST_F(NewCameraWizardUsbWalk, ANewUsbCameraIsCalibratedAlignedAndStored)
{
    wizard->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(wizard.get()));

    QPushButton* usb = card("cameraTypeScrollContents", u"USB"_s);
    ASSERT_TRUE(usb);
    usb->click();
    ASSERT_EQ(page(), int(NewCameraWizard::FindSourcePage));
    chooseSourceAndMode();
    pressNext();
    ASSERT_EQ(page(), int(NewCameraWizard::ChooseLensCalibrationPage));

    QPushButton* calibrate = card("chooseLensCalibrationScrollContents", u"Create New Lens Calibration"_s);
    ASSERT_TRUE(calibrate);
    calibrate->click();
    ASSERT_EQ(page(), int(NewCameraWizard::CalibrateWithWizardPage));
    calibrateFromFiveCaptures();
    ASSERT_TRUE(reaches(NewCameraWizard::SelectMountTypePage));

    QTest::mouseClick(wizard->findChild<QFrame*>(u"overheadCard"_s), Qt::LeftButton);
    EXPECT_EQ(wizard->chosenMountType(), int(MountOverhead));
    pressNext();
    ASSERT_EQ(page(), int(NewCameraWizard::AlignWithWizardPage));
    alignFromTheBurnedTarget();
    ASSERT_TRUE(reaches(NewCameraWizard::EditCameraPage));

    const std::shared_ptr<UserDeviceCamera> camera = player().cameraRecord();
    ASSERT_TRUE(camera);
    EXPECT_TRUE(saveScreenshot(*wizard, u"NewCameraWizardUsbWalk_Summary"_s));
    {
        CameraMessageBoxes boxes;
        pressNext(); // Finish
        ASSERT_TRUE(QTest::qWaitFor([&] { return !wizard->isVisible(); }, waitMs));
        EXPECT_TRUE(boxes.shown.isEmpty()) << boxes.shown.join(u'\n').toStdString();
    }
    EXPECT_EQ(wizard->result(), int(QDialog::Accepted));

    ASSERT_EQ(record.Cameras.size(), 1);
    EXPECT_EQ(record.Cameras[0], camera) << "the device holds the record";
    EXPECT_EQ(camera->CameraType, int(CameraUsb));
    EXPECT_EQ(camera->MountType, int(MountOverhead));
    EXPECT_EQ(camera->LastCamera, u"usb-walk"_s);
    EXPECT_EQ(camera->json.value("CaptureResolution").toArray(), (QJsonArray{1280, 960}));
    EXPECT_EQ(camera->json.value("MatchById"), QJsonValue(true));

    ASSERT_EQ(camera->LensCalibrations.size(), 1);
    const UserDeviceCameraCalibration& lens = *camera->LensCalibrations[0];
    EXPECT_TRUE(lens.valid);
    EXPECT_EQ(camera->json.value("SelectedCalibrationName").toString(), lens.name) << "selected";
    const QJsonArray k = lens.json.value("CameraMatrix").toArray();
    const cv::Mat truth = board.lens().cameraMatrix;
    EXPECT_NEAR(k[0].toDouble(), truth.at<double>(0, 0), truth.at<double>(0, 0) * 0.015) << "fx";
    EXPECT_NEAR(k[4].toDouble(), truth.at<double>(1, 1), truth.at<double>(1, 1) * 0.015) << "fy";
    EXPECT_EQ(lens.json.value("DistortionMatrix").toArray().size(), 5) << "the standard model";

    ASSERT_EQ(camera->ImageAlignments.size(), 1);
    const UserDeviceCameraAlignment& aligned = *camera->ImageAlignments[0];
    EXPECT_TRUE(aligned.valid);
    EXPECT_EQ(aligned.CalibrationName, lens.name);
    EXPECT_EQ(camera->json.value("SelectedAlignmentName").toString(), Vision::alignmentEntryName(aligned)) << "selected";
    // The Center pattern covers the middle half of the 400 x 300 bed.
    EXPECT_LT(worstProjection(aligned, lens, {110, 85}, {290, 215}), 0.5);

    taken = wizard->takeStreamPlayer();
    ASSERT_TRUE(taken) << "the wizard's own player goes to the opener";
    EXPECT_EQ(taken->cameraRecord(), camera);
    EXPECT_FALSE(wizard->streamPlayer());

    // The preferences as the program saves them, read back by jq and by the program.
    if (const QString missing = debianToolMissing(u"jq"_s); !missing.isEmpty())
        GTEST_SKIP() << missing.toStdString();
    auto* saved = new UserDevice;
    saved->Name = u"Shop laser"_s;
    saved->Cameras = record.Cameras;
    prefs->DeviceList.append(saved);
    const QString file = path(u"walk-prefs.ini"_s);
    ASSERT_TRUE(prefs->save(file));
    const QString query =
        u".DeviceList[] | .Settings.Cameras[]? | select(.GUID == \"%1\") | "
        u"[.CaptureResolution, .MatchById, .SelectedCalibrationName, .SelectedAlignmentName, "
        u".LensCalibrations[0].CameraMatrix[0], (.ImageAlignments | length)]"_s.arg(camera->GUID);
    const DebianToolRun jq = runDebianTool(u"jq"_s, {u"-c"_s, query, file});
    ASSERT_EQ(jq.exitCode, 0) << jq.errors.toStdString();
    const QJsonArray read = QJsonDocument::fromJson(jq.output).array();
    ASSERT_EQ(read.size(), 6) << jq.output.toStdString();
    EXPECT_EQ(read[0].toArray(), (QJsonArray{1280, 960}));
    EXPECT_EQ(read[1], QJsonValue(true));
    EXPECT_EQ(read[2].toString(), lens.name);
    EXPECT_EQ(read[3].toString(), Vision::alignmentEntryName(aligned));
    EXPECT_DOUBLE_EQ(read[4].toDouble(), k[0].toDouble());
    EXPECT_EQ(read[5].toInt(), 1);

    Preferences back;
    ASSERT_EQ(back.load(file), Preferences::Loaded);
    std::shared_ptr<UserDeviceCamera> loaded;
    for (const UserDevice* device : std::as_const(back.DeviceList))
        for (const auto& each : device->Cameras)
            if (each->GUID == camera->GUID)
                loaded = each;
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded->LensCalibrations.size(), 1);
    EXPECT_EQ(loaded->SelectedCalibrationName, lens.name);
    EXPECT_EQ(loaded->SelectedAlignmentName, Vision::alignmentEntryName(aligned));
    ASSERT_EQ(loaded->ImageAlignments.size(), 1);
    EXPECT_EQ(loaded->ImageAlignments[0]->imageProjection(), aligned.imageProjection());
}
