#include "device/CameraMatrices.h"

#include "device/SensorModes.h"

namespace {
bool isSquare3(const cv::Mat& m)
{
    return m.rows == 3 && m.cols == 3;
}

cv::Mat asDoubles(const cv::Mat& m)
{
    cv::Mat copy;
    m.convertTo(copy, CV_64F);
    return copy;
}

// row += factor * from, on a 3 x 3 double matrix.
void addRow(cv::Mat& m, int row, int from, double factor)
{
    for (int c = 0; c < 3; ++c)
        m.at<double>(row, c) += factor * m.at<double>(from, c);
}

void scaleRow(cv::Mat& m, int row, double factor)
{
    for (int c = 0; c < 3; ++c)
        m.at<double>(row, c) *= factor;
}
} // namespace

cv::Mat matrixFromList(const QList<double>& numbers)
{
    if (numbers.size() != 9)
        return {};
    cv::Mat m(3, 3, CV_64F);
    for (int i = 0; i < 9; ++i)
        m.at<double>(i % 3, i / 3) = numbers[i];
    return m;
}

QList<double> matrixToColumnList(const cv::Mat& m)
{
    if (!isSquare3(m))
        return {};
    const cv::Mat d = asDoubles(m);
    QList<double> numbers;
    for (int i = 0; i < 9; ++i)
        numbers.append(d.at<double>(i % 3, i / 3));
    return numbers;
}

cv::Mat scaleMatrixRows(const cv::Mat& m, double a, double b)
{
    cv::Mat r = asDoubles(m);
    if (isSquare3(r)) {
        scaleRow(r, 0, a);
        scaleRow(r, 1, b);
    }
    return r;
}

cv::Mat scaleMatrixRowsUniform(const cv::Mat& m, double factor)
{
    return scaleMatrixRows(m, factor, factor);
}

cv::Mat divideProjectionRows(const cv::Mat& m, double sx, double sy)
{
    cv::Mat r = asDoubles(m);
    if (isSquare3(r)) {
        for (int c = 0; c < 3; ++c) {
            r.at<double>(0, c) /= sx;
            r.at<double>(1, c) /= sy;
        }
    }
    return r;
}

cv::Mat projectionForFrame(const cv::Mat& m, const FrameMapping& frameToAligned)
{
    cv::Mat r = asDoubles(m);
    if (!isSquare3(r))
        return r;
    return r * cv::Mat(frameToAligned.matrix());
}

cv::Mat translateMatrix(const cv::Mat& m, double a, double b)
{
    cv::Mat r = asDoubles(m);
    if (isSquare3(r)) {
        addRow(r, 0, 2, a);
        addRow(r, 1, 2, b);
    }
    return r;
}

cv::Mat translateMatrix(const cv::Mat& m, const QPointF& by)
{
    return translateMatrix(m, by.x(), by.y());
}

cv::Mat translateMatrix(const cv::Mat& m, const cv::Point2f& by)
{
    return translateMatrix(m, double(by.x), double(by.y));
}

cv::Mat normalizeProjection(const cv::Mat& m)
{
    cv::Mat r = asDoubles(m);
    if (!isSquare3(r))
        return r;
    const double corner = r.at<double>(2, 2);
    if (corner == 0.0 || corner == 1.0)
        return r;
    for (int row = 0; row < 3; ++row)
        scaleRow(r, row, 1.0 / corner);
    r.at<double>(2, 2) = 1.0;
    return r;
}
