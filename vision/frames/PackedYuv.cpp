#include "frames/PackedYuv.h"

#include "image/CameraPlanes.h"

namespace {
// The offsets of Y0, U, Y1 and V within a group.
struct GroupLayout {
    int y0, u, y1, v;
};

constexpr GroupLayout layoutOf(PackedYuvOrder order)
{
    return order == PackedYuvOrder::Uyvy ? GroupLayout{1, 0, 3, 2} : GroupLayout{0, 1, 2, 3};
}
} // namespace

int packedYuvRowBytes(int width)
{
    return (width + 1) / 2 * 4;
}

void packedYuvToArgb(const uchar* data, int stride, PackedYuvOrder order, quint32* out, int width, int height)
{
    const GroupLayout at = layoutOf(order);
    for (int y = 0; y < height; ++y) {
        const uchar* row = data + qsizetype(y) * stride;
        quint32* outRow = out + qsizetype(y) * width;
        for (int x = 0; x < width; x += 2) {
            const uchar* group = row + qsizetype(x / 2) * 4;
            outRow[x] = yuvToArgb(group[at.y0], group[at.u], group[at.v]);
            if (x + 1 < width)
                outRow[x + 1] = yuvToArgb(group[at.y1], group[at.u], group[at.v]);
        }
    }
}
