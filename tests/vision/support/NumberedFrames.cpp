#include "NumberedFrames.h"

#include "MatPictures.h"

#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

#include <vector>

namespace {
constexpr int gridSide = 4;

cv::Rect blockOf(int bit, QSize size)
{
    const int w = size.width() / gridSide;
    const int h = size.height() / gridSide;
    return {(bit % gridSide) * w, (bit / gridSide) * h, w, h};
}
} // namespace

QImage numberedPicture(int number, QSize size)
{
    cv::Mat grey(size.height(), size.width(), CV_8UC1, cv::Scalar(255));
    for (int bit = 0; bit < gridSide * gridSide; ++bit)
        if (number & (1 << bit))
            cv::rectangle(grey, blockOf(bit, size), cv::Scalar(0), cv::FILLED);
    QImage picture(size, QImage::Format_Grayscale8);
    for (int y = 0; y < size.height(); ++y)
        std::copy_n(grey.ptr<uchar>(y), size.width(), picture.scanLine(y));
    return picture;
}

cv::Mat numberedColourMat(int number, QSize size, int channels)
{
    const QImage picture = numberedPicture(number, size);
    const cv::Mat grey(size.height(), size.width(), CV_8UC1, const_cast<uchar*>(picture.constBits()),
                       size_t(picture.bytesPerLine()));
    cv::Mat colour;
    cv::cvtColor(grey, colour, channels == 4 ? cv::COLOR_GRAY2BGRA : cv::COLOR_GRAY2BGR);
    return colour;
}

QByteArray numberedJpeg(int number, QSize size)
{
    return jpegOfMat(numberedColourMat(number, size, 3), 90);
}

int pictureNumber(const QImage& picture)
{
    if (picture.isNull())
        return -1;
    const QImage grey = picture.convertToFormat(QImage::Format_Grayscale8);
    int number = 0;
    for (int bit = 0; bit < gridSide * gridSide; ++bit) {
        const cv::Rect block = blockOf(bit, grey.size());
        const int x = block.x + block.width / 2;
        const int y = block.y + block.height / 2;
        if (grey.constScanLine(y)[x] < 128)
            number |= 1 << bit;
    }
    return number;
}
