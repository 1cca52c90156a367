#pragma once

#include <opencv2/aruco/dictionary.hpp>
#include <opencv2/core/mat.hpp>

#include <QPointF>
#include <QSize>

#include <array>
#include <memory>
#include <vector>

class VisionMarkersInteractionLayer;

// The work on one undistorted frame of a head camera's alignment: the grid
// tags it shows (or the four clicked markers), the perspective from the
// target's own millimetres to image pixels, and where the image centre lies
// relative to the target's centre.
//
// Target millimetres: tag 327's corner at the origin, columns along +x,
// rows along -y (the grid's downward direction negated); the record writer
// turns them back into machine millimetres.
struct HeadFrameJob {
    QSize imageSize;
    std::shared_ptr<VisionMarkersInteractionLayer> markersLayer; // receives the detections
    std::vector<int> detectedIds;
    std::vector<std::vector<cv::Point2f>> detectedCorners;
    QPointF centreOffset;      // image centre from the target centre, mm, grid orientation
    cv::Mat homography;        // target millimetres to pixels, 3 x 3 double
    cv::Mat inverseHomography; // pixels to target millimetres
    std::array<cv::Point2d, 4> crossPx{}; // one tag size around the image centre: two horizontal, two vertical
    cv::Mat frame;
    int frameWidth = 0;
    int frameHeight = 0;
    float tagSize = 4.0f;
    float tagGap = 2.0f;
    double dotsPerMm = 0.0;
    QPointF targetCentre; // machine mm
    QPointF targetOrigin; // machine mm of the target's own origin
    int firstTagId = 327;
    int gridColumns = 7;
    int gridRows = 5;
    cv::Ptr<cv::aruco::Dictionary> dictionary;
    QPointF axisSigns{1.0, 1.0}; // -1 on an axis the device mirrors

    // Detects the grid's tags (into the markers layer) and computes the
    // mapping from every grid tag the layer reports with four corners.
    void detectTags();
    // Pairs the layer's tags with their grid places and computes the mapping;
    // false without a pair or a perspective.
    bool mapGrid();
    // The perspective of four clicked marker centres (zone centre at the
    // origin, markers at the zone's corners inset by half a tag); false
    // without a zone or a perspective.
    bool computeManualPerspective(const std::vector<cv::Point2f>& markers, QSizeF zone);

    // The grid place of a tag id (its corner nearest the origin), or false
    // when the id is not in the grid.
    bool gridPlace(int id, cv::Point2d& place) const;
    // Target millimetres of the four corners of the tag at a grid place, in
    // the detector's corner order.
    std::array<cv::Point2f, 4> cornerTargets(const cv::Point2d& place) const;

private:
    bool computeMapping(const std::vector<cv::Point2f>& target, const std::vector<cv::Point2f>& image);
    void measureCentre(const cv::Point2d& centreMm);
};
