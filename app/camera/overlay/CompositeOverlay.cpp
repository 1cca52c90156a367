#include "camera/overlay/CompositeOverlay.h"

#include "camera/overlay/OverlayProjection.h"
#include "image/ImageAllocationLimit.h"

#include <QDebug>

#include <opencv2/imgproc.hpp>

#include <cstring>
#include <exception>

namespace {

bool isOverlayImage(const cv::Mat& m)
{
    return m.depth() == CV_8U && (m.channels() == 1 || m.channels() == 4);
}

bool isWeight(const cv::Mat& m)
{
    return m.type() == CV_8UC1;
}

cv::Rect toCv(const QRect& r)
{
    return {r.x(), r.y(), r.width(), r.height()};
}

template <typename Pixel>
void mergeRows(const cv::Mat& source, const cv::Mat& sourceWeight, cv::Mat& destination, cv::Mat& destinationWeight)
{
    for (int y = 0; y < source.rows; ++y) {
        const auto* s = source.ptr<Pixel>(y);
        const uchar* sw = sourceWeight.ptr<uchar>(y);
        auto* d = destination.ptr<Pixel>(y);
        uchar* dw = destinationWeight.ptr<uchar>(y);
        for (int x = 0; x < source.cols; ++x) {
            if (dw[x] < sw[x]) {
                d[x] = s[x];
                dw[x] = sw[x];
            }
        }
    }
}

} // namespace

bool mergeByWeight(const cv::Mat& sourceImage, const cv::Mat& sourceWeight, cv::Mat& destinationImage,
                   cv::Mat& destinationWeight)
{
    if (!isOverlayImage(sourceImage) || !isOverlayImage(destinationImage) || !isWeight(sourceWeight)
        || !isWeight(destinationWeight))
        return false;
    const cv::Size size = sourceImage.size();
    if (sourceWeight.size() != size || destinationImage.size() != size || destinationWeight.size() != size)
        return false;
    cv::Mat source = sourceImage;
    if (destinationImage.channels() == 1 && source.channels() == 4)
        cv::cvtColor(destinationImage, destinationImage, cv::COLOR_GRAY2BGRA);
    else if (destinationImage.channels() == 4 && source.channels() == 1)
        cv::cvtColor(sourceImage, source, cv::COLOR_GRAY2BGRA);
    if (source.channels() == 4)
        mergeRows<cv::Vec4b>(source, sourceWeight, destinationImage, destinationWeight);
    else
        mergeRows<uchar>(source, sourceWeight, destinationImage, destinationWeight);
    return true;
}

CompositeOverlay::CompositeOverlay(bool darkBackground) : fill(overlayBackgroundColour(darkBackground)) {}

bool CompositeOverlay::acceptable(const cv::Mat& image, const cv::Mat& mask, const QRect& bounds) const
{
    if (bounds.width() < 1 || bounds.height() < 1 || image.empty() || mask.size() != image.size())
        return false;
    if (!isOverlayImage(image) || !isWeight(mask) || image.cols != bounds.width() || image.rows != bounds.height())
        return false;
    if (isEmpty())
        return true;
    // The union of bounds is what gets allocated; outside records choose the layers' resolution.
    const QRect united = rect.united(bounds);
    const int channels = std::max(image.channels(), picture.channels());
    if (imageAllocationAllowed(united.width(), united.height(), channels * 8))
        return true;
    qWarning().noquote() << "OVERLAY: layer ignored, the composite of" << united.width() << "x" << united.height()
                         << "pixels is beyond the image allocation limit";
    return false;
}

void CompositeOverlay::AppendLayer(const cv::Mat& image, const cv::Mat& mask, const QRect& bounds, Point2 position)
{
    if (!acceptable(image, mask, bounds))
        return;
    if (isEmpty()) {
        picture = image.clone();
        weights = mask.clone();
        rect = bounds;
        centre = position;
        return;
    }
    try {
        blendInto(image, mask, bounds);
    } catch (const std::exception& e) {
        qDebug() << "CompositeOverlay::AppendLayer exception" << e.what();
        qDebug().nospace() << "  bgImg:" << image.cols << "x" << image.rows << " bgBounds:" << bounds.x() << ","
                           << bounds.y() << ":" << bounds.width() << "," << bounds.height() << " bgPosition:"
                           << position.x << "," << position.y;
    }
}

// The composite's centre follows its own growth, not the layer's position.
void CompositeOverlay::blendInto(const cv::Mat& image, const cv::Mat& mask, const QRect& bounds)
{
    const QRect united = rect.united(bounds);
    const int top = rect.y() - united.y();
    const int bottom = united.bottom() - rect.bottom();
    const int left = rect.x() - united.x();
    const int right = united.right() - rect.right();
    // Work on new matrices, so an exception leaves the composite as it was.
    cv::Mat grown;
    cv::Mat grownWeights;
    cv::copyMakeBorder(picture, grown, top, bottom, left, right, cv::BORDER_CONSTANT, fill);
    cv::copyMakeBorder(weights, grownWeights, top, bottom, left, right, cv::BORDER_CONSTANT, cv::Scalar(0));
    if (grown.channels() == 1 && image.channels() == 4)
        cv::cvtColor(grown, grown, cv::COLOR_GRAY2BGRA);
    const cv::Rect at = toCv(bounds.translated(-united.topLeft()));
    cv::Mat region = grown(at);
    cv::Mat regionWeights = grownWeights(at);
    mergeByWeight(image, mask, region, regionWeights);
    picture = grown;
    weights = grownWeights;
    rect = united;
    centre += Point2(float(right - left) / 2.0f, float(bottom - top) / 2.0f);
}

void CompositeOverlay::capWeights(uchar cap)
{
    if (isWeight(weights))
        cv::min(weights, cv::Scalar(cap), weights);
}
