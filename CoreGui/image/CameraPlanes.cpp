#include "image/CameraPlanes.h"

#include <algorithm>

namespace {
inline quint32 clampChannel(int value)
{
    return quint32(std::clamp(value, 0, 255));
}
} // namespace

void yuv420ToArgb(const uchar* luminance, int luminanceStride, const uchar* u, int uStride, const uchar* v,
                  int vStride, int chromaStep, quint32* out, int width, int height)
{
    for (int y = 0; y < height; ++y) {
        const uchar* lumaRow = luminance + qsizetype(y) * luminanceStride;
        const uchar* uRow = u + qsizetype(y / 2) * uStride;
        const uchar* vRow = v + qsizetype(y / 2) * vStride;
        quint32* outRow = out + qsizetype(y) * width;
        for (int x = 0; x < width; ++x) {
            const int c = 298 * lumaRow[x] - 4768;
            const int cu = uRow[qsizetype(x / 2) * chromaStep];
            const int cv = vRow[qsizetype(x / 2) * chromaStep];
            const quint32 r = clampChannel((c + 409 * cv - 52224) >> 8);
            const quint32 g = clampChannel((c - (208 * cv + 100 * cu - 39296)) >> 8);
            const quint32 b = clampChannel((c + 516 * cu - 65920) >> 8);
            outRow[x] = 0xff000000u | (r << 16) | (g << 8) | b;
        }
    }
}

void nv12ToArgb(QSize size, const CameraPlanes& planes, quint32* out)
{
    yuv420ToArgb(planes.luminance, planes.luminanceStride, planes.chroma, planes.chromaStride, planes.chroma + 1,
                 planes.chromaStride, 2, out, size.width(), size.height());
}
