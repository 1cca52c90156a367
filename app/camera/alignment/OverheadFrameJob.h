#pragma once

#include "markers/FeatureMap.h"

#include <opencv2/aruco/dictionary.hpp>
#include <opencv2/core/mat.hpp>

#include <QSize>

#include <array>
#include <memory>
#include <vector>

class VisionMarkersInteractionLayer;

// The work on one undistorted frame of an overhead camera's alignment: the
// tags it shows, the features paired with the target's, and the perspective
// from workspace millimetres to image pixels that the pairs give.
struct OverheadFrameJob {
    QSize imageSize;
    bool runDetector = false;
    std::shared_ptr<VisionMarkersInteractionLayer> markersLayer; // receives the detections
    std::vector<int> detectedIds;
    std::vector<std::vector<cv::Point2f>> detectedCorners;
    cv::Mat homography;        // millimetres to pixels, 3 x 3 double
    cv::Mat inverseHomography; // pixels to millimetres
    std::array<cv::Point2d, 4> crossPx{}; // one tag size around the image centre: two horizontal, two vertical
    cv::Mat frame;
    int frameWidth = 0;
    int frameHeight = 0;
    float tagSize = 4.0f;
    float tagGap = 2.0f;
    double dotsPerMm = 0.0; // at the image centre, rounded up to hundredths
    FeatureMap targetFeatures;
    FeatureMap detectedFeatures; // updated with the tags matched
    bool useTags = false;
    bool useExtendedDictionary = true;
    cv::Ptr<cv::aruco::Dictionary> dictionary;

    // Detects (with runDetector), pairs the features with the target's and
    // computes the mapping; without any pair, or when the pairs give no
    // perspective, the job keeps no mapping.
    void detectTags();

    // The two arms' pixel length over their millimetre length, rounded up to
    // hundredths.
    static double dotsPerMmOfArms(double armA, double armB, double armMm);

private:
    void runDetection();
    void pairNamedFeatures(std::vector<cv::Point2f>& target, std::vector<cv::Point2f>& image) const;
    void pairTags(std::vector<cv::Point2f>& target, std::vector<cv::Point2f>& image);
    void computeMapping(const std::vector<cv::Point2f>& target, const std::vector<cv::Point2f>& image);
};
