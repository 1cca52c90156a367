#include "tags/TagDetector.h"

#include "tags/AprilTagDictionary.h"

#include <QDebug>

#include <opencv2/aruco.hpp>

TagDetections detectTags(const cv::Mat& grey, const cv::Ptr<cv::aruco::Dictionary>& dictionary,
                         TagCornerRefinement refinement)
{
    TagDetections found;
    if (grey.empty() || !dictionary)
        return found;
    const cv::Ptr<cv::aruco::DetectorParameters> parameters = cv::aruco::DetectorParameters::create();
    parameters->cornerRefinementMethod = refinement == TagCornerRefinement::Contour ? cv::aruco::CORNER_REFINE_CONTOUR
                                                                                   : cv::aruco::CORNER_REFINE_SUBPIX;
    try {
        cv::aruco::detectMarkers(grey, dictionary, found.corners, found.ids, parameters);
    } catch (const cv::Exception& e) {
        qDebug() << "VISION: tag detection failed" << e.what();
        return {};
    }
    if (holdsMirroredMarkers(*dictionary))
        arrangeTagGrid(*dictionary, found.corners, found.ids);
    keepUniqueTagDetections(found.corners, found.ids);
    return found;
}
