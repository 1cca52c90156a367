#include "tags/AprilTagDictionary.h"

#include <opencv2/core.hpp>

namespace {

int predefinedCount()
{
    static const int count = cv::aruco::getPredefinedDictionary(cv::aruco::DICT_APRILTAG_36h11)->bytesList.rows;
    return count;
}

} // namespace

cv::Ptr<cv::aruco::Dictionary> makeAprilTagDictionary(bool extended)
{
    const cv::Ptr<cv::aruco::Dictionary> plain = cv::aruco::getPredefinedDictionary(cv::aruco::DICT_APRILTAG_36h11);
    return extended ? withMirroredMarkers(*plain) : plain;
}

cv::Ptr<cv::aruco::Dictionary> mirroredDictionary(const cv::aruco::Dictionary& dictionary)
{
    cv::Mat bytes = dictionary.bytesList.clone();
    for (int row = 0; row < bytes.rows; ++row) {
        cv::Mat bits = cv::aruco::Dictionary::getBitsFromByteList(bytes.row(row), dictionary.markerSize);
        cv::Mat flipped;
        cv::flip(bits, flipped, 1);
        cv::aruco::Dictionary::getByteListFromBits(flipped).copyTo(bytes.row(row));
    }
    return cv::makePtr<cv::aruco::Dictionary>(bytes, dictionary.markerSize, dictionary.maxCorrectionBits);
}

cv::Ptr<cv::aruco::Dictionary> withMirroredMarkers(const cv::aruco::Dictionary& dictionary)
{
    cv::Mat bytes = dictionary.bytesList.clone();
    bytes.push_back(mirroredDictionary(dictionary)->bytesList);
    return cv::makePtr<cv::aruco::Dictionary>(bytes, dictionary.markerSize, dictionary.maxCorrectionBits);
}

bool holdsMirroredMarkers(const cv::aruco::Dictionary& dictionary)
{
    return dictionary.bytesList.rows > predefinedCount();
}
