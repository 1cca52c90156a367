#include "workers/Qt6VisionWorker.h"

#include "NumberedFrames.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QMediaPlayer>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>
#include <QVideoSink>

#include <opencv2/videoio.hpp>

#include <vector>

namespace {
constexpr QSize frameSize(320, 240);
constexpr int frameCount = 20;

// An MJPG AVI of numbered frames, made by OpenCV's own encoder.
bool writeNumberedVideo(const QString& path)
{
    cv::VideoWriter writer(path.toStdString(), cv::CAP_OPENCV_MJPEG, cv::VideoWriter::fourcc('M', 'J', 'P', 'G'),
                           20.0, cv::Size(frameSize.width(), frameSize.height()));
    if (!writer.isOpened())
        return false;
    for (int number = 1; number <= frameCount; ++number) {
        writer.write(numberedColourMat(number, frameSize, 3));
    }
    writer.release();
    return true;
}
} // namespace

// Real decoded frames: the toolkit's player decodes the file into the sink that
// feeds the worker, as a camera's capture session does.
TEST(Qt6VisionWorkerPlayerTest, PlayedFramesReachTheWorkerInOrder)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("numbered.avi");
    ASSERT_TRUE(writeNumberedVideo(path));

    Qt6VisionWorker worker{QCameraDevice()};
    QVideoSink sink;
    QObject::connect(&sink, &QVideoSink::videoFrameChanged, &worker, &Qt6VisionWorker::frameChanged);
    std::vector<int> numbers;
    QSize seenSize;
    QObject::connect(&worker, &VisionWorker::frameReady, &worker, [&](int, const VisionFrame& frame) {
        const QImage picture = frame.toImage();
        seenSize = picture.size();
        numbers.push_back(pictureNumber(picture));
        worker.accepted(frame->acceptToken);
    });

    QMediaPlayer player;
    player.setVideoSink(&sink);
    player.setSource(QUrl::fromLocalFile(path));
    player.play();
    ASSERT_TRUE(QTest::qWaitFor([&player] { return player.mediaStatus() == QMediaPlayer::EndOfMedia ||
                                                   player.mediaStatus() == QMediaPlayer::InvalidMedia; },
                                20000));
    ASSERT_EQ(player.mediaStatus(), QMediaPlayer::EndOfMedia) << player.errorString().toStdString();
    QTest::qWait(100); // queued frames still on their way
    player.stop();

    EXPECT_EQ(seenSize, frameSize);
    std::vector<int> expected(frameCount);
    for (int i = 0; i < frameCount; ++i)
        expected[size_t(i)] = i + 1;
    EXPECT_EQ(numbers, expected);
    EXPECT_EQ(worker.droppedFrames(), 0);
}
