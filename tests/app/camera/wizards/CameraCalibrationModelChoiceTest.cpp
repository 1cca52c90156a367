// The lens model the calibration wizard offers first, from twelve captures
// of the board held as a user holds it, rendered through a known lens: the
// offered model must describe that lens over the part of the picture the
// captures covered.

#include "camera/wizards/CameraCalibrationWizard.h"

#include "SyntheticBoardCamera.h"

#include "device/CameraReproject.h"
#include "device/LensAcceptance.h"
#include "tags/AprilTagDictionary.h"
#include "tags/TagDetector.h"

#include <gtest/gtest.h>

#include <opencv2/calib3d.hpp>
#include <opencv2/imgproc.hpp>

namespace {

using Model = CameraCalibrationWizard::Model;

struct LensCase {
    const char* what;
    SyntheticLens lens;
    double distanceMm;
    std::vector<Model> acceptable; // models that describe this lens
    std::vector<Model> folding;    // models that fold the picture's edges over for it
    double worstPx;                // the offered model's largest error over the covered picture
};

void PrintTo(const LensCase& c, std::ostream* out)
{
    *out << c.what;
}

CameraReproject twelveCaptures(const SyntheticBoardCamera& camera, double distanceMm)
{
    const auto dictionary = makeAprilTagDictionary(false);
    CameraReproject captured;
    captured.setImageSize(camera.lens().size);
    for (const BoardPose& pose : camera.heldPoses(12, distanceMm)) {
        captured.addCapturedTagView(detectTags(camera.render(pose), dictionary).byId());
        captured.commitSamples();
    }
    return captured;
}

std::vector<cv::Point2f> rays(const cv::Mat& matrix, const cv::Mat& coefficients, bool fisheye,
                              const std::vector<cv::Point2f>& pixels)
{
    std::vector<cv::Point2f> out;
    const cv::TermCriteria criteria(cv::TermCriteria::COUNT | cv::TermCriteria::EPS, 50, 1e-10);
    if (fisheye)
        cv::fisheye::undistortPoints(pixels, out, matrix, coefficients, cv::noArray(), cv::noArray(), criteria);
    else
        cv::undistortPoints(pixels, out, matrix, coefficients, cv::noArray(), cv::noArray(), criteria);
    return out;
}

// The distortion a fit leaves in the undistorted picture, over the pixels
// inside the captures' hull: the largest distance (in pixels of the true
// lens) between the rays the fit and the true lens give, once the
// perspective between the two undistorted pictures, which the camera's
// alignment takes up, is taken out.
double worstErrorOverCoveredPicture(const CameraReproject& fit, const SyntheticLens& truth)
{
    std::vector<cv::Point2f> all;
    for (const auto& view : fit.imagePoints)
        all.insert(all.end(), view.begin(), view.end());
    std::vector<cv::Point2f> hull;
    cv::convexHull(all, hull);
    std::vector<cv::Point2f> pixels;
    for (int y = 0; y <= 48; ++y) {
        for (int x = 0; x <= 64; ++x) {
            const cv::Point2f p(float(truth.size.width * x) / 64.0f, float(truth.size.height * y) / 48.0f);
            if (cv::pointPolygonTest(hull, p, false) >= 0)
                pixels.push_back(p);
        }
    }
    const std::vector<cv::Point2f> expected = rays(truth.cameraMatrix, truth.coefficients, truth.fisheye, pixels);
    const std::vector<cv::Point2f> found = rays(fit.cameraMatrix, fit.distCoeffs, fit.isFisheye, pixels);
    const cv::Mat perspective = cv::findHomography(found, expected, 0);
    std::vector<cv::Point2f> aligned;
    cv::perspectiveTransform(found, aligned, perspective);
    double worst = 0.0;
    for (size_t i = 0; i < pixels.size(); ++i)
        worst = std::max(worst, double(cv::norm(aligned[i] - expected[i])) * truth.cameraMatrix.at<double>(0, 0));
    return worst;
}

class CalibrationModelChoice : public ::testing::TestWithParam<LensCase>
{
};

} // namespace

