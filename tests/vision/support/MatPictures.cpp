#include "MatPictures.h"

#include <QBuffer>
#include <QImage>

#include <stdexcept>

QByteArray jpegOfMat(const cv::Mat& picture, int quality)
{
    if (picture.depth() != CV_8U || (picture.channels() != 1 && picture.channels() != 3))
        throw std::invalid_argument("jpegOfMat takes a grey or BGR matrix of bytes");
    const QImage::Format format = picture.channels() == 1 ? QImage::Format_Grayscale8 : QImage::Format_BGR888;
    const QImage image(picture.data, picture.cols, picture.rows, qsizetype(picture.step), format);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (!image.save(&buffer, "JPG", quality))
        throw std::runtime_error("the toolkit's JPEG writer is missing");
    return bytes;
}

cv::Mat greyMatOfFile(const QString& path)
{
    const QImage grey = QImage(path).convertToFormat(QImage::Format_Grayscale8);
    if (grey.isNull())
        return {};
    const cv::Mat view(grey.height(), grey.width(), CV_8UC1, const_cast<uchar*>(grey.constBits()),
                       size_t(grey.bytesPerLine()));
    return view.clone();
}
