#pragma once

#include <QByteArray>
#include <QImage>
#include <QSize>

#include <opencv2/core/mat.hpp>

// Test pictures that carry their frame number as large black and white
// blocks (16 bits, a 4 x 4 grid), which survive JPEG compression.
QImage numberedPicture(int number, QSize size);
// The picture as an OpenCV matrix of 3 (BGR) or 4 (BGRA) channels.
cv::Mat numberedColourMat(int number, QSize size, int channels);
// The picture's JPEG bytes (in colour).
QByteArray numberedJpeg(int number, QSize size);
// The number the picture carries; -1 for a null picture.
int pictureNumber(const QImage& picture);
