#include "markers/VisionMarkers.h"

#include <QDateTime>
#include <QMutexLocker>

VisionMarkers::VisionMarkers(int capacity) : kept(capacity)
{
}

void VisionMarkers::addDetections(std::vector<std::vector<cv::Point2f>> corners, std::vector<int> ids)
{
    addDetectionsAt(QDateTime::currentMSecsSinceEpoch(), std::move(corners), std::move(ids));
}

void VisionMarkers::pruneTo(int count)
{
    while (batchTimes.size() > size_t(std::max(count, 0))) {
        const qint64 oldest = batchTimes.front();
        for (int id : ids)
            tracks[id].dropSamplesUpTo(oldest);
        batchTimes.pop_front();
    }
}

void VisionMarkers::addDetectionsAt(qint64 time, std::vector<std::vector<cv::Point2f>> corners, std::vector<int> found)
{
    QMutexLocker lock(&mutex);
    if (corners.size() != found.size())
        return;
    batchTimes.push_back(time);
    pruneTo(kept);
    steadiness = std::min(steadiness, kept);
    if (found.empty()) {
        steadiness = std::max(steadiness - 1, 0);
        return;
    }
    for (size_t i = 0; i < found.size(); ++i) {
        const int id = found[i];
        auto track = tracks.find(id);
        if (track == tracks.end()) {
            if (!acceptNewIds)
                continue;
            track = tracks.insert(id, MarkerTrack{id, 0, {}, 0});
            ids << id;
        }
        track->addSample(time, corners[i]);
    }
    if (steadiness < kept)
        ++steadiness;
}

std::vector<cv::Point2f> VisionMarkers::cornersOf(int id)
{
    const auto track = tracks.find(id);
    if (track == tracks.end() || !track->hasSamples())
        return {};
    std::vector<cv::Point2f> corners;
    for (const QPointF& p : track->meanCorners())
        corners.emplace_back(float(p.x()), float(p.y()));
    return corners;
}

QMap<int, std::vector<cv::Point2f>> VisionMarkers::detectedMarkers()
{
    QMutexLocker lock(&mutex);
    QMap<int, std::vector<cv::Point2f>> markers;
    for (int id : ids)
        markers.insert(id, cornersOf(id));
    return markers;
}

std::vector<cv::Point2f> VisionMarkers::markerCorners(int id)
{
    QMutexLocker lock(&mutex);
    return cornersOf(id);
}

void VisionMarkers::resetDetections()
{
    QMutexLocker lock(&mutex);
    for (MarkerTrack& track : tracks)
        track.clear();
    steadiness = 0;
}

void VisionMarkers::setAcceptNewIds(bool on)
{
    QMutexLocker lock(&mutex);
    acceptNewIds = on;
}

int VisionMarkers::stability() const
{
    QMutexLocker lock(&mutex);
    return steadiness;
}

int VisionMarkers::capacity() const
{
    QMutexLocker lock(&mutex);
    return kept;
}

void VisionMarkers::setCapacity(int n)
{
    QMutexLocker lock(&mutex);
    kept = std::max(n, 1);
    pruneTo(kept);
    steadiness = std::min(steadiness, kept);
}

QList<int> VisionMarkers::markerIds() const
{
    QMutexLocker lock(&mutex);
    return ids;
}

void VisionMarkers::setMarkerState(int id, int state)
{
    QMutexLocker lock(&mutex);
    const auto track = tracks.find(id);
    if (track != tracks.end())
        track->colourGroup = state;
}
