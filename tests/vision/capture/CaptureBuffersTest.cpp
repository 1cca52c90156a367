#include "capture/CaptureBackend.h"
#include "capture/CaptureBufferPool.h"
#include "capture/CapturePlanes.h"

#include <gtest/gtest.h>

#include <linux/videodev2.h>

#include <memory>
#include <vector>

TEST(CapturePlanes, FourCharacterCodesGiveTheMediaTypes)
{
    const std::vector<std::pair<quint32, QString>> cases{
        {V4L2_PIX_FMT_NV12, "NV12"},   {V4L2_PIX_FMT_YUYV, "YUY2"},   {V4L2_PIX_FMT_UYVY, "UYVY"},
        {V4L2_PIX_FMT_GREY, "L8"},     {V4L2_PIX_FMT_ABGR32, "BGRA"}, {V4L2_PIX_FMT_XBGR32, "BGRA"},
        {V4L2_PIX_FMT_MJPEG, "MJPG"},  {V4L2_PIX_FMT_JPEG, "MJPG"},   {V4L2_PIX_FMT_H264, "H264"},
        {V4L2_PIX_FMT_RGB24, "RGB3"}};
    for (const auto& [fourcc, type] : cases)
        EXPECT_EQ(captureMediaType(fourcc), type) << type.toStdString();
}

TEST(CapturePlanes, BuffersBecomeTheirPlanes)
{
    std::vector<uchar> buffer(80 * 48 * 2);
    uchar* data = buffer.data();
    const auto length = quint32(buffer.size());

    // NV12 in one buffer: luma rows, then the chroma rows at stride x height.
    const VisionPlaneList nv12 = capturePlanes("NV12", QSize(64, 48), 80, data, 80 * 72, length);
    ASSERT_EQ(nv12.size(), 2);
    EXPECT_EQ(nv12[0].data, data);
    EXPECT_EQ(nv12[0].size, 80 * 48);
    EXPECT_EQ(nv12[1].data, data + 80 * 48);
    EXPECT_EQ(nv12[1].lineStep, 80u);
    EXPECT_EQ(nv12[1].size, 80 * 24);
    EXPECT_EQ(QSize(nv12[1].width, nv12[1].height), QSize(32, 24));
    EXPECT_TRUE(capturePlanes("NV12", QSize(64, 48), 80, data, 0, 80 * 72 - 1).isEmpty()) << "chroma past the buffer";

    struct Case {
        const char* type;
        quint32 bytesUsed;
        int size;
    };
    // One plane: the bytes used (a JPEG's length, not the capacity), never past the mapping.
    for (const Case& c : {Case{"YUY2", 128 * 48, 128 * 48}, Case{"MJPG", 5000, 5000}, Case{"MJPG", length + 99, int(length)}}) {
        const VisionPlaneList one = capturePlanes(c.type, QSize(64, 48), 128, data, c.bytesUsed, length);
        ASSERT_EQ(one.size(), 1) << c.type;
        EXPECT_EQ(one[0].size, c.size) << c.type;
        EXPECT_EQ(one[0].data, data);
    }
}

TEST(CaptureModes, TheWalkNumbersEveryFormatSizeAndInterval)
{
    const QList<CaptureFormatSizes> formats{
        {"NV12", {{QSize(640, 480), {{1001, 30000}, {1, 15}}}, {QSize(1280, 720), {{1, 30}}}}},
        {"MJPG", {{QSize(1920, 1080), {{1, 30}, {1, 5}}}}}};
    const QList<CaptureMode> modes = flattenModes(formats);
    ASSERT_EQ(modes.size(), 5);
    EXPECT_EQ(modes[0].mediaType, "NV12");
    EXPECT_NEAR(modes[0].fps(), 29.97f, 0.001f);
    EXPECT_EQ(modes[1].fps(), 15.0f);
    EXPECT_EQ(modes[2].size, QSize(1280, 720));
    EXPECT_EQ(modes[3].mediaType, "MJPG");
    EXPECT_EQ(modes[4].fps(), 5.0f);
    EXPECT_EQ((CaptureMode{"L8", QSize(1, 1), 0, 0}.fps()), 0.0f) << "a camera that names no interval";
}

// A holder keeps its buffer out of the queue until freed; freed while the
// stream runs, the buffer is queued again, after it not; the mapping goes
// with the last of stream and holders.
TEST(CaptureBufferPool, HoldersKeepTheMappingPastTheStream)
{
    std::vector<uchar> a(16);
    std::vector<uchar> b(16);
    QList<int> requeued;
    int unmaps = 0;
    auto pool = std::make_shared<CaptureBufferPool>(
        QList<CaptureBufferPool::Buffer>{{a.data(), a.size()}, {b.data(), b.size()}},
        [&requeued](int index) { requeued.append(index); }, [&unmaps](const auto&) { ++unmaps; });
    std::unique_ptr<CaptureFrame> first(pool->hold(0));
    ASSERT_TRUE(first);
    EXPECT_EQ(pool->hold(0), nullptr) << "a buffer a holder has is not dequeued twice";
    EXPECT_EQ(pool->hold(2), nullptr);
    std::unique_ptr<CaptureFrame> second(pool->hold(1));
    EXPECT_EQ(pool->heldCount(), 2);
    first.reset();
    EXPECT_EQ(requeued, QList<int>{0});

    pool->endStreaming();
    pool.reset(); // the stream is gone
    EXPECT_EQ(unmaps, 0) << "a holder still reads its buffer";
    second.reset();
    EXPECT_EQ(requeued, QList<int>{0}) << "nothing is queued after the stream ended";
    EXPECT_EQ(unmaps, 1);
}
