#pragma once

#include "markers/MarkerTrack.h"

#include <opencv2/core/types.hpp>

#include <QList>
#include <QMap>
#include <QMutex>

#include <deque>
#include <vector>

// The tags detected over the last few frames: every tag's corners averaged
// over the kept batches, and how steadily tags are seen. Frames are added on
// the thread that processes them while the overlay reads on the GUI thread;
// every operation takes the store's mutex.
class VisionMarkers
{
public:
    // capacity: the number of detection batches (frames) kept.
    explicit VisionMarkers(int capacity);

    // One frame's detections, stamped now; unequal lists are ignored.
    void addDetections(std::vector<std::vector<cv::Point2f>> corners, std::vector<int> ids);
    void addDetectionsAt(qint64 time, std::vector<std::vector<cv::Point2f>> corners, std::vector<int> ids);
    // Every known id with its 4 averaged corners; empty for an id whose
    // samples have all gone.
    QMap<int, std::vector<cv::Point2f>> detectedMarkers();
    // Empty for an unknown id or one without samples.
    std::vector<cv::Point2f> markerCorners(int id);
    // Forgets the samples (ids and tracks stay) and the stability.
    void resetDetections();

    // The colour set the overlay draws a known id in; unknown ids are ignored.
    void setMarkerState(int id, int state);
    void setAcceptNewIds(bool on);
    int stability() const;
    int capacity() const;
    // Keeps the newest n batches from now on (at least one); older ones go now.
    void setCapacity(int n);
    QList<int> markerIds() const;

private:
    std::vector<cv::Point2f> cornersOf(int id);
    void pruneTo(int kept);

protected:
    // For overlays that draw the store under its mutex.
    mutable QMutex mutex;
    QList<int> ids; // in the order first accepted; never removed
    QMap<int, MarkerTrack> tracks;
    std::deque<qint64> batchTimes; // oldest first
    int kept;
    int steadiness = 0; // 0..kept
    bool acceptNewIds = true;
};
