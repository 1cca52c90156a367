#pragma once

#include <QtEndian>
#include <QtGlobal>

#include <algorithm>
#include <bit>
#include <cstring>

// Runs of pixels in a row of a one-bit image (least significant bit first, a
// set bit white, as ImageDither.h makes them), read 57 to 64 pixels at a time:
// the image scanner walks millions of short runs per job.

// The first pixel x with from <= x < limit whose bit is set (white) or, with
// white false, clear; limit when there is none. Reads no byte past the one of
// pixel limit - 1.
inline int findOneBit(const uchar* row, int from, int limit, bool white)
{
    const quint64 flip = white ? 0 : ~quint64(0);
    const int endByte = (limit + 7) >> 3;
    for (int x = from; x < limit;) {
        const int byte = x >> 3;
        const int bytes = std::min(8, endByte - byte);
        quint64 word = 0;
        if (bytes == 8) {
            word = qFromLittleEndian<quint64>(row + byte);
        } else {
            uchar tail[8] = {};
            std::memcpy(tail, row + byte, size_t(bytes));
            word = qFromLittleEndian<quint64>(tail);
        }
        // Bits past the loaded bytes read as found; they lie at or past limit.
        word = (word ^ flip) >> (x & 7);
        if (word != 0)
            return std::min(x + std::countr_zero(word), limit);
        x = (byte + bytes) * 8;
    }
    return limit;
}

// Sets the bits of the pixels from to end - 1.
void setOneBitRun(uchar* row, int from, int end);
// How many runs of burned pixels (clear in image, set in mask) the first
// width pixels of the two rows hold.
int countBurnRuns(const uchar* image, const uchar* mask, int width);
