#include "streams/CanvasFrameMaps.h"

#include "device/CameraReproject.h"

#include <opencv2/imgproc.hpp>

#include <algorithm>

namespace Vision {

namespace {

const cv::Scalar white = cv::Scalar::all(255);

bool sameGeometry(const CanvasGeometry& a, const CanvasGeometry& b)
{
    return a.innerWidth == b.innerWidth && a.innerHeight == b.innerHeight && a.margin == b.margin &&
           a.lineThickness == b.lineThickness;
}

bool calibratedLens(const std::shared_ptr<CameraReproject>& lens, cv::Size size)
{
    return lens && lens->undistorts(size);
}

// The undistorted-picture point of every inner canvas pixel (the inverse of
// the warp, as the warp itself samples), and the inner pixels whose point
// lies on the picture or within the pixel that blends with its edge.
struct WarpSamples {
    cv::Mat x, y; // CV_32FC1, inner size
    cv::Rect reach;
};

WarpSamples warpSamples(const cv::Mat& warp, const CanvasGeometry& g, cv::Size picture)
{
    WarpSamples s{cv::Mat(g.innerHeight, g.innerWidth, CV_32FC1), cv::Mat(g.innerHeight, g.innerWidth, CV_32FC1), {}};
    const cv::Matx33d inverse(cv::Mat(warp.inv()));
    int left = g.innerWidth, top = g.innerHeight, right = -1, bottom = -1;
    for (int v = 0; v < g.innerHeight; ++v) {
        float* xs = s.x.ptr<float>(v);
        float* ys = s.y.ptr<float>(v);
        for (int u = 0; u < g.innerWidth; ++u) {
            const double z = inverse(2, 0) * u + inverse(2, 1) * v + inverse(2, 2);
            const double w = z != 0 ? 1.0 / z : 0.0;
            const double x = (inverse(0, 0) * u + inverse(0, 1) * v + inverse(0, 2)) * w;
            const double y = (inverse(1, 0) * u + inverse(1, 1) * v + inverse(1, 2)) * w;
            const bool reached = z > 0 && x > -1.0 && y > -1.0 && x < picture.width && y < picture.height;
            xs[u] = reached ? float(x) : -2.0f;
            ys[u] = reached ? float(y) : -2.0f;
            if (reached) {
                left = std::min(left, u);
                right = std::max(right, u);
                top = std::min(top, v);
                bottom = std::max(bottom, v);
            }
        }
    }
    if (right >= left && bottom >= top)
        s.reach = cv::Rect(left, top, right - left + 1, bottom - top + 1);
    return s;
}

} // namespace

bool CanvasFrameMaps::matches(const std::shared_ptr<CameraReproject>& lens, cv::Size size,
                              const CanvasProjection& projection) const
{
    return built && key.lens.lock() == lens && key.calibrated == calibratedLens(lens, size) && key.size == size &&
           key.interpolation == projection.interpolation && sameGeometry(key.geometry, projection.geometry) &&
           key.warp.size() == projection.warp.size() && cv::norm(key.warp, projection.warp, cv::NORM_INF) == 0;
}

void CanvasFrameMaps::prepare(const std::shared_ptr<CameraReproject>& lens, cv::Size size,
                              const CanvasProjection& projection)
{
    if (matches(lens, size, projection))
        return;
    build(lens, size, projection);
    key = Key{lens, calibratedLens(lens, size), size, projection.warp.clone(), projection.geometry, projection.interpolation};
    built = true;
}

void CanvasFrameMaps::build(const std::shared_ptr<CameraReproject>& lens, cv::Size size,
                            const CanvasProjection& projection)
{
    const CanvasGeometry& g = projection.geometry;
    WarpSamples samples = warpSamples(projection.warp, g, size);
    seen = samples.reach + cv::Point(g.margin, g.margin);
    map1.release();
    map2.release();
    offPicture.release();
    lensBorderUsed = calibratedLens(lens, size);
    if (lensBorderUsed) {
        lens->ComputeUndistortMaps();
        // Tables the lens could not build (it logged why): the frame is placed as it is.
        lensBorderUsed = !lens->undistortMap1.empty() && lens->undistortMap1.size() == size;
    }
    if (seen.empty())
        return;
    cv::Mat x = samples.x(samples.reach);
    cv::Mat y = samples.y(samples.reach);
    if (lensBorderUsed) {
        // Off the undistorted picture the warp's white shows, not the lens's border.
        cv::Mat before, after;
        cv::compare(x, -0.5, offPicture, cv::CMP_LT);
        for (const auto& [m, limit] : {std::pair{x, size.width - 0.5}, std::pair{y, size.height - 0.5}}) {
            cv::compare(m, limit, after, cv::CMP_GT);
            offPicture |= after;
        }
        cv::compare(y, -0.5, before, cv::CMP_LT);
        offPicture |= before;
        if (cv::countNonZero(offPicture) == 0)
            offPicture.release();
        // The frame pixel of each undistorted point, read off the lens's tables.
        cv::Mat lensX, lensY;
        cv::convertMaps(lens->undistortMap1, lens->undistortMap2, lensX, lensY, CV_32FC1);
        cv::Mat frameX, frameY;
        cv::remap(lensX, frameX, x, y, cv::INTER_LINEAR, cv::BORDER_REPLICATE);
        cv::remap(lensY, frameY, x, y, cv::INTER_LINEAR, cv::BORDER_REPLICATE);
        x = frameX;
        y = frameY;
    }
    cv::convertMaps(x, y, map1, map2, CV_16SC2);
}

void CanvasFrameMaps::project(const cv::Mat& frame, cv::Mat& canvas, const cv::Scalar& lensBorder) const
{
    const cv::Rect whole(0, 0, canvas.cols, canvas.rows);
    const cv::Rect reach = seen & whole;
    // White around the reached part, which the remap writes whole.
    for (const cv::Rect strip : {cv::Rect(0, 0, canvas.cols, reach.y), cv::Rect(0, reach.br().y, canvas.cols, canvas.rows),
                                 cv::Rect(0, reach.y, reach.x, reach.height),
                                 cv::Rect(reach.br().x, reach.y, canvas.cols, reach.height)}) {
        const cv::Rect inside = strip & whole;
        if (!inside.empty())
            canvas(inside).setTo(white);
    }
    if (!reach.empty()) {
        cv::Mat target = canvas(reach);
        cv::remap(frame, target, map1, map2, key.interpolation, cv::BORDER_CONSTANT, lensBorderUsed ? lensBorder : white);
        if (!offPicture.empty())
            target.setTo(white, offPicture);
    }
    drawWorkspaceFrame(canvas, key.geometry);
}

} // namespace Vision
