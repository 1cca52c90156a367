#pragma once

#include <QtEndian>
#include <QtGlobal>

#include <algorithm>
#include <bit>
#include <cstring>

// Runs of pixels in a row of a one-bit image (least significant bit first, a
// set bit white, as ImageDither.h makes them), read 57 to 64 pixels at a time:
// the image scanner walks millions of short runs per job.

// The 8 or fewer bytes from at on as one word, the first in its lowest bits;
// the bytes not read are 0.
inline quint64 loadRowBytes(const uchar* at, int bytes)
{
    if (bytes == 8)
        return qFromLittleEndian<quint64>(at);
    uchar tail[8] = {};
    std::memcpy(tail, at, size_t(bytes));
    return qFromLittleEndian<quint64>(tail);
}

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
        quint64 word = loadRowBytes(row + byte, bytes);
        // Bits past the loaded bytes read as found; they lie at or past limit.
        word = (word ^ flip) >> (x & 7);
        if (word != 0)
            return std::min(x + std::countr_zero(word), limit);
        x = (byte + bytes) * 8;
    }
    return limit;
}

// Calls run(start, end) for each run of clear (burned) pixels within
// [from, limit), in order; a run that reaches limit ends there. Keeps the
// current 64 pixels in a register, so that the short runs of a dithered
// photograph cost a few bit operations each. Reads no byte past the one of
// pixel limit - 1.
template <typename Run>
void forEachClearRun(const uchar* row, int from, int limit, Run run)
{
    from = std::max(from, 0);
    if (from >= limit)
        return;
    const int endByte = (limit + 7) >> 3;
    int start = -1; // of the run in progress
    for (int base = from & ~63; base < limit; base += 64) {
        quint64 clear = ~loadRowBytes(row + (base >> 3), std::min(8, endByte - (base >> 3)));
        if (base < from)
            clear &= ~quint64(0) << (from - base);
        if (limit - base < 64)
            clear &= (quint64(1) << (limit - base)) - 1;
        // Alternately the end of the run in progress and the start of the next.
        for (quint64 seen = ~quint64(0);;) {
            if (start >= 0) {
                const quint64 ends = ~clear & seen;
                if (ends == 0)
                    break;
                const int e = std::countr_zero(ends);
                run(start, base + e);
                start = -1;
                seen = ~quint64(0) << e;
            }
            const quint64 starts = clear & seen;
            if (starts == 0)
                break;
            const int b = std::countr_zero(starts);
            start = base + b;
            seen = b == 63 ? 0 : ~quint64(0) << (b + 1);
            if (seen == 0)
                break;
        }
    }
    if (start >= 0)
        run(start, limit);
}

// Sets the bits of the pixels from to end - 1.
void setOneBitRun(uchar* row, int from, int end);
// How many runs of burned pixels (clear in image, set in mask) the first
// width pixels of the two rows hold.
int countBurnRuns(const uchar* image, const uchar* mask, int width);
