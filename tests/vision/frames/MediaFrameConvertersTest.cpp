#include "frames/MediaFrameConverters.h"
#include "frames/MediaPixelFormat.h"
#include "image/ImageMatrix.h"

#include <gtest/gtest.h>

#include <opencv2/core.hpp>
#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>

#include <QImage>

#include <cstring>
#include <random>
#include <vector>

namespace {

// The largest channel difference between a 32-bit ARGB picture and an OpenCV
// BGRA matrix of the same size (both store bytes B, G, R, A).
int largestDifference(const QImage& image, const cv::Mat& bgra)
{
    const cv::Mat view(image.height(), image.width(), CV_8UC4, const_cast<uchar*>(image.constBits()),
                       size_t(image.bytesPerLine()));
    cv::Mat difference;
    cv::absdiff(view, bgra, difference);
    double largest = 0;
    cv::minMaxLoc(difference.reshape(1), nullptr, &largest);
    return int(largest);
}

// Camera bytes in the video range (luma 16..235, chroma 16..240), as a
// capture delivers them.
std::vector<uchar> videoRangeBytes(size_t count, unsigned seed)
{
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> sample(16, 235);
    std::vector<uchar> bytes(count);
    for (uchar& b : bytes)
        b = uchar(sample(random));
    return bytes;
}

VisionPlane planeOver(std::vector<uchar>& bytes, int width, int height, int stride)
{
    return VisionPlane{width, height, bytes.data(), quint32(stride), int(bytes.size())};
}

cv::Mat bgraOf(const cv::Mat& source, int code)
{
    cv::Mat bgra;
    cv::cvtColor(source, bgra, code);
    return bgra;
}

} // namespace

TEST(MediaFrameConverters, SubtypesMapToTheirFormatsExactly)
{
    const std::vector<std::pair<QString, MediaPixelFormat>> cases{
        {"JPEG", MediaPixelFormat::Jpeg}, {"MJPG", MediaPixelFormat::Jpeg}, {"NV12", MediaPixelFormat::Nv12},
        {"UYVY", MediaPixelFormat::Uyvy}, {"YUYV", MediaPixelFormat::Yuy2}, {"YUY2", MediaPixelFormat::Yuy2},
        {"L8", MediaPixelFormat::L8},     {"BGRA", MediaPixelFormat::Bgra}, {"nv12", MediaPixelFormat::Unknown},
        {"H264", MediaPixelFormat::Unknown}, {"", MediaPixelFormat::Unknown}};
    for (const auto& [subtype, format] : cases)
        EXPECT_EQ(mediaPixelFormat(subtype), format) << subtype.toStdString();
    EXPECT_EQ(quint32(MediaPixelFormat::Nv12), quint32('4') << 24 | quint32('2') << 16 | quint32('0') << 8 | 'v');
}

// Each YUV format against OpenCV's own conversion of the same bytes: within
// one level (OpenCV's coefficients carry more bits than the 8-bit integer
// formulas), and the luminance exactly.
TEST(MediaFrameConverters, YuvFramesMatchOpenCvsConversions)
{
    const int w = 64;
    const int h = 48;
    struct Case {
        const char* subtype;
        int padding;   // bytes after each row
        int toBgra;    // OpenCV's colour conversion
        int toGray;    // OpenCV's luminance extraction
        int rowBytes;
    };
    const std::vector<Case> cases{
        {"UYVY", 0, cv::COLOR_YUV2BGRA_UYVY, cv::COLOR_YUV2GRAY_UYVY, 2 * w},
        {"YUY2", 0, cv::COLOR_YUV2BGRA_YUY2, cv::COLOR_YUV2GRAY_YUY2, 2 * w},
        {"YUYV", 24, cv::COLOR_YUV2BGRA_YUY2, cv::COLOR_YUV2GRAY_YUY2, 2 * w}, // a padded stride, row by row
        {"UYVY", 8, cv::COLOR_YUV2BGRA_UYVY, cv::COLOR_YUV2GRAY_UYVY, 2 * w},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.subtype) + " padding " + std::to_string(c.padding));
        const int stride = c.rowBytes + c.padding;
        std::vector<uchar> bytes = videoRangeBytes(size_t(stride) * h, 7);
        const VisionPlaneList planes{planeOver(bytes, w, h, stride)};
        const cv::Mat packed(h, w, CV_8UC2, bytes.data(), size_t(stride));
        const VisionFrame frame = mediaFrame(c.subtype, QSize(w, h), planes, nullptr);
        const QImage image = frame.toImage();
        ASSERT_EQ(image.size(), QSize(w, h));
        EXPECT_LE(largestDifference(image, bgraOf(packed, c.toBgra)), 1);
        const cv::Mat luma = frame.toLumaMat();
        ASSERT_EQ(luma.size(), cv::Size(w, h));
        EXPECT_EQ(cv::norm(luma, bgraOf(packed, c.toGray), cv::NORM_INF), 0);
    }
}

