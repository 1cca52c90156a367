#include "camera/alignment/FrameTags.h"

#include <opencv2/imgproc.hpp>

TagDetections detectFrameTags(const cv::Mat& frame, const cv::Ptr<cv::aruco::Dictionary>& dictionary)
{
    cv::Mat grey = frame;
    if (frame.channels() > 1)
        cv::cvtColor(frame, grey, frame.channels() == 4 ? cv::COLOR_BGRA2GRAY : cv::COLOR_BGR2GRAY);
    CV_Assert(grey.type() == CV_8UC1);
    return detectTags(grey, dictionary, TagCornerRefinement::Contour);
}
