#include "image/CameraPlanes.h"

void yuv420ToArgb(const uchar* luminance, int luminanceStride, const uchar* u, int uStride, const uchar* v,
                  int vStride, int chromaStep, quint32* out, int width, int height)
{
    for (int y = 0; y < height; ++y) {
        const uchar* lumaRow = luminance + qsizetype(y) * luminanceStride;
        const uchar* uRow = u + qsizetype(y / 2) * uStride;
        const uchar* vRow = v + qsizetype(y / 2) * vStride;
        quint32* outRow = out + qsizetype(y) * width;
        for (int x = 0; x < width; ++x) {
            const qsizetype chroma = qsizetype(x / 2) * chromaStep;
            outRow[x] = yuvToArgb(lumaRow[x], uRow[chroma], vRow[chroma]);
        }
    }
}

void nv12ToArgb(QSize size, const CameraPlanes& planes, quint32* out)
{
    yuv420ToArgb(planes.luminance, planes.luminanceStride, planes.chroma, planes.chromaStride, planes.chroma + 1,
                 planes.chromaStride, 2, out, size.width(), size.height());
}
