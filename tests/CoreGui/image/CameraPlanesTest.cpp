#include "image/CameraPlanes.h"

#include <gtest/gtest.h>

#include <QColor>

#include <vector>

namespace {

// An NV12 frame of exactly its planes' bytes (no padding for a converter to
// overrun unseen), luminance left half 16 and right half 235, chroma neutral.
struct Nv12Frame {
    Nv12Frame(int width, int height)
        : size(width, height), luminance(size_t(width * height)),
          chroma(size_t(((width + 1) / 2) * 2 * ((height + 1) / 2)), 128)
    {
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                luminance[size_t(y * width + x)] = x < width / 2 ? 16 : 235;
    }
    CameraPlanes planes() const { return {luminance.data(), size.width(), chroma.data(), ((size.width() + 1) / 2) * 2}; }

    QSize size;
    std::vector<uchar> luminance;
    std::vector<uchar> chroma;
};

} // namespace

TEST(CameraPlanes, VideoBlackAndWhiteBecomeOpaqueBlackAndWhite)
{
    const Nv12Frame frame(8, 4);
    std::vector<quint32> out(8 * 4);
    nv12ToArgb(frame.size, frame.planes(), out.data());
    for (int y = 0; y < 4; ++y) {
        const QColor black = QColor::fromRgba(out[size_t(y * 8)]);
        EXPECT_EQ(black, QColor(0, 0, 0, 255)) << y;
        const QColor white = QColor::fromRgba(out[size_t(y * 8 + 7)]);
        EXPECT_EQ(white.alpha(), 255);
        EXPECT_GE(white.red(), 254);
        EXPECT_GE(white.green(), 254);
        EXPECT_GE(white.blue(), 254);
    }
}

TEST(CameraPlanes, OddSizesConvertEveryPixelAndStayInsideTheirBuffers)
{
    for (const QSize size : {QSize(5, 3), QSize(1, 1), QSize(7, 2)}) {
        SCOPED_TRACE(size.width());
        const Nv12Frame frame(size.width(), size.height());
        std::vector<quint32> out(size_t(size.width() * size.height()), 0);
        nv12ToArgb(size, frame.planes(), out.data()); // AddressSanitizer guards both ends
        for (quint32 pixel : out)
            EXPECT_EQ(qAlpha(pixel), 255);
        EXPECT_EQ(qRed(out.back()), 255); // the last column is white
        if (size.width() > 1) {
            EXPECT_EQ(qRed(out.front()), 0);
        }
    }
}

TEST(CameraPlanes, ChromaMovesTheColours)
{
    Nv12Frame frame(2, 2);
    std::fill(frame.luminance.begin(), frame.luminance.end(), 128);
    frame.chroma = {128, 240}; // U neutral, V high: red up, green down
    quint32 out[4];
    nv12ToArgb(frame.size, frame.planes(), out);
    const QColor colour = QColor::fromRgba(out[0]);
    // C = 112, D = 0, E = 112
    EXPECT_EQ(colour.red(), 255);                                 // (298 C + 409 E + 128) >> 8 clamped
    EXPECT_EQ(colour.green(), (298 * 112 - 208 * 112 + 128) >> 8); // 39
    EXPECT_EQ(colour.blue(), (298 * 112 + 128) >> 8);              // 130
    for (quint32 pixel : out)
        EXPECT_EQ(pixel, out[0]); // one chroma sample for the 2 x 2 block
}
