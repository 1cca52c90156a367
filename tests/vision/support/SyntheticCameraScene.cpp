#include "SyntheticCameraScene.h"

#include <opencv2/aruco.hpp>
#include <opencv2/calib3d.hpp>
#include <opencv2/imgproc.hpp>

namespace {

constexpr double radiansPerDegree = CV_PI / 180.0;

// Light material with a faint grain, steady from run to run.
cv::Mat materialPicture(cv::Size size)
{
    cv::Mat grain(size, CV_8UC1);
    cv::RNG rng(0x5eed);
    rng.fill(grain, cv::RNG::UNIFORM, 205, 235);
    cv::GaussianBlur(grain, grain, cv::Size(7, 7), 2.0);
    return grain;
}

} // namespace

SyntheticCameraScene::SyntheticCameraScene(SyntheticLens lens, cv::Size2d bed, double pixelsPerMm)
    : model(std::move(lens)), bedMm(bed), bedScale(pixelsPerMm),
      bedPicture(materialPicture(cv::Size(int(std::lround(bed.width * pixelsPerMm)),
                                          int(std::lround(bed.height * pixelsPerMm))))),
      rays(model.pixelRays())
{
    placeOverhead(cv::Point2d(bed.width / 2, bed.height / 2), 500.0, 0.0);
}

std::vector<cv::Point2d> SyntheticCameraScene::tagCornersMm(cv::Point2d topLeft, double side, bool mirrored) const
{
    const cv::Point2d tl = topLeft, tr = topLeft + cv::Point2d(side, 0), br = topLeft + cv::Point2d(side, side),
                      bl = topLeft + cv::Point2d(0, side);
    // A mirrored tag's first corner is its picture's top right.
    if (mirrored)
        return {tr, tl, bl, br};
    return {tl, tr, br, bl};
}

std::vector<cv::Point2d> SyntheticCameraScene::turnedTagCornersMm(cv::Point2d topLeft, double side) const
{
    const std::vector<cv::Point2d> upright = tagCornersMm(topLeft, side);
    return {upright[2], upright[3], upright[0], upright[1]};
}

void SyntheticCameraScene::drawTag(int id, cv::Point2d topLeft, double side, bool mirrored)
{
    pasteTag(id, topLeft, side, 1, mirrored);
}

void SyntheticCameraScene::drawTagTurned(int id, cv::Point2d topLeft, double side)
{
    pasteTag(id, topLeft, side, -1, true);
}

void SyntheticCameraScene::pasteTag(int id, cv::Point2d topLeft, double side, int flipCode, bool flipped)
{
    static const cv::Ptr<cv::aruco::Dictionary> dictionary =
        cv::aruco::getPredefinedDictionary(cv::aruco::DICT_APRILTAG_36h11);
    const int pixels = int(std::lround(side * bedScale));
    cv::Mat tag;
    cv::aruco::drawMarker(dictionary, id, pixels, tag, 1);
    if (flipped)
        cv::flip(tag, tag, flipCode);
    const cv::Rect at(int(std::lround(topLeft.x * bedScale)), int(std::lround(topLeft.y * bedScale)), pixels, pixels);
    tag.copyTo(bedPicture(at));
}

void SyntheticCameraScene::placeOverhead(cv::Point2d centre, double height, double tiltDegrees)
{
    onHead = false;
    cameraOverMm = centre;
    heightMm = height;
    tilt = tiltDegrees * radiansPerDegree;
    updatePose();
}

void SyntheticCameraScene::mountOnHead(cv::Point2d offset, double height)
{
    onHead = true;
    mountOffset = offset;
    heightMm = height;
    tilt = 0.0;
    updatePose();
}

void SyntheticCameraScene::moveHead(cv::Point2d head)
{
    headAt = head;
    updatePose();
}

void SyntheticCameraScene::updatePose()
{
    const cv::Point2d over = onHead ? headAt + mountOffset : cameraOverMm;
    const cv::Vec3d centre(over.x, over.y, -heightMm);
    const cv::Matx33d r(1, 0, 0, 0, std::cos(tilt), -std::sin(tilt), 0, std::sin(tilt), std::cos(tilt));
    cv::Rodrigues(r, rvec);
    tvec = -(r * centre);
}