TEST_P(CalibrationModelChoice, TwelveHeldCapturesOfferAModelThatDescribesTheLens)
{
    const SyntheticBoardCamera camera(GetParam().lens);
    const CameraReproject captured = twelveCaptures(camera, GetParam().distanceMm);
    ASSERT_EQ(captured.viewCount, 12);
    std::array<std::shared_ptr<CameraReproject>, 3> fits;
    for (const Model which : {Model::Standard, Model::Extended, Model::Fisheye})
        fits[size_t(which)] = CameraCalibrationWizard::fitModel(captured, which);
    const Model offered = CameraCalibrationWizard::preselect({fits[0].get(), fits[1].get(), fits[2].get()});
    const CameraReproject& chosen = *fits[size_t(offered)];
    for (const auto& fit : fits)
        RecordProperty(fit->isFisheye ? "fisheye" : fit->calibrationFlags == 0x2C000 ? "extended" : "standard",
                       testing::PrintToString(fit->heldOutError) + " px left out, "
                           + testing::PrintToString(fit->avgReprojectionError) + " px in sample, "
                           + testing::PrintToString(worstErrorOverCoveredPicture(*fit, GetParam().lens))
                           + " px over the picture, refusal " + testing::PrintToString(int(fit->refusal)));

    EXPECT_NE(std::find(GetParam().acceptable.begin(), GetParam().acceptable.end(), offered),
              GetParam().acceptable.end())
        << "offered model " << int(offered);
    ASSERT_TRUE(chosen.isCalibrated);
    // The score comes from the captures the fits did not see: never better
    // than the error on their own captures.
    EXPECT_GE(chosen.heldOutError, chosen.avgReprojectionError);
    for (const Model which : GetParam().folding) {
        EXPECT_FALSE(fits[size_t(which)]->isCalibrated) << int(which);
        EXPECT_EQ(fits[size_t(which)]->refusal, LensRefusal::NotOneToOne) << int(which);
    }
    EXPECT_LT(worstErrorOverCoveredPicture(chosen, GetParam().lens), GetParam().worstPx);
    const cv::Mat truth = GetParam().lens.cameraMatrix;
    EXPECT_NEAR(chosen.cameraMatrix.at<double>(0, 0), truth.at<double>(0, 0), truth.at<double>(0, 0) * 0.01);
    EXPECT_NEAR(chosen.cameraMatrix.at<double>(0, 2), truth.at<double>(0, 2), 4.0);
    EXPECT_NEAR(chosen.cameraMatrix.at<double>(1, 2), truth.at<double>(1, 2), 4.0);
}

INSTANTIATE_TEST_SUITE_P(Lenses, CalibrationModelChoice,
                         ::testing::Values(LensCase{"ordinary", SyntheticLens::standard(), 600.0, {Model::Standard}, {}, 1.0},
                                           // The extended model reaches every pixel of this picture unmirrored,
                                           // though the inverse iteration stops short at its corners.
                                           LensCase{"fisheye", SyntheticLens::wideFisheye(), 420.0, {Model::Fisheye},
                                                    {Model::Standard}, 1.0}),
                         [](const ::testing::TestParamInfo<LensCase>& info) { return std::string(info.param.what); });

// Captures that disagree with each other (six at 640 x 480, then six of the
// same lens at 1280 x 960, all taken as of the first size) give fits whose
// error on left-out captures is far above their own: none is kept, whatever
// else refuses it.
TEST(CalibrationModelPrediction, CapturesThatDisagreeAreRefused)
{
    SyntheticLens full = SyntheticLens::standard();
    SyntheticLens half = full;
    half.size = cv::Size(640, 480);
    half.cameraMatrix = full.cameraMatrix.clone();
    for (int row : {0, 1}) {
        half.cameraMatrix.at<double>(row, row) *= 0.5;
        half.cameraMatrix.at<double>(row, 2) = (half.cameraMatrix.at<double>(row, 2) + 0.5) * 0.5 - 0.5;
    }
    const auto dictionary = makeAprilTagDictionary(false);
    CameraReproject captured;
    captured.setImageSize(half.size);
    for (const SyntheticLens& lens : {half, full}) {
        const SyntheticBoardCamera camera(lens);
        for (const BoardPose& pose : camera.heldPoses(6, 600.0)) {
            captured.addCapturedTagView(detectTags(camera.render(pose), dictionary).byId());
            captured.commitSamples();
        }
    }
    const std::shared_ptr<CameraReproject> extended = CameraCalibrationWizard::fitModel(captured, Model::Extended);
    EXPECT_FALSE(extended->isCalibrated);
    EXPECT_EQ(extended->refusal, LensRefusal::PoorPrediction);
    EXPECT_GT(extended->heldOutError, predictionFactorLimit * extended->avgReprojectionError);
    for (const Model which : {Model::Standard, Model::Extended, Model::Fisheye})
        EXPECT_FALSE(CameraCalibrationWizard::fitModel(captured, which)->isCalibrated) << int(which);
}
