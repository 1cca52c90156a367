#include "image/OneBitRow.h"

#include "image/ImageDither.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace {

// The 64 pixels from x (a multiple of 8) on, as far as the row of width pixels reaches.
quint64 loadBits(const uchar* row, int x, int width)
{
    const int byte = x >> 3;
    return loadRowBytes(row + byte, std::min(8, ((width + 7) >> 3) - byte));
}

} // namespace

void setOneBitRun(uchar* row, int from, int end)
{
    int x = from;
    for (; x < end && (x & 7) != 0; ++x)
        setOneBitWhite(row, x);
    const int wholeBytes = (end - x) / 8;
    if (wholeBytes > 0) {
        std::memset(row + (x >> 3), 0xFF, size_t(wholeBytes));
        x += wholeBytes * 8;
    }
    for (; x < end; ++x)
        setOneBitWhite(row, x);
}

int countBurnRuns(const uchar* image, const uchar* mask, int width)
{
    int runs = 0;
    quint64 before = 0; // 1 when the pixel before the current word burns
    for (int x = 0; x < width; x += 64) {
        const int bits = std::min(64, width - x);
        const quint64 valid = bits == 64 ? ~quint64(0) : (quint64(1) << bits) - 1;
        const quint64 burned = ~loadBits(image, x, width) & loadBits(mask, x, width) & valid;
        runs += std::popcount(burned & ~((burned << 1) | before));
        before = (burned >> (bits - 1)) & 1;
    }
    return runs;
}
