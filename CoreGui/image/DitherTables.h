#pragma once

#include <QtGlobal>

// The tone ramp and the two 8 x 8 threshold matrices of the ordered image
// modes. Each dithering call builds its own record on the stack; the work is
// fixed and small.
struct DitherTables {
    bool built = false;
    // tone[g] for an 8-bit grey g (255 white): 0 to 2047.
    qint16 tone[256] = {};
    // Entry 8 * (x mod 8) + (y mod 8) for image column x and row y: -1023 to 1023.
    qint16 bayer[64] = {};
    qint16 newsprint[64] = {};

    int bayerAt(int x, int y) const { return bayer[8 * (x & 7) + (y & 7)]; }
    int newsprintAt(int x, int y) const { return newsprint[8 * (x & 7) + (y & 7)]; }
};

// Fills every table for the ramp exponent gamma (callers pass 1.0).
DitherTables& buildDitherTables(DitherTables& tables, float gamma);

// Share of the square cell [-1, 1]^2 covered by a round dot of radius
// i / 1023 * sqrt(2) about its centre (0 to 1), for i = 0 to 1023.
float dotCoverage(int i);
// The same share in 127ths, truncated: the halftone's threshold per radius.
int dotThreshold(int i);
