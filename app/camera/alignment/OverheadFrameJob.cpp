#include "camera/alignment/OverheadFrameJob.h"

#include "camera/alignment/FrameTags.h"

#include "widgets/MarkerStateColours.h"
#include "widgets/VisionMarkersInteractionLayer.h"

#include <QDebug>

#include <opencv2/calib3d.hpp>
#include <opencv2/imgproc.hpp>

#include <cmath>

namespace {

const QString tagPrefix = QStringLiteral("APRILTAG_");

cv::Point2f toCv(const QPointF& point)
{
    return {float(point.x()), float(point.y())};
}

cv::Point2d mapThrough(const cv::Mat& h, const cv::Point2d& p)
{
    const cv::Matx33d m(h);
    const cv::Vec3d q = m * cv::Vec3d(p.x, p.y, 1.0);
    return {q[0] / q[2], q[1] / q[2]};
}

} // namespace

double OverheadFrameJob::dotsPerMmOfArms(double armA, double armB, double armMm)
{
    return std::ceil((armA + armB) / (2.0 * armMm) * 100.0) / 100.0;
}

void OverheadFrameJob::detectTags()
{
    if (runDetector)
        runDetection();
    std::vector<cv::Point2f> target;
    std::vector<cv::Point2f> image;
    pairNamedFeatures(target, image);
    pairTags(target, image);
    if (target.empty())
        return;
    computeMapping(target, image);
}

void OverheadFrameJob::runDetection()
{
    const TagDetections found = detectFrameTags(frame, dictionary);
    detectedIds = found.ids;
    detectedCorners = found.corners;
    if (markersLayer)
        markersLayer->addDetections(detectedCorners, detectedIds);
}

void OverheadFrameJob::pairNamedFeatures(std::vector<cv::Point2f>& target, std::vector<cv::Point2f>& image) const
{
    for (auto it = detectedFeatures.cbegin(); it != detectedFeatures.cend(); ++it) {
        if (useTags && it.key().startsWith(tagPrefix))
            continue;
        const auto wanted = targetFeatures.constFind(it.key());
        if (wanted == targetFeatures.cend() || wanted->size() != it->size())
            continue;
        for (qsizetype k = 0; k < it->size(); ++k) {
            image.push_back(toCv(it->at(k)));
            target.push_back(toCv(wanted->at(k)));
        }
    }
}

void OverheadFrameJob::pairTags(std::vector<cv::Point2f>& target, std::vector<cv::Point2f>& image)
{
    if (!markersLayer)
        return;
    const QMap<int, std::vector<cv::Point2f>> seen = markersLayer->detectedMarkers();
    for (auto it = seen.cbegin(); it != seen.cend(); ++it) {
        if (!useTags) {
            markersLayer->setMarkerState(it.key(), int(MarkerState::Detected));
            continue;
        }
        const QString name = tagFeatureName(it.key());
        const auto wanted = targetFeatures.constFind(name);
        if (it->size() != 4 || wanted == targetFeatures.cend() || wanted->size() != 4)
            continue;
        QList<QPointF> corners;
        for (int k = 0; k < 4; ++k) {
            image.push_back((*it)[size_t(k)]);
            target.push_back(toCv(wanted->at(k)));
            corners.append(QPointF((*it)[size_t(k)].x, (*it)[size_t(k)].y));
        }
        detectedFeatures.insert(name, corners);
        markersLayer->setMarkerState(it.key(), int(MarkerState::Matched));
    }
}

void OverheadFrameJob::computeMapping(const std::vector<cv::Point2f>& target, const std::vector<cv::Point2f>& image)
{
    try {
        // Every pair counts (least squares): the target is known exactly.
        const cv::Mat h = cv::findHomography(target, image, 0);
        if (h.empty())
            return;
        homography = h;
        inverseHomography = h.inv();
        const cv::Point2d c = mapThrough(inverseHomography, cv::Point2d(frameWidth * 0.5, frameHeight * 0.5));
        const double a = tagSize;
        const cv::Point2d arms[4] = {{c.x - a / 2, c.y}, {c.x + a / 2, c.y}, {c.x, c.y - a / 2}, {c.x, c.y + a / 2}};
        for (int k = 0; k < 4; ++k)
            crossPx[size_t(k)] = mapThrough(homography, arms[k]);
        dotsPerMm = dotsPerMmOfArms(cv::norm(crossPx[1] - crossPx[0]), cv::norm(crossPx[3] - crossPx[2]), a);
    } catch (const std::exception&) {
        qDebug() << "OverheadAlignCamera::detectTags - Exception calculating perspectiveTransform";
    }
}
