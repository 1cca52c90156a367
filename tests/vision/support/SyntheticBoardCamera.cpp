#include "SyntheticBoardCamera.h"

#include <opencv2/aruco.hpp>
#include <opencv2/calib3d.hpp>
#include <opencv2/imgproc.hpp>

#include <cmath>

namespace {

constexpr double pitch = 30.0;   // mm between tags
constexpr double tagSide = 20.0; // mm
constexpr double margin = 20.0;  // mm of white around the tags
constexpr double texelsPerMm = 10.0;
constexpr double degree = CV_PI / 180.0;

cv::Mat boardTexture()
{
    const int width = int(((SyntheticBoardCamera::columns - 1) * pitch + tagSide + 2 * margin) * texelsPerMm);
    const int height = int(((SyntheticBoardCamera::rows - 1) * pitch + tagSide + 2 * margin) * texelsPerMm);
    cv::Mat board(height, width, CV_8UC1, cv::Scalar(255));
    const cv::Ptr<cv::aruco::Dictionary> dictionary = cv::aruco::getPredefinedDictionary(cv::aruco::DICT_APRILTAG_36h11);
    const int side = int(tagSide * texelsPerMm);
    for (int row = 0; row < SyntheticBoardCamera::rows; ++row) {
        for (int column = 0; column < SyntheticBoardCamera::columns; ++column) {
            cv::Mat tag;
            cv::aruco::drawMarker(dictionary, SyntheticBoardCamera::firstId + row * SyntheticBoardCamera::columns + column,
                                  side, tag, 1);
            const int x = int((margin + column * pitch) * texelsPerMm);
            const int y = int((margin + row * pitch) * texelsPerMm);
            tag.copyTo(board(cv::Rect(x, y, side, side)));
        }
    }
    // Softens the texel steps that the camera would otherwise alias.
    cv::GaussianBlur(board, board, cv::Size(5, 5), 1.2);
    return board;
}

cv::Matx33d boardToRay(const BoardPose& pose)
{
    cv::Matx33d r;
    cv::Rodrigues(pose.rotation, r);
    return {r(0, 0), r(0, 1), pose.translation[0], r(1, 0), r(1, 1), pose.translation[1],
            r(2, 0), r(2, 1), pose.translation[2]};
}

} // namespace

SyntheticLens SyntheticLens::standard()
{
    SyntheticLens lens;
    lens.cameraMatrix = (cv::Mat_<double>(3, 3) << 1000, 0, 645, 0, 1004, 478, 0, 0, 1);
    lens.coefficients = (cv::Mat_<double>(5, 1) << -0.28, 0.09, 0.001, -0.0005, 0.0);
    return lens;
}

SyntheticLens SyntheticLens::wideFisheye()
{
    SyntheticLens lens;
    lens.fisheye = true;
    lens.cameraMatrix = (cv::Mat_<double>(3, 3) << 660, 0, 645, 0, 664, 478, 0, 0, 1);
    lens.coefficients = (cv::Mat_<double>(4, 1) << 0.05, -0.02, 0.004, -0.0005);
    return lens;
}

SyntheticLens SyntheticLens::plainSmall()
{
    SyntheticLens lens;
    lens.size = cv::Size(320, 240);
    lens.cameraMatrix = (cv::Mat_<double>(3, 3) << 320, 0, 160, 0, 320, 120, 0, 0, 1);
    lens.coefficients = cv::Mat::zeros(5, 1, CV_64F);
    return lens;
}

SyntheticBoardCamera::SyntheticBoardCamera(SyntheticLens lens)
    : model(std::move(lens)), rays(model.pixelRays()), texture(boardTexture())
{
}

std::vector<cv::Point3f> SyntheticBoardCamera::tagCorners(int id)
{
    const int k = id - firstId;
    const float x = float((k % columns) * pitch);
    const float y = float((k / columns) * pitch);
    const float s = float(tagSide);
    return {{x, y, 0}, {x + s, y, 0}, {x + s, y + s, 0}, {x, y + s, 0}};
}

std::vector<BoardPose> SyntheticBoardCamera::poses(int count) const
{
    // The board's middle, and how far from the camera it is for this lens.
    const cv::Vec3d middle(((columns - 1) * pitch + tagSide) / 2, ((rows - 1) * pitch + tagSide) / 2, 0);
    const double distance = 0.4 * model.cameraMatrix.at<double>(0, 0);
    std::vector<BoardPose> out;
    for (int i = 0; i < count; ++i) {
        const double phase = 2.0 * CV_PI * i / count;
        const cv::Vec3d rotation(25.0 * degree * std::sin(phase), 25.0 * degree * std::cos(phase), 0.15 * std::sin(3 * phase));
        cv::Matx33d r;
        cv::Rodrigues(rotation, r);
        const cv::Vec3d at(0.16 * distance * std::cos(phase), 0.08 * distance * std::sin(2 * phase), distance);
        out.push_back({rotation, at - r * middle});
    }
    return out;
}

