#include "camera/overlay/CompositeOverlay.h"
#include "camera/overlay/CompositeOverlayPlacement.h"
#include "camera/overlay/OverlayProjection.h"

#include "OverlayRecords.h"
#include "support/MessageCapture.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <opencv2/imgproc.hpp>

#include <gtest/gtest.h>

namespace {

cv::Mat grey(int w, int h, int value)
{
    return {h, w, CV_8UC1, cv::Scalar(value)};
}

cv::Mat bgra(int w, int h, cv::Scalar value)
{
    return {h, w, CV_8UC4, value};
}

// A layer whose pixels all tell which layer they came from.
struct Layer {
    cv::Mat image;
    cv::Mat mask;
    QRect bounds;
    Point2 position;
};

Layer greyLayer(QRect bounds, int value, int weight, Point2 position = {})
{
    return {grey(bounds.width(), bounds.height(), value), grey(bounds.width(), bounds.height(), weight), bounds,
            position};
}

void append(CompositeOverlay& composite, const Layer& layer)
{
    composite.AppendLayer(layer.image, layer.mask, layer.bounds, layer.position);
}

bool sameMatrix(const cv::Mat& a, const cv::Mat& b)
{
    return a.size() == b.size() && a.type() == b.type() && cv::norm(a, b, cv::NORM_INF) == 0.0;
}

} // namespace

TEST(CompositeOverlay, StartsEmptyWithTheBackgroundFill)
{
    EXPECT_TRUE(CompositeOverlay(false).isEmpty());
    EXPECT_EQ(CompositeOverlay(false).fillColour(), cv::Scalar(248, 248, 248, 255));
    EXPECT_EQ(CompositeOverlay(true).fillColour(), cv::Scalar(72, 72, 72, 255));
}

TEST(CompositeOverlay, OneLayerIsTheCompositeAndIsPlacedAtTheBedCentrePlusItsPosition)
{
    CompositeOverlay composite(false);
    const Layer layer = greyLayer({100, 40, 60, 30}, 90, 255, {-250, 125});
    append(composite, layer);
    EXPECT_TRUE(sameMatrix(composite.image(), layer.image));
    EXPECT_TRUE(sameMatrix(composite.weight(), layer.mask));
    EXPECT_EQ(composite.bounds(), layer.bounds);
    EXPECT_EQ(composite.position(), layer.position);

    // At 5000 dots per metre, -250 and 125 pixels are -50 and 25 mm (y up on the bed).
    const QSizeF bed(800, 500);
    EXPECT_EQ(compositeOverlayCentre(bed, false, false, composite.position(), 5000), QPointF(350, 225));
    EXPECT_EQ(compositeOverlayCentre(bed, true, false, composite.position(), 5000), QPointF(450, 225));
    EXPECT_EQ(compositeOverlayCentre(bed, false, true, composite.position(), 5000), QPointF(350, 275));
    const QImage picture = compositeOverlayImage(composite.image(), 60, 30, 5000);
    ASSERT_EQ(picture.format(), QImage::Format_Grayscale8);
    EXPECT_EQ(picture.size(), QSize(60, 30));
    EXPECT_EQ(picture.dotsPerMeterX(), 5000);
    EXPECT_EQ(picture.dotsPerMeterY(), 5000);
    EXPECT_EQ(qGray(picture.pixel(59, 29)), 90);
}

TEST(CompositeOverlay, HeadPixelsAboveTheCappedOverheadWeightWin)
{
    CompositeOverlay composite(false);
    append(composite, greyLayer({0, 0, 100, 10}, 10, 200)); // overhead
    composite.capWeights(25);
    EXPECT_EQ(cv::countNonZero(composite.weight() != 25), 0);
    // The head layer's weight rises from 0 to 99 across its columns.
    Layer head = greyLayer({0, 0, 100, 10}, 240, 0);
    for (int x = 0; x < 100; ++x)
        head.mask.col(x).setTo(x);
    append(composite, head);
    for (int x : {0, 24, 25, 26, 99}) {
        SCOPED_TRACE(x);
        EXPECT_EQ(composite.image().at<uchar>(5, x), x > 25 ? 240 : 10);
        EXPECT_EQ(composite.weight().at<uchar>(5, x), std::max(x, 25));
    }
}

