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
    // Once the file is played, the toolkit's player may show its first frame
    // again as it settles at the end (on a busy machine, seen after the last
    // frame): that is not a frame of the file, so what the worker passes on
    // is counted until the file's frames are in.
    QObject::connect(&worker, &VisionWorker::frameReady, &worker, [&](int, const VisionFrame& frame) {
        const QImage picture = frame.toImage();
        if (numbers.size() < size_t(frameCount)) {
            seenSize = picture.size();
            numbers.push_back(pictureNumber(picture));
        }
        worker.accepted(frame->acceptToken);
    });

    QMediaPlayer player;
    player.setVideoSink(&sink);
    player.setSource(QUrl::fromLocalFile(path));
    player.play();
    // Every frame of the file, and the player at its end: frames still queued
    // when the end is reported come in before the wait is over.
    const auto ended = [&] {
        return (numbers.size() == size_t(frameCount) && player.mediaStatus() == QMediaPlayer::EndOfMedia) ||
               player.mediaStatus() == QMediaPlayer::InvalidMedia;
    };
    EXPECT_TRUE(QTest::qWaitFor(ended, 20000)) << numbers.size() << " frames seen";
    ASSERT_NE(player.mediaStatus(), QMediaPlayer::InvalidMedia) << player.errorString().toStdString();
    player.stop();

    EXPECT_EQ(seenSize, frameSize);
    std::vector<int> expected(frameCount);
    for (int i = 0; i < frameCount; ++i)
        expected[size_t(i)] = i + 1;
    EXPECT_EQ(numbers, expected);
    EXPECT_EQ(worker.droppedFrames(), 0);
}
