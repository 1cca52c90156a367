#pragma once

#include <opencv2/aruco/dictionary.hpp>
#include <opencv2/core/types.hpp>

#include <QMap>

#include <vector>

// The tags found in one frame: corner lists (4 points each, in the
// detector's order) and their ids, pairwise.
struct TagDetections {
    std::vector<std::vector<cv::Point2f>> corners;
    std::vector<int> ids;

    // Id -> corners, for the calibration views (a repeated id keeps its last).
    QMap<int, std::vector<cv::Point2f>> byId() const;
};

// For a dictionary whose second half mirrors its first: a mirrored detection
// takes the id it mirrors, its corners reordered (c0, c1, c2, c3) ->
// (c1, c0, c3, c2) so they run as on the burned tag.
void arrangeTagGrid(const cv::aruco::Dictionary& dictionary, std::vector<std::vector<cv::Point2f>>& corners,
                    std::vector<int>& ids);
// When an id occurs more than once, keeps only the detections whose id
// occurs once: a repeated id cannot tell which copy is which tag.
void keepUniqueTagDetections(std::vector<std::vector<cv::Point2f>>& corners, std::vector<int>& ids);
