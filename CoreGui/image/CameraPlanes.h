#pragma once

#include <QSize>
#include <QtGlobal>

#include <algorithm>

// The planes of a two-plane 4:2:0 camera frame (NV12) as the capture hands
// them over: the full-size luminance plane and the half-size interleaved
// chroma plane (U at even bytes, V at odd ones), each with its row stride.
struct CameraPlanes {
    const uchar* luminance = nullptr;
    int luminanceStride = 0;
    const uchar* chroma = nullptr;
    int chromaStride = 0;
};

// One pixel of integer BT.601 (video range) YUV as 32-bit ARGB (0xAARRGGBB,
// alpha 255), by the formulas below; the 4:2:0 and 4:2:2 conversions share it.
// Every channel rounds by +128 before the shift, so video white (Y 235, U = V
// = 128) is 255 in all three.
inline quint32 yuvToArgb(int y, int u, int v)
{
    const int c = 298 * y - 4768;
    const auto channel = [](int value) { return quint32(std::clamp(value, 0, 255)); };
    const quint32 r = channel((c + 409 * v - 52224) >> 8);
    const quint32 g = channel((c - (208 * v + 100 * u - 39552)) >> 8);
    const quint32 b = channel((c + 516 * u - 65920) >> 8);
    return 0xff000000u | (r << 16) | (g << 8) | b;
}

// Integer BT.601 (video range) 4:2:0 to 32-bit ARGB (0xAARRGGBB, alpha 255):
// with C = Y - 16, D = U - 128, E = V - 128, R = (298 C + 409 E + 128) >> 8,
// G = (298 C - 100 D - 208 E + 128) >> 8, B = (298 C + 516 D + 128) >> 8, each
// clamped to 0..255 (yuvToArgb folds the constants). One chroma sample serves a 2 x 2 block; chromaStep is
// the bytes from one chroma sample to the next within a row. Odd sizes are
// converted whole: the last column and row use the chroma of their block,
// and nothing outside width x height pixels is read or written.
void yuv420ToArgb(const uchar* luminance, int luminanceStride, const uchar* u, int uStride, const uchar* v,
                  int vStride, int chromaStep, quint32* out, int width, int height);
// An NV12 frame of the size into width x height pixels of out.
void nv12ToArgb(QSize size, const CameraPlanes& planes, quint32* out);
