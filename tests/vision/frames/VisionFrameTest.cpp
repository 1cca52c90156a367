#include "frames/EncodedFrame.h"
#include "frames/VisionFrame.h"
#include "image/ImageMatrix.h"

#include "NumberedFrames.h"

#include <gtest/gtest.h>

#include <opencv2/core.hpp>

#include <QThread>

#include <atomic>
#include <cstring>
#include <vector>

namespace {

// A frame whose picture converter counts its runs (decoding the JPEG as a
// network camera's frame does).
VisionFrame countingJpegFrame(std::atomic<int>& runs, int number = 7)
{
    const QByteArray jpeg = numberedJpeg(number, QSize(64, 48));
    return std::make_shared<VisionFrameData>(QSize(64, 48), [&runs, jpeg](const VisionFrameData&) {
        ++runs;
        QThread::msleep(20); // widens the window for a second caller
        return QImage::fromData(jpeg);
    });
}

} // namespace

TEST(VisionFrame, TheConvertersRunOnceWhateverIsAskedFirst)
{
    std::atomic<int> runs = 0;
    VisionFrame frame = countingJpegFrame(runs);
    const QImage first = frame.toImage();
    const QImage second = frame.toImage();
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(first, second);
    EXPECT_EQ(pictureNumber(first), 7);

    std::atomic<int> lumaRuns = 0;
    VisionFrame network = countingJpegFrame(lumaRuns);
    const cv::Mat luma = network.toLumaMat();
    ASSERT_EQ(luma.type(), CV_8UC1);
    EXPECT_EQ(luma.cols, 64);
    EXPECT_EQ(luma.rows, 48);
    const QImage picture = network.toImage();
    EXPECT_EQ(lumaRuns, 1); // the luminance decoded the picture, which toImage reuses
    const cv::Mat expected = imageToMatrix(picture, false);
    EXPECT_EQ(cv::countNonZero(luma != expected), 0);

    const VisionFrame encoded = encodedFrame(numberedJpeg(5, QSize(64, 48)), QSize(64, 48));
    EXPECT_EQ(encoded->size, QSize(64, 48));
    EXPECT_EQ(encoded->acceptToken, encoded.get());
    EXPECT_EQ(pictureNumber(encoded.toImage()), 5);
    EXPECT_TRUE(encodedFrame("not an image", QSize(8, 8)).toImage().isNull());
}

TEST(VisionFrame, TwoThreadsAskingANewFrameRunTheConverterOnce)
{
    std::atomic<int> runs = 0;
    VisionFrame frame = countingJpegFrame(runs, 11);
    QImage seen[2];
    std::unique_ptr<QThread> threads[2];
    for (int i = 0; i < 2; ++i) {
        threads[i].reset(QThread::create([&frame, &seen, i] { seen[i] = frame.toImage(); }));
        threads[i]->start();
    }
    for (auto& thread : threads)
        ASSERT_TRUE(thread->wait(20000));
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(seen[0], seen[1]);
    EXPECT_EQ(pictureNumber(seen[0]), 11);
}

TEST(VisionFrame, APlaceholderGivesItsPictureAndAGreyMatrixOfItsSize)
{
    QImage picture(256, 256, QImage::Format_ARGB32);
    picture.fill(QColor(200, 40, 40));
    auto data = std::make_shared<VisionFrameData>(picture);
    data->placeholder = true;
    data->text = "Connecting...";
    const VisionFrame frame(data);
    EXPECT_EQ(frame->size, QSize(256, 256));
    EXPECT_TRUE(frame->planes.isEmpty());
    EXPECT_EQ(frame->acceptToken, frame.get());
    EXPECT_EQ(frame.toImage(), picture);
    EXPECT_EQ(frame.toImage().constBits(), picture.constBits()); // the given picture, not a conversion
    const cv::Mat luma = frame.toLumaMat();
    EXPECT_EQ(luma.type(), CV_8UC1);
    EXPECT_EQ(luma.size(), cv::Size(256, 256));
    EXPECT_EQ(cv::countNonZero(luma != imageToMatrix(picture, false)), 0);
}

TEST(VisionFrame, AnEmptyHandleGivesANullPictureAndAnEmptyMatrix)
{
    const VisionFrame frame;
    EXPECT_TRUE(frame.toImage().isNull());
    EXPECT_TRUE(frame.toLumaMat().empty());
}

TEST(VisionFrame, TheReleaseFunctionRunsOnceBeforeTheFrameIsTakenApart)
{
    std::vector<uchar> buffer(16 * 8, 90);
    VisionPlane plane{16, 8, buffer.data(), 16, int(buffer.size())};
    int runs = 0;
    bool intact = false;
    {
        auto data = std::make_shared<VisionFrameData>(QSize(16, 8), VisionPlaneList{plane}, buffer.data());
        data->setImageConverter([](const VisionFrameData& d) {
            return QImage(d.planes.first().data, 16, 8, 16, QImage::Format_Grayscale8);
        });
        data->setReleaseFunction([&](VisionFrameData& released) {
            ++runs;
            intact = released.planes.size() == 1 && released.acceptToken == buffer.data() &&
                     released.toImage().pixelColor(0, 0) == QColor(90, 90, 90);
        });
        VisionFrame a(data);
        VisionFrame b = a;
        data.reset();
        a = {};
        EXPECT_EQ(runs, 0);
    }
    EXPECT_EQ(runs, 1);
    EXPECT_TRUE(intact);
}

// The capture reuses a frame's buffer once the frame is released: what a
// consumer kept must not change with it.
TEST(VisionFrame, KeptPicturesAndMatricesOwnTheirPixels)
{
    std::vector<uchar> buffer(32 * 4, 50);
    VisionPlane plane{32, 4, buffer.data(), 32, int(buffer.size())};
    QImage picture;
    cv::Mat luma;
    {
        auto data = std::make_shared<VisionFrameData>(QSize(32, 4), VisionPlaneList{plane}, buffer.data());
        data->setImageConverter([](const VisionFrameData& d) {
            return QImage(d.planes.first().data, 32, 4, 32, QImage::Format_Grayscale8);
        });
        data->setLumaConverter([](const VisionFrameData& d) {
            return cv::Mat(4, 32, CV_8UC1, d.planes.first().data, 32);
        });
        picture = data->toImage();
        luma = data->toLumaMat();
    }
    std::memset(buffer.data(), 200, buffer.size());
    EXPECT_EQ(picture.pixelColor(5, 2), QColor(50, 50, 50));
    EXPECT_EQ(luma.at<uchar>(2, 5), 50);
}
