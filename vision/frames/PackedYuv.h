#pragma once

#include <QtGlobal>

// The byte order of a packed 4:2:2 frame: each group of four bytes holds two
// pixels that share one U and one V sample.
enum class PackedYuvOrder { Uyvy, Yuyv };

// The bytes one row of a packed 4:2:2 frame of the width needs (an odd width
// still fills its last group).
int packedYuvRowBytes(int width);

// A packed 4:2:2 frame (rows of stride bytes) into width x height pixels of
// out, written row after row, by the BT.601 formulas of yuvToArgb. An odd
// width's last pixel uses its group's first luma sample; nothing beyond
// width x height pixels is written.
void packedYuvToArgb(const uchar* data, int stride, PackedYuvOrder order, quint32* out, int width, int height);
