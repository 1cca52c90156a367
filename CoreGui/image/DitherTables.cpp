#include "image/DitherTables.h"

#include <array>
#include <cmath>
#include <numbers>

namespace {

// Index matrices by k = 8 * (x mod 8) + (y mod 8), values 0 to 63.
constexpr quint8 bayerIndex[64] = {
    0,  48, 12, 60, 3,  51, 15, 63, 32, 16, 44, 28, 35, 19, 47, 31, 8,  56, 4,  52, 11, 59,
    7,  55, 40, 24, 36, 20, 43, 27, 39, 23, 2,  50, 14, 62, 1,  49, 13, 61, 34, 18, 46, 30,
    33, 17, 45, 29, 10, 58, 6,  54, 9,  57, 5,  53, 42, 26, 38, 22, 41, 25, 37, 21,
};
// Two clustered 4 x 4 dots on the diagonals.
constexpr quint8 newsprintIndex[64] = {
    24, 10, 12, 26, 35, 47, 49, 37, 8,  0,  2,  14, 45, 59, 61, 51, 22, 6,  4,  16, 43, 57,
    63, 53, 30, 20, 18, 28, 33, 41, 55, 39, 34, 46, 48, 36, 25, 11, 13, 27, 44, 58, 60, 50,
    9,  1,  3,  15, 42, 56, 62, 52, 23, 7,  5,  17, 32, 40, 54, 38, 31, 21, 19, 29,
};

struct DotTables {
    std::array<float, 1024> coverage{};
    std::array<int, 1024> threshold{};
};

// The same content whoever asks first, so it is computed once (thread-safe
// static initialisation) and only read afterwards, also by halftone workers.
const DotTables& dotTables()
{
    static const DotTables tables = [] {
        DotTables t;
        for (int i = 0; i < 1024; ++i) {
            const double r = double(i) / 1023.0 * std::numbers::sqrt2;
            double area = std::numbers::pi * r * r;
            if (r > 1.0) {
                const double a = std::acos(1.0 / r);
                area -= (2.0 * a - std::sin(2.0 * a)) * 0.5 * r * r * 4.0;
            }
            const double c = area * 0.25;
            t.coverage[size_t(i)] = float(c);
            // The corner entry is exactly a full cell; rounding error must not
            // drop it below 127.
            t.threshold[size_t(i)] = int(c * 127.0 + 1e-9);
        }
        return t;
    }();
    return tables;
}

qint16 matrixEntry(quint8 m)
{
    return qint16(float(m) * 2046.0f / 63.0f - 1023.0f);
}

} // namespace

DitherTables& buildDitherTables(DitherTables& tables, float gamma)
{
    for (int g = 0; g < 256; ++g)
        tables.tone[g] = qint16(std::pow(float(g) / 255.0f, gamma) * 2047.1f);
    for (int k = 0; k < 64; ++k) {
        tables.bayer[k] = matrixEntry(bayerIndex[k]);
        tables.newsprint[k] = matrixEntry(newsprintIndex[k]);
    }
    dotTables();
    tables.built = true;
    return tables;
}

float dotCoverage(int i)
{
    return dotTables().coverage[size_t(qBound(0, i, 1023))];
}

int dotThreshold(int i)
{
    return dotTables().threshold[size_t(qBound(0, i, 1023))];
}
