#include "camera/alignment/HeadFrameJob.h"

#include "camera/alignment/FrameTags.h"

#include "widgets/VisionMarkersInteractionLayer.h"

#include <QDebug>

#include <opencv2/calib3d.hpp>
#include <opencv2/imgproc.hpp>

namespace {

cv::Point2d mapThrough(const cv::Mat& h, const cv::Point2d& p)
{
    const cv::Matx33d m(h);
    const cv::Vec3d q = m * cv::Vec3d(p.x, p.y, 1.0);
    return {q[0] / q[2], q[1] / q[2]};
}

} // namespace

void HeadFrameJob::detectTags()
{
    const TagDetections found = detectFrameTags(frame, dictionary);
    detectedIds = found.ids;
    detectedCorners = found.corners;
    if (markersLayer)
        markersLayer->addDetections(detectedCorners, detectedIds);
    mapGrid();
}

bool HeadFrameJob::gridPlace(int id, cv::Point2d& place) const
{
    const int k = id - firstTagId;
    if (k < 0 || k >= gridColumns * gridRows)
        return false;
    const double s = double(tagSize) + double(tagGap);
    place = cv::Point2d((k % gridColumns) * s, (k / gridColumns) * s);
    return true;
}

std::array<cv::Point2f, 4> HeadFrameJob::cornerTargets(const cv::Point2d& place) const
{
    const float x = float(place.x);
    const float y = float(place.y);
    const float a = tagSize;
    return {cv::Point2f(x + a, -y), cv::Point2f(x, -y), cv::Point2f(x, -y - a), cv::Point2f(x + a, -y - a)};
}

bool HeadFrameJob::mapGrid()
{
    std::vector<cv::Point2f> target;
    std::vector<cv::Point2f> image;
    if (markersLayer) {
        const QMap<int, std::vector<cv::Point2f>> seen = markersLayer->detectedMarkers();
        for (auto it = seen.cbegin(); it != seen.cend(); ++it) {
            cv::Point2d place;
            if (it->size() != 4 || !gridPlace(it.key(), place))
                continue;
            const std::array<cv::Point2f, 4> corners = cornerTargets(place);
            for (size_t k = 0; k < 4; ++k) {
                target.push_back(corners[k]);
                image.push_back((*it)[k]);
            }
        }
    }
    if (target.empty()) {
        centreOffset = QPointF();
        return false;
    }
    if (!computeMapping(target, image))
        return false;
    const double s = double(tagSize) + double(tagGap);
    const double a = tagSize;
    const cv::Point2d c = mapThrough(inverseHomography, cv::Point2d(frameWidth * 0.5, frameHeight * 0.5));
    // The centre of the grid's empty middle cell.
    const cv::Point2d t(3 * s + a / 2, -(2 * s + a / 2));
    centreOffset = QPointF(c.x - t.x, t.y - c.y);
    targetOrigin = targetCentre - QPointF(axisSigns.x() * (3 * s + a / 2), axisSigns.y() * (2 * s + a / 2));
    measureCentre(c);
    return true;
}

bool HeadFrameJob::computeManualPerspective(const std::vector<cv::Point2f>& markers, QSizeF zone)
{
    if (!(zone.width() > 0.0) || !(zone.height() > 0.0) || markers.size() != 4)
        return false;
    const float hx = float(zone.width() - tagSize) / 2.0f;
    const float hy = float(zone.height() - tagSize) / 2.0f;
    const std::vector<cv::Point2f> target{{-hx, -hy}, {hx, -hy}, {hx, hy}, {-hx, hy}};
    if (!computeMapping(target, markers))
        return false;
    const cv::Point2d c = mapThrough(inverseHomography, cv::Point2d(frameWidth * 0.5, frameHeight * 0.5));
    // Marker 1 lies at the zone's top left: the target's y runs against the machine's, as the
    // grid's does, so the offset takes y back as the grid's centre offset does.
    centreOffset = QPointF(c.x, -c.y);
    targetOrigin = targetCentre;
    measureCentre(c);
    return true;
}

bool HeadFrameJob::computeMapping(const std::vector<cv::Point2f>& target, const std::vector<cv::Point2f>& image)
{
    try {
        // Every pair counts (least squares): the target is known exactly.
        const cv::Mat h = cv::findHomography(target, image, 0);
        if (h.empty())
            return false;
        homography = h;
        inverseHomography = h.inv();
        return true;
    } catch (const std::exception&) {
        qDebug() << "HeadAlignCamera::detectTags - Exception calculating perspectiveTransform";
        return false;
    }
}

void HeadFrameJob::measureCentre(const cv::Point2d& c)
{
    const double a = tagSize;
    const cv::Point2d arms[4] = {{c.x - a / 2, c.y}, {c.x + a / 2, c.y}, {c.x, c.y - a / 2}, {c.x, c.y + a / 2}};
    for (size_t k = 0; k < 4; ++k)
        crossPx[k] = mapThrough(homography, arms[k]);
    dotsPerMm = (cv::norm(crossPx[1] - crossPx[0]) + cv::norm(crossPx[3] - crossPx[2])) / (2.0 * a);
}
