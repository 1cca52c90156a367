#pragma once

#include <QSize>
#include <QtGlobal>

// The planes of a two-plane 4:2:0 camera frame (NV12) as the capture hands
// them over: the full-size luminance plane and the half-size interleaved
// chroma plane (U at even bytes, V at odd ones), each with its row stride.
struct CameraPlanes {
    const uchar* luminance = nullptr;
    int luminanceStride = 0;
    const uchar* chroma = nullptr;
    int chromaStride = 0;
};

// Integer BT.601 (video range) 4:2:0 to 32-bit ARGB (0xAARRGGBB, alpha 255):
// with c = 298 Y - 4768, R = (c + 409 V - 52224) >> 8,
// G = (c - (208 V + 100 U - 39296)) >> 8, B = (c + 516 U - 65920) >> 8, each
// clamped to 0..255. One chroma sample serves a 2 x 2 block; chromaStep is
// the bytes from one chroma sample to the next within a row. Odd sizes are
// converted whole: the last column and row use the chroma of their block,
// and nothing outside width x height pixels is read or written.
void yuv420ToArgb(const uchar* luminance, int luminanceStride, const uchar* u, int uStride, const uchar* v,
                  int vStride, int chromaStep, quint32* out, int width, int height);
// An NV12 frame of the size into width x height pixels of out.
void nv12ToArgb(QSize size, const CameraPlanes& planes, quint32* out);
