#include "image/ImageMatrix.h"

#include <QTransform>

#include <cstring>

cv::Mat imageToMatrix(const QImage& image, bool fourChannels)
{
    if (fourChannels) {
        const QImage argb = image.convertToFormat(QImage::Format_ARGB32);
        cv::Mat m(argb.height(), argb.width(), CV_8UC4);
        for (int y = 0; y < argb.height(); ++y) {
            const uchar* src = argb.constScanLine(y);
            uchar* dst = m.ptr<uchar>(y);
            std::memcpy(dst, src, size_t(argb.width()) * 4);
            for (int x = 0; x < argb.width(); ++x)
                dst[x * 4 + 3] = 255;
        }
        return m;
    }
    const QImage grey =
        image.format() == QImage::Format_Grayscale8 ? image : image.convertToFormat(QImage::Format_Grayscale8);
    cv::Mat m(grey.height(), grey.width(), CV_8UC1);
    for (int y = 0; y < grey.height(); ++y)
        std::memcpy(m.ptr<uchar>(y), grey.constScanLine(y), size_t(grey.width()));
    return m;
}

cv::Mat imageToMatrix(const QImage& image, bool fourChannels, bool rotate, QSize& size)
{
    const QImage source = rotate ? image.transformed(QTransform().rotate(90), Qt::FastTransformation) : image;
    size = source.size();
    return imageToMatrix(source, fourChannels);
}

void matToQImage(const cv::Mat& matrix, QImage& out, bool colour)
{
    out = QImage(matrix.cols, matrix.rows, colour ? QImage::Format_ARGB32 : QImage::Format_Grayscale8);
    if (out.isNull())
        return;
    const size_t rowBytes = size_t(matrix.cols) * (colour ? 4 : 1);
    for (int y = 0; y < matrix.rows; ++y)
        std::memcpy(out.scanLine(y), matrix.ptr<uchar>(y), rowBytes);
}
