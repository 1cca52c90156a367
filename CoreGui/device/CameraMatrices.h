#pragma once

#include <QList>
#include <QPointF>

#include <opencv2/core/mat.hpp>
#include <opencv2/core/types.hpp>

struct FrameMapping;

// Operations on the 3 x 3 double matrices of camera records (projections act
// on column vectors: a point p maps to M * p). Each returns a new matrix and
// leaves its argument alone. Stored matrices are 9 numbers column by column:
// entry i is row i mod 3, column i div 3.

// An empty matrix unless there are exactly 9 numbers.
cv::Mat matrixFromList(const QList<double>& numbers);
// The 9 entries in stored order; empty for a matrix that is not 3 x 3.
QList<double> matrixToColumnList(const cv::Mat& m);

// diag(a, b, 1) * m.
cv::Mat scaleMatrixRows(const cv::Mat& m, double a, double b);
cv::Mat scaleMatrixRowsUniform(const cv::Mat& m, double factor);
// diag(1 / sx, 1 / sy, 1) * m.
cv::Mat divideProjectionRows(const cv::Mat& m, double sx, double sy);
// A projection of image pixels made on frames of one mode used on frames of
// another (SensorModes::mapping): the frame's pixel reaches the point its
// counterpart in the aligned frame reached.
cv::Mat projectionForFrame(const cv::Mat& m, const FrameMapping& frameToAligned);
// T(a, b) * m with T the translation by (a, b): a times row 2 is added to
// row 0 and b times row 2 to row 1.
cv::Mat translateMatrix(const cv::Mat& m, double a, double b);
cv::Mat translateMatrix(const cv::Mat& m, const QPointF& by);
cv::Mat translateMatrix(const cv::Mat& m, const cv::Point2f& by);
// Divided by its (2, 2), which becomes exactly 1; unchanged when (2, 2) is 0 or 1.
cv::Mat normalizeProjection(const cv::Mat& m);
