#pragma once

#include <opencv2/core/mat.hpp>
#include <opencv2/core/types.hpp>

#include <QString>

class CalibrationPoses;

// Why a fitted lens model is not taken as a calibration. OpenCV returns a
// fit for almost any views, so a small error alone says nothing: a fit is
// kept only when the lens it describes could exist and the captures pin it
// down.
enum class LensRefusal {
    None,
    FitFailed,       // OpenCV gave up, or the matrices hold NaN or infinity
    RejectedCapture, // the newest capture did not fit the others
    UnstableFit,     // leaving one capture out, the fit failed
    TooFewPoses,
    TooLittleTilt,
    TiltOnlyUpDown,    // tilted about the picture's horizontal axis only
    TiltOnlyLeftRight, // about its vertical axis only
    TooLittleCoverage,
    PoorPrediction,    // the fit predicts captures left out of it far worse than it fits its own
    FocalLength,     // not positive, or far outside what the picture size allows
    UnevenFocalLengths,
    PrincipalPoint,  // outside the middle half of the picture
    NotOneToOne,     // the model folds the picture over somewhere
    UnknownLensModel, // a stored record marks its lens model by a key this version does not read
};

// Focal lengths between these multiples of the picture's longer side: from
// past a full half-sphere fisheye to a narrow telephoto.
constexpr double shortestFocalShare = 0.15;
constexpr double longestFocalShare = 4.0;
// fx and fy differ by at most this factor (square pixels give 1).
constexpr double focalRatioLimit = 1.25;

// Whether the camera matrix and coefficients describe a lens for a picture
// of this size: focal lengths, principal point, and a mapping that takes
// every pixel of the picture one to one (undistorted and projected back to
// within a pixel).
LensRefusal judgeLensModel(const cv::Mat& matrix, const cv::Mat& coefficients, bool fisheye, cv::Size picture);
// The poses' first unmet need as a refusal; None when they suffice.
LensRefusal judgePoses(const CalibrationPoses& poses);
// Whether a fit predicts captures left out of it (heldOutCaptureError) about
// as well as it fits its own corners (the calibration error, the corner
// finding's noise): far worse means the captures disagree with each other
// (another picture size, a board that moved during a capture).
constexpr double predictionFactorLimit = 3.0;
constexpr double leastPredictionLimitPx = 1.0;
LensRefusal judgePrediction(double heldOutError, double fitError);
// A refusal that asks for other board poses.
bool isPoseRefusal(LensRefusal refusal);

// One sentence for the user: what is wrong and what to do about it.
QString lensRefusalText(LensRefusal refusal);