std::vector<BoardPose> SyntheticBoardCamera::heldPoses(int count, double distanceMm) const
{
    struct Place {
        cv::Point2d fraction; // of the view
        cv::Vec3d rotation;
    };
    static const Place places[] = {
        {{0.25, 0.25}, {0.45, -0.45, 0.05}}, {{0.75, 0.25}, {0.45, 0.45, -0.05}}, {{0.75, 0.75}, {-0.45, 0.45, 0.05}},
        {{0.25, 0.75}, {-0.45, -0.45, -0.05}}, {{0.50, 0.50}, {0.0, 0.55, 0.10}}, {{0.50, 0.45}, {0.55, 0.0, -0.10}},
        {{0.15, 0.50}, {0.30, -0.50, 0.20}}, {{0.85, 0.50}, {-0.30, 0.50, -0.20}}, {{0.50, 0.20}, {0.50, 0.20, 0.30}},
        {{0.50, 0.80}, {-0.50, -0.20, -0.30}}, {{0.20, 0.20}, {0.20, -0.30, 0.60}}, {{0.80, 0.80}, {-0.20, 0.30, -0.60}},
    };
    std::vector<BoardPose> out;
    for (int i = 0; i < count && i < int(std::size(places)); ++i) {
        const cv::Point2d pixel(places[i].fraction.x * model.size.width, places[i].fraction.y * model.size.height);
        out.push_back(poseAt(pixel, distanceMm, places[i].rotation));
    }
    return out;
}

BoardPose SyntheticBoardCamera::poseAt(cv::Point2d pixel, double distanceMm, cv::Vec3d rotation) const
{
    const cv::Vec3d middle(((columns - 1) * pitch + tagSide) / 2, ((rows - 1) * pitch + tagSide) / 2, 0);
    const cv::Matx33d k(model.cameraMatrix);
    cv::Vec3d ray = k.inv() * cv::Vec3d(pixel.x, pixel.y, 1.0);
    ray *= distanceMm / cv::norm(ray);
    cv::Matx33d r;
    cv::Rodrigues(rotation, r);
    return {rotation, ray - r * middle};
}

cv::Mat SyntheticBoardCamera::render(const BoardPose& pose) const
{
    // Texels of the board picture: (mm + margin) * texelsPerMm - 0.5, the centre of texel 0 at 0.
    const double shift = margin * texelsPerMm - 0.5;
    const cv::Matx33d toTexel(texelsPerMm, 0, shift, 0, texelsPerMm, shift, 0, 0, 1);
    return viewOfPlane(rays, toTexel * boardToRay(pose).inv(), texture, 255);
}

std::vector<cv::Point2f> SyntheticBoardCamera::projectTag(const BoardPose& pose, int id) const
{
    std::vector<cv::Point2f> image;
    const std::vector<cv::Point3f> corners = tagCorners(id);
    if (model.fisheye)
        cv::fisheye::projectPoints(corners, image, pose.rotation, pose.translation, model.cameraMatrix,
                                   model.coefficients);
    else
        cv::projectPoints(corners, pose.rotation, pose.translation, model.cameraMatrix, model.coefficients, image);
    return image;
}

cv::Mat SyntheticLens::pixelRays() const
{
    std::vector<cv::Point2f> pixels;
    pixels.reserve(size_t(size.area()));
    for (int y = 0; y < size.height; ++y)
        for (int x = 0; x < size.width; ++x)
            pixels.emplace_back(float(x), float(y));
    std::vector<cv::Point2f> rays;
    if (fisheye)
        cv::fisheye::undistortPoints(pixels, rays, cameraMatrix, coefficients);
    else
        cv::undistortPoints(pixels, rays, cameraMatrix, coefficients, cv::noArray(), cv::noArray(),
                            {cv::TermCriteria::COUNT | cv::TermCriteria::EPS, 50, 1e-9});
    return cv::Mat(rays, true).reshape(2, size.height);
}

cv::Mat viewOfPlane(const cv::Mat& rays, const cv::Matx33d& rayToTexel, const cv::Mat& picture, double border)
{
    cv::Mat texels;
    cv::perspectiveTransform(rays, texels, cv::Mat(rayToTexel));
    cv::Mat view;
    cv::remap(picture, view, texels, cv::noArray(), cv::INTER_LINEAR, cv::BORDER_CONSTANT, cv::Scalar(border));
    return view;
}
