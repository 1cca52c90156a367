#pragma once

#include "geometry/Point2.h"

#include <QRect>

#include <opencv2/core/mat.hpp>
#include <opencv2/core/types.hpp>

// The background overlay being composed from camera layers (several cameras,
// or the stops of a head camera's scan): per pixel the layer that sees it with
// the highest weight wins, the first one on a tie. Layers and the composite
// lie on the one overlay raster of a DPM.
class CompositeOverlay
{
public:
    // The fill of new border pixels: grey 72 on a dark background, else 248,
    // as the projection's borders.
    explicit CompositeOverlay(bool darkBackground);

    // Adds a layer: image (8-bit grey or BGRA), its weights (8-bit, one
    // channel, the image's size), its bounds on the raster (the image's size)
    // and its centre in pixels from the bed's centre (y down). The composite
    // grows to the union of the bounds, its centre moving by half the growth.
    // A layer of another kind or size, or a growth past the image allocation
    // limit, is ignored; the composite keeps what it had.
    void AppendLayer(const cv::Mat& image, const cv::Mat& mask, const QRect& bounds, Point2 position);
    // Every weight above cap becomes cap (head cameras then win over overhead ones).
    void capWeights(uchar cap);

    bool isEmpty() const { return rect.width() <= 0 || rect.height() <= 0; }
    const cv::Mat& image() const { return picture; }
    const cv::Mat& weight() const { return weights; }
    QRect bounds() const { return rect; }
    Point2 position() const { return centre; }
    cv::Scalar fillColour() const { return fill; }

private:
    bool acceptable(const cv::Mat& image, const cv::Mat& mask, const QRect& bounds) const;
    void blendInto(const cv::Mat& image, const cv::Mat& mask, const QRect& bounds);

    cv::Mat picture;
    cv::Mat weights;
    QRect rect{0, 0, 0, 0};
    Point2 centre;
    cv::Scalar fill;
};

// Merges a source layer into a destination by weight, in place: where the
// destination's weight is below the source's, the destination pixel and
// weight become the source's. Images are 8-bit with 1 or 4 channels (a grey
// destination beside a colour source is first made BGRA, so pass a whole
// matrix, not a view, then; a grey source beside a colour one is merged
// from a BGRA copy); weights 8-bit single-channel; all four of one size.
// Anything else merges nothing and gives false.
bool mergeByWeight(const cv::Mat& sourceImage, const cv::Mat& sourceWeight, cv::Mat& destinationImage,
                   cv::Mat& destinationWeight);