cv::Matx33d SyntheticCameraScene::planeToRay() const
{
    cv::Matx33d r;
    cv::Rodrigues(rvec, r);
    return {r(0, 0), r(0, 1), tvec[0], r(1, 0), r(1, 1), tvec[1], r(2, 0), r(2, 1), tvec[2]};
}

cv::Mat SyntheticCameraScene::render() const
{
    // A camera pixel covers several texels: the picture is smoothed to about that footprint first,
    // as a lens would, so that point sampling does not alias the tag edges.
    const double footprint = bedScale / pixelsPerMmAtCentre();
    cv::Mat source = bedPicture;
    if (footprint > 1.5)
        cv::GaussianBlur(bedPicture, source, cv::Size(), 0.5 * footprint);
    // Texels of the bed picture: mm * bedScale - 0.5, the centre of texel 0 at 0.
    const cv::Matx33d toTexel(bedScale, 0, -0.5, 0, bedScale, -0.5, 0, 0, 1);
    return viewOfPlane(rays, toTexel * planeToRay().inv(), source, 40);
}

FakeCaptureBackend::FrameMaker SyntheticCameraScene::frameMaker() const
{
    // The frame is taken once: the scene stands still while the camera streams.
    return framesOf(render());
}

FakeCaptureBackend::FrameMaker SyntheticCameraScene::framesOf(cv::Mat grey)
{
    return [grey](const CaptureMode& mode, quint32) {
        cv::Mat sized;
        cv::resize(grey, sized, cv::Size(mode.size.width(), mode.size.height()), 0, 0, cv::INTER_AREA);
        if (mode.mediaType == QLatin1String("BGRA")) {
            cv::Mat bgra;
            cv::cvtColor(sized, bgra, cv::COLOR_GRAY2BGRA);
            return QByteArray(reinterpret_cast<const char*>(bgra.data), int(bgra.total() * bgra.elemSize()));
        }
        QByteArray bytes(reinterpret_cast<const char*>(sized.data), int(sized.total()));
        if (mode.mediaType == QLatin1String("NV12"))
            bytes.append(QByteArray(int(sized.total() / 2), char(128)));
        return bytes;
    };
}

cv::Point2d SyntheticCameraScene::undistortedPixelToBed(cv::Point2d pixel) const
{
    const cv::Matx33d k(model.cameraMatrix);
    const cv::Vec3d p = planeToRay().inv() * (k.inv() * cv::Vec3d(pixel.x, pixel.y, 1.0));
    return {p[0] / p[2], p[1] / p[2]};
}

cv::Point2d SyntheticCameraScene::bedToUndistortedPixel(cv::Point2d bedPoint) const
{
    const cv::Matx33d k(model.cameraMatrix);
    const cv::Vec3d p = k * planeToRay() * cv::Vec3d(bedPoint.x, bedPoint.y, 1.0);
    return {p[0] / p[2], p[1] / p[2]};
}

double SyntheticCameraScene::pixelsPerMmAtCentre() const
{
    const cv::Point2d centre = undistortedPixelToBed(cv::Point2d(model.size.width * 0.5, model.size.height * 0.5));
    const double half = 0.5;
    const double across = cv::norm(bedToUndistortedPixel(centre + cv::Point2d(half, 0)) -
                                   bedToUndistortedPixel(centre - cv::Point2d(half, 0)));
    const double down = cv::norm(bedToUndistortedPixel(centre + cv::Point2d(0, half)) -
                                 bedToUndistortedPixel(centre - cv::Point2d(0, half)));
    return (across + down) / (4.0 * half);
}

cv::Point2d SyntheticCameraScene::headOffset() const
{
    return undistortedPixelToBed(cv::Point2d(model.size.width * 0.5, model.size.height * 0.5)) - headAt;
}

std::vector<cv::Point2f> SyntheticCameraScene::project(const std::vector<cv::Point2d>& bedPoints) const
{
    std::vector<cv::Point3d> points;
    for (const cv::Point2d& p : bedPoints)
        points.emplace_back(p.x, p.y, 0.0);
    std::vector<cv::Point2d> image;
    if (model.fisheye)
        cv::fisheye::projectPoints(points, image, rvec, tvec, model.cameraMatrix, model.coefficients);
    else
        cv::projectPoints(points, rvec, tvec, model.cameraMatrix, model.coefficients, image);
    return std::vector<cv::Point2f>(image.begin(), image.end());
}
