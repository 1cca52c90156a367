#pragma once

#include "markers/CornerAccumulator.h"

#include <opencv2/core/types.hpp>

#include <array>
#include <vector>

// The samples of one tag id: its four corners in the detector's order.
struct MarkerTrack {
    int id = 0;
    int colourGroup = 0; // the overlay's colour set
    std::array<CornerAccumulator, 4> corners;
    qint64 lastSeen = 0;

    void addSample(qint64 time, const std::vector<cv::Point2f>& points);
    void dropSamplesUpTo(qint64 time);
    void clear();
    bool hasSamples() const { return !corners[0].isEmpty(); }
    std::array<QPointF, 4> meanCorners();
};
