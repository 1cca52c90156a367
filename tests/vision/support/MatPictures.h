#pragma once

#include <QByteArray>
#include <QString>

#include <opencv2/core/mat.hpp>

// OpenCV matrices in and out of picture files through the toolkit's image readers and writers,
// so that the program's tests need not load OpenCV's codec library (and the long chain of
// libraries behind it) at every start.
//
// The JPEG bytes of a grey (CV_8UC1) or BGR (CV_8UC3) matrix at the given quality.
QByteArray jpegOfMat(const cv::Mat& picture, int quality);
// The picture file as a grey matrix (CV_8UC1); an empty matrix when it cannot be read.
cv::Mat greyMatOfFile(const QString& path);