TEST(MediaFrameConverters, Nv12FramesMatchOpenCvsConversion)
{
    const int w = 64;
    const int h = 48;
    // OpenCV reads NV12 as one buffer: the luma rows, then the chroma rows.
    std::vector<uchar> bytes = videoRangeBytes(size_t(w) * h * 3 / 2, 11);
    std::vector<uchar> luma(bytes.begin(), bytes.begin() + w * h);
    std::vector<uchar> chroma(bytes.begin() + w * h, bytes.end());
    const VisionPlaneList planes{planeOver(luma, w, h, w), planeOver(chroma, w / 2, h / 2, w)};
    const VisionFrame frame = mediaFrame("NV12", QSize(w, h), planes, nullptr);
    const cv::Mat whole(h * 3 / 2, w, CV_8UC1, bytes.data());
    const QImage image = frame.toImage();
    ASSERT_EQ(image.size(), QSize(w, h));
    EXPECT_LE(largestDifference(image, bgraOf(whole, cv::COLOR_YUV2BGRA_NV12)), 1);
    EXPECT_EQ(cv::norm(frame.toLumaMat(), bgraOf(whole, cv::COLOR_YUV2GRAY_NV12), cv::NORM_INF), 0);
}

TEST(MediaFrameConverters, UyvyBlackAndWhiteAreOpaque)
{
    std::vector<uchar> bytes{128, 16, 128, 235};
    const QImage image = mediaFrameImage(MediaPixelFormat::Uyvy, {planeOver(bytes, 2, 1, 4)}, QSize(2, 1));
    ASSERT_EQ(image.size(), QSize(2, 1));
    EXPECT_EQ(image.pixel(0, 0), 0xff000000u);
    EXPECT_EQ(image.pixel(1, 0), 0xffffffffu);
}

// An odd width fills its last group; its last pixel is that group's first,
// and nothing is read past the rows (ASan watches the exact-size buffer).
TEST(MediaFrameConverters, AnOddWidthStaysInsideTheFrame)
{
    const int w = 5;
    const int h = 3;
    const int stride = 12; // three groups of four bytes
    std::vector<uchar> bytes = videoRangeBytes(size_t(stride) * h, 3);
    const QImage image = mediaFrameImage(MediaPixelFormat::Yuy2, {planeOver(bytes, w, h, stride)}, QSize(w, h));
    ASSERT_EQ(image.size(), QSize(w, h));
    // The same bytes with the width rounded up, by OpenCV.
    const cv::Mat packed(h, w + 1, CV_8UC2, bytes.data(), size_t(stride));
    const QImage even = mediaFrameImage(MediaPixelFormat::Yuy2, {planeOver(bytes, w + 1, h, stride)}, QSize(w + 1, h));
    EXPECT_LE(largestDifference(even, bgraOf(packed, cv::COLOR_YUV2BGRA_YUY2)), 1);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x)
            EXPECT_EQ(image.pixel(x, y), even.pixel(x, y)) << x << "," << y;
    }
}

// BGRA and L8 pictures view the planes; kept after the frame went, they stay
// as they were while the capture writes the buffer again, and so do their
// luminance matrices (an L8 plane's bytes, a BGRA picture's grey).
TEST(MediaFrameConverters, ViewedPicturesAreCopiedForKeeps)
{
    const int w = 16;
    const int h = 8;
    struct Case {
        const char* subtype;
        int bytesPerPixel;
        int cvType;
    };
    for (const Case& c : {Case{"BGRA", 4, CV_8UC4}, Case{"L8", 1, CV_8UC1}}) {
        SCOPED_TRACE(c.subtype);
        const int stride = w * c.bytesPerPixel + 16;
        std::vector<uchar> bytes = videoRangeBytes(size_t(stride) * h, 5);
        for (size_t alpha = 3; c.bytesPerPixel == 4 && alpha < bytes.size(); alpha += 4)
            bytes[alpha] = 255; // an opaque camera picture
        const cv::Mat source = cv::Mat(h, w, c.cvType, bytes.data(), size_t(stride)).clone();
        QImage kept;
        cv::Mat keptLuma;
        {
            const VisionFrame frame = mediaFrame(c.subtype, QSize(w, h), {planeOver(bytes, w, h, stride)}, nullptr);
            kept = frame.toImage();
            keptLuma = frame.toLumaMat();
        }
        std::fill(bytes.begin(), bytes.end(), uchar(0));
        ASSERT_EQ(kept.size(), QSize(w, h));
        const cv::Mat view(h, w, c.cvType, const_cast<uchar*>(kept.constBits()), size_t(kept.bytesPerLine()));
        EXPECT_EQ(cv::norm(view, source, cv::NORM_INF), 0);
        const QImage sourceImage(source.data, w, h, qsizetype(source.step), kept.format());
        const cv::Mat sourceLuma = c.cvType == CV_8UC1 ? source : imageToMatrix(sourceImage, false);
        ASSERT_EQ(keptLuma.size(), cv::Size(w, h));
        EXPECT_EQ(cv::norm(keptLuma, sourceLuma, cv::NORM_INF), 0);
    }
}

