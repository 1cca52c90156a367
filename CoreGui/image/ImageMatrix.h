#pragma once

#include <QImage>

#include <opencv2/core/mat.hpp>

// Copies an image into an 8-bit matrix of the image processing library. With
// fourChannels the matrix has the pixels of 32-bit ARGB in memory order (blue,
// green, red, alpha) with alpha forced to 255; otherwise it is the 8-bit grey
// form of the image, one channel.
cv::Mat imageToMatrix(const QImage& image, bool fourChannels);
// The same of the image turned by +90 degrees when rotate is set; size gets
// the matrix's width and height (after the turn).
cv::Mat imageToMatrix(const QImage& image, bool fourChannels, bool rotate, QSize& size);

// Replaces out by the matrix's pixels, one block copy per row: colour gives
// 32-bit ARGB from a four-channel matrix, otherwise 8-bit grey from a
// one-channel matrix (the caller passes a matrix of that kind).
void matToQImage(const cv::Mat& matrix, QImage& out, bool colour);
