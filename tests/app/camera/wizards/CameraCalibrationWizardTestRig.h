#pragma once

#include "camera/wizards/CameraCalibrationWizard.h"

#include "GlobalStateFixture.h"

#include "SyntheticBoardCamera.h"

#include "context/MachineSession.h"
#include "frames/VisionFrame.h"
#include "vision/player/PlayerWatch.h" // usbTarget

#include <opencv2/aruco.hpp>
#include <opencv2/core.hpp>

#include <QImage>
#include <QMetaObject>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

// The lens calibration wizard shown as its host shows it, fed with frames as
// its player would hand them, or bound to a player of its own.
class CalibrationWizardRig : public GlobalStateFixture
{
protected:
    static constexpr int waitMs = 20000; // sanitizer builds on a busy machine

    void SetUp() override
    {
        GlobalStateFixture::SetUp();
        wizard = std::make_unique<CameraCalibrationWizard>(machine, nullptr);
        wizard->resize(1100, 750);
        wizard->show();
    }
    void TearDown() override
    {
        wizard.reset();
        GlobalStateFixture::TearDown();
    }

    template <class W>
    W* child(const char* name) const
    {
        return wizard->findChild<W*>(QLatin1String(name));
    }

    static VisionFrame frameOf(const cv::Mat& grey)
    {
        const QImage picture(grey.data, grey.cols, grey.rows, int(grey.step), QImage::Format_Grayscale8);
        return VisionFrame(std::make_shared<VisionFrameData>(picture.copy()));
    }
    // A frame as the player delivers it.
    void feed(const cv::Mat& grey)
    {
        QMetaObject::invokeMethod(wizard.get(), "onVisionFrameReady", Qt::DirectConnection,
                                  Q_ARG(VisionFrame, frameOf(grey)));
    }
    // Until n more frame jobs have finished.
    bool waitForJobs(int n) const
    {
        for (int i = 0; i < n; ++i) {
            const auto before = wizard->lastJob();
            if (!QTest::qWaitFor([&] { return wizard->lastJob() != before; }, waitMs))
                return false;
        }
        return true;
    }
    // Feeds the picture until Capture is offered, then takes the capture.
    void capture(const cv::Mat& grey)
    {
        auto* button = child<QPushButton>("pbCapture");
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                if (button->isEnabled())
                    return true;
                feed(grey);
                return false;
            },
            waitMs));
        button->click();
    }

    // The board flat in front of the camera (tags of 32 px, 48 px apart),
    // with further tags by id below it.
    static cv::Mat boardPicture(int boardTags = 54, const std::vector<int>& others = {})
    {
        cv::Mat picture(480, 640, CV_8UC1, cv::Scalar(255));
        const auto dictionary = cv::aruco::getPredefinedDictionary(cv::aruco::DICT_APRILTAG_36h11);
        auto draw = [&](int id, cv::Point at) {
            cv::Mat tag;
            cv::aruco::drawMarker(dictionary, id, 32, tag, 1);
            tag.copyTo(picture(cv::Rect(at, cv::Size(32, 32))));
        };
        for (int k = 0; k < boardTags; ++k)
            draw(42 + k, cv::Point(24 + (k % 6) * 48, 24 + (k / 6) * 48));
        for (size_t k = 0; k < others.size(); ++k)
            draw(others[k], cv::Point(360 + int(k) * 64, 40));
        return picture;
    }

    // The board seen through an ordinary lens (1280 x 960): held at the
    // guided places, tilted a different way each time, or lying flat on the
    // bed at those places.
    static const std::vector<cv::Mat>& heldBoardViews()
    {
        static const std::vector<cv::Mat> views = [] {
            const SyntheticBoardCamera camera(SyntheticLens::standard());
            std::vector<cv::Mat> out;
            for (const BoardPose& pose : camera.heldPoses(CameraCalibrationWizard::guidedCaptureCount, 600.0))
                out.push_back(camera.render(pose));
            return out;
        }();
        return views;
    }
    static const std::vector<cv::Mat>& flatBoardViews()
    {
        static const std::vector<cv::Mat> views = [] {
            const SyntheticBoardCamera camera(SyntheticLens::standard());
            std::vector<cv::Mat> out;
            for (const cv::Point2d& place : {cv::Point2d(320, 240), {960, 240}, {960, 720}, {320, 720}, {640, 480}})
                out.push_back(camera.render(camera.poseAt(place, 700.0, {0.0, 0.0, 0.05})));
            return out;
        }();
        return views;
    }

    // The board held still in front of the ordinary lens, turned a little.
    static const cv::Mat& unmovedBoardView()
    {
        static const cv::Mat view = [] {
            const SyntheticBoardCamera camera(SyntheticLens::standard());
            return camera.render(camera.poseAt({640, 480}, 600.0, {0.1, 0.05, 0.0}));
        }();
        return view;
    }
    // The ordinary lens at half its picture size (640 x 480): the same
    // camera in another mode, pixel centres kept on pixel centres.
    static const std::vector<cv::Mat>& halfSizeHeldViews()
    {
        static const std::vector<cv::Mat> views = [] {
            SyntheticLens lens = SyntheticLens::standard();
            lens.size = cv::Size(640, 480);
            lens.cameraMatrix = lens.cameraMatrix.clone();
            for (const auto& [row, column] : {std::pair{0, 0}, {1, 1}})
                lens.cameraMatrix.at<double>(row, column) *= 0.5;
            for (const auto& [row, column] : {std::pair{0, 2}, {1, 2}})
                lens.cameraMatrix.at<double>(row, column) = (lens.cameraMatrix.at<double>(row, column) + 0.5) * 0.5 - 0.5;
            const SyntheticBoardCamera camera(lens);
            std::vector<cv::Mat> out;
            for (const BoardPose& pose : camera.heldPoses(CameraCalibrationWizard::guidedCaptureCount, 600.0))
                out.push_back(camera.render(pose));
            return out;
        }();
        return views;
    }
    // Boards tilted about one axis of the picture only (up and down, or left
    // and right), at the guided places.
    static std::vector<cv::Mat> tiltedAboutOneAxis(bool upDown)
    {
        const SyntheticBoardCamera camera(SyntheticLens::standard());
        std::vector<cv::Mat> out;
        int k = 0;
        for (const cv::Point2d& place : {cv::Point2d(360, 270), {920, 270}, {920, 690}, {360, 690}, {640, 480}}) {
            const double tilt = (k++ % 2 ? 0.45 : -0.45);
            out.push_back(camera.render(camera.poseAt(place, 600.0, upDown ? cv::Vec3d(tilt, 0.0, 0.05)
                                                                          : cv::Vec3d(0.0, tilt, 0.05))));
        }
        return out;
    }

    MachineSession machine{SessionState::Own};
    std::unique_ptr<CameraCalibrationWizard> wizard;
};