TEST(MediaFrameConverters, MjpgAndJpegDecodeTheSameBytes)
{
    cv::Mat picture(48, 64, CV_8UC3);
    cv::randu(picture, 0, 255);
    cv::GaussianBlur(picture, picture, cv::Size(9, 9), 3);
    std::vector<uchar> jpeg;
    ASSERT_TRUE(cv::imencode(".jpg", picture, jpeg));
    const cv::Mat decoded = bgraOf(cv::imdecode(jpeg, cv::IMREAD_COLOR), cv::COLOR_BGR2BGRA);
    // A capture buffer is larger than the JPEG it holds; the frame's size is the JPEG's length.
    std::vector<uchar> buffer(jpeg.size() + 4096, uchar(0xAB));
    std::memcpy(buffer.data(), jpeg.data(), jpeg.size());
    VisionPlane plane = planeOver(buffer, 64, 48, 0);
    plane.size = int(jpeg.size());
    const QImage mjpg = mediaFrame("MJPG", QSize(64, 48), {plane}, nullptr).toImage();
    const QImage jpg = mediaFrame("JPEG", QSize(64, 48), {plane}, nullptr).toImage();
    ASSERT_EQ(mjpg.size(), QSize(64, 48));
    EXPECT_EQ(mjpg, jpg);
    EXPECT_LE(largestDifference(mjpg.convertToFormat(QImage::Format_ARGB32), decoded), 2);
}

TEST(MediaFrameConverters, FramesThatDoNotFitGiveNothing)
{
    std::vector<uchar> bytes = videoRangeBytes(64 * 48 * 2, 9);
    const QSize size(64, 48);
    const VisionPlane whole = planeOver(bytes, 64, 48, 64);
    VisionPlane shortPlane = planeOver(bytes, 64, 48, 128);
    shortPlane.size = 128 * 47; // one row short of a 4:2:2 frame
    struct Case {
        const char* name;
        MediaPixelFormat format;
        VisionPlaneList planes;
    };
    const std::vector<Case> cases{
        {"NV12 with one plane", MediaPixelFormat::Nv12, {whole}},
        {"L8 with two planes", MediaPixelFormat::L8, {whole, whole}},
        {"YUY2 one row short", MediaPixelFormat::Yuy2, {shortPlane}},
        {"BGRA with a narrow stride", MediaPixelFormat::Bgra, {whole}},
        {"no planes", MediaPixelFormat::Uyvy, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_TRUE(mediaFrameImage(c.format, c.planes, size).isNull());
        EXPECT_TRUE(mediaFrameLuma(c.format, c.planes, size).empty());
    }
}

TEST(MediaFrameConverters, AnUnknownFormatGivesABlueFillerOfTheFrameSize)
{
    std::vector<uchar> bytes(16, 0);
    const QImage image = mediaFrameImage(MediaPixelFormat::Unknown, {planeOver(bytes, 4, 4, 4)}, QSize(30, 20));
    ASSERT_EQ(image.size(), QSize(30, 20));
    EXPECT_EQ(image.format(), QImage::Format_Grayscale8);
    const int blue = qGray(QColor(Qt::blue).rgb());
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x)
            ASSERT_EQ(qGray(image.pixel(x, y)), blue);
    }
    EXPECT_TRUE(mediaFrameLuma(MediaPixelFormat::Unknown, {planeOver(bytes, 4, 4, 4)}, QSize(30, 20)).empty());
    // The frame itself: the filler picture, and no luminance made from it.
    const VisionFrame frame = mediaFrame("H264", QSize(30, 20), {planeOver(bytes, 4, 4, 4)}, nullptr);
    EXPECT_EQ(frame.toImage(), image);
    EXPECT_TRUE(frame.toLumaMat().empty());
    // An NV12 frame delivered with one plane: nothing at all.
    const VisionFrame onePlane = mediaFrame("NV12", QSize(4, 4), {planeOver(bytes, 4, 4, 4)}, nullptr);
    EXPECT_TRUE(onePlane.toImage().isNull());
    EXPECT_TRUE(onePlane.toLumaMat().empty());
}