TEST(CompositeOverlay, TheHigherWeightWinsAndTheFirstKeepsATie)
{
    struct Case {
        int first, second;
        int pixel, weight;
    };
    for (const Case c : {Case{128, 128, 1, 128}, Case{200, 200, 1, 200}, Case{200, 201, 2, 201}, Case{201, 200, 1, 201}}) {
        SCOPED_TRACE(testing::Message() << c.first << " then " << c.second);
        cv::Mat image = grey(4, 3, 1);
        cv::Mat weight = grey(4, 3, c.first);
        EXPECT_TRUE(mergeByWeight(grey(4, 3, 2), grey(4, 3, c.second), image, weight));
        EXPECT_EQ(cv::countNonZero(image != c.pixel), 0);
        EXPECT_EQ(cv::countNonZero(weight != c.weight), 0);
        // The same through the composite, colour pixels whole.
        CompositeOverlay composite(false);
        composite.AppendLayer(bgra(4, 3, {1, 1, 1, 255}), grey(4, 3, c.first), {0, 0, 4, 3}, {});
        composite.AppendLayer(bgra(4, 3, {2, 3, 4, 255}), grey(4, 3, c.second), {0, 0, 4, 3}, {});
        const cv::Vec4b expected = c.pixel == 1 ? cv::Vec4b(1, 1, 1, 255) : cv::Vec4b(2, 3, 4, 255);
        EXPECT_EQ(composite.image().at<cv::Vec4b>(2, 3), expected);
        EXPECT_EQ(composite.weight().at<uchar>(2, 3), c.weight);
    }
}

TEST(CompositeOverlay, ALayerLeftOfAndAboveGrowsTheCompositeAndMovesItsCentre)
{
    CompositeOverlay composite(true);
    append(composite, greyLayer({100, 100, 50, 40}, 200, 100, {10, 20}));
    append(composite, greyLayer({20, 30, 30, 20}, 50, 100));
    EXPECT_EQ(composite.bounds(), QRect(20, 30, 130, 110));
    ASSERT_EQ(composite.image().size(), cv::Size(130, 110));
    ASSERT_EQ(composite.weight().size(), cv::Size(130, 110));
    // Grown by 80 to the left and 70 upwards: the centre moves by half of that.
    EXPECT_EQ(composite.position(), Point2(10 - 40, 20 - 35));
    EXPECT_EQ(composite.image().at<uchar>(0, 0), 50);      // the new layer
    EXPECT_EQ(composite.image().at<uchar>(109, 129), 200); // the first layer, moved
    EXPECT_EQ(composite.image().at<uchar>(0, 129), 72);    // grown border: the fill
    EXPECT_EQ(composite.weight().at<uchar>(0, 129), 0);
    // Growing right and down moves the centre the other way.
    append(composite, greyLayer({150, 140, 10, 10}, 9, 1));
    EXPECT_EQ(composite.bounds(), QRect(20, 30, 140, 120));
    EXPECT_EQ(composite.position(), Point2(-30 + 5, -15 + 5));
}

TEST(CompositeOverlay, PixelKindsMeetAsBgraAndOthersMergeNothing)
{
    // A grey layer into a colour composite: grey BGRA pixels, alpha 255.
    CompositeOverlay colour(false);
    colour.AppendLayer(bgra(8, 8, {10, 20, 30, 255}), grey(8, 8, 10), {0, 0, 8, 8}, {});
    colour.AppendLayer(grey(8, 8, 77), grey(8, 8, 90), {0, 0, 8, 8}, {});
    ASSERT_EQ(colour.image().type(), CV_8UC4);
    EXPECT_EQ(colour.image().at<cv::Vec4b>(4, 4), cv::Vec4b(77, 77, 77, 255));
    // A colour layer into a grey composite makes the composite colour first.
    CompositeOverlay greyFirst(false);
    greyFirst.AppendLayer(grey(8, 8, 40), grey(8, 8, 200), {0, 0, 8, 8}, {});
    greyFirst.AppendLayer(bgra(4, 4, {1, 2, 3, 255}), grey(4, 4, 255), {0, 0, 4, 4}, {});
    ASSERT_EQ(greyFirst.image().type(), CV_8UC4);
    EXPECT_EQ(greyFirst.image().at<cv::Vec4b>(1, 1), cv::Vec4b(1, 2, 3, 255));
    EXPECT_EQ(greyFirst.image().at<cv::Vec4b>(6, 6), cv::Vec4b(40, 40, 40, 255));

    // A 16-bit layer, a weight matrix one row short, a layer unlike its bounds: the composite stays.
    const cv::Mat before = colour.image().clone();
    const cv::Mat beforeWeights = colour.weight().clone();
    const cv::Mat deep(8, 8, CV_16UC1, cv::Scalar(60000));
    colour.AppendLayer(deep, grey(8, 8, 255), {0, 0, 8, 8}, {});
    colour.AppendLayer(grey(8, 8, 1), grey(8, 7, 255), {0, 0, 8, 8}, {});
    colour.AppendLayer(grey(8, 8, 1), grey(8, 8, 255), {0, 0, 9, 8}, {});
    colour.AppendLayer(grey(8, 8, 1), grey(8, 8, 255), {0, 0, 0, 8}, {});
    EXPECT_TRUE(sameMatrix(colour.image(), before));
    EXPECT_TRUE(sameMatrix(colour.weight(), beforeWeights));
    EXPECT_EQ(colour.bounds(), QRect(0, 0, 8, 8));

    // The merge itself refuses them, reading nothing past a short matrix.
    cv::Mat image = grey(8, 8, 5);
    cv::Mat weight = grey(8, 8, 0);
    EXPECT_FALSE(mergeByWeight(grey(8, 8, 9), grey(8, 7, 255), image, weight));
    EXPECT_FALSE(mergeByWeight(grey(8, 7, 9), grey(8, 7, 255), image, weight));
    EXPECT_FALSE(mergeByWeight(deep, grey(8, 8, 255), image, weight));
    EXPECT_FALSE(mergeByWeight(grey(8, 8, 9), cv::Mat(8, 8, CV_8UC3, cv::Scalar(255)), image, weight));
    EXPECT_FALSE(mergeByWeight(cv::Mat(8, 8, CV_8UC3), grey(8, 8, 255), image, weight));
    EXPECT_EQ(cv::countNonZero(image != 5), 0);
    EXPECT_EQ(cv::countNonZero(weight), 0);
}

TEST(CompositeOverlay, AGrowthBeyondTheAllocationLimitLeavesTheCompositeAsItWas)
{
    const ProgramImageLimit limit;
    MessageCapture log;
    CompositeOverlay composite(false);
    append(composite, greyLayer({0, 0, 10, 10}, 1, 100));
    append(composite, greyLayer({200000, 0, 10, 10}, 2, 100)); // 200 000 pixels wide together
    EXPECT_EQ(composite.bounds(), QRect(0, 0, 10, 10));
    EXPECT_EQ(composite.image().size(), cv::Size(10, 10));
    EXPECT_TRUE(log.messages().join('\n').contains("beyond the image allocation limit"));
    // Within the sides, over the memory: 20 000 x 20 000 colour pixels are 1.6 GB.
    composite.AppendLayer(bgra(10, 10, {1, 2, 3, 255}), grey(10, 10, 255), {19990, 19990, 10, 10}, {});
    EXPECT_EQ(composite.bounds(), QRect(0, 0, 10, 10));
    // What fits grows: two 4096-pixel layers side by side.
    append(composite, greyLayer({4096, 0, 10, 10}, 3, 100));
    EXPECT_EQ(composite.bounds(), QRect(0, 0, 4106, 10));
}

TEST(CompositeOverlayPlacement, AResolutionBelowOneIsNotPlaced)
{
    const cv::Mat image = grey(10, 10, 1);
    for (const int dpm : {0, -5}) {
        EXPECT_FALSE(compositeOverlayCentre({800, 500}, false, false, {3, 4}, dpm));
        EXPECT_TRUE(compositeOverlayImage(image, 10, 10, dpm).isNull());
    }
    EXPECT_TRUE(compositeOverlayCentre({800, 500}, false, false, {3, 4}, 1));
    // A size the composite does not hold, or a kind it cannot be, gives no picture.
    EXPECT_TRUE(compositeOverlayImage(image, 11, 10, 1000).isNull());
    EXPECT_TRUE(compositeOverlayImage(cv::Mat(10, 10, CV_16UC1), 10, 10, 1000).isNull());
    const QImage colour = compositeOverlayImage(bgra(4, 2, {10, 20, 30, 255}), 4, 2, 1000);
    ASSERT_EQ(colour.format(), QImage::Format_RGB32);
    EXPECT_EQ(colour.pixel(3, 1), qRgb(30, 20, 10));
}

TEST(CompositeOverlayPlacement, TheAdjustmentIsFourNumbersOrNothing)
{
    using Adjust = std::array<double, 4>;
    EXPECT_EQ(compositeOverlayAdjust({{"backgroundAdjust", QJsonArray{1.5, -2, 3, 4.25}}}), (Adjust{1.5, -2, 3, 4.25}));
    for (const QJsonValue& value : {QJsonValue(QJsonArray{1, 2, 3}), QJsonValue(QJsonArray{1, 2, 3, 4, 5}),
                                    QJsonValue(QJsonArray{1, 2, "3", 4}), QJsonValue(7), QJsonValue()}) {
        SCOPED_TRACE(QJsonDocument(QJsonObject{{"v", value}}).toJson(QJsonDocument::Compact).toStdString());
        EXPECT_EQ(compositeOverlayAdjust({{"backgroundAdjust", value}}), (Adjust{0, 0, 0, 0}));
    }
}
