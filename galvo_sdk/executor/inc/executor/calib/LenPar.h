#pragma once

#include "param/records/GalvoCalPar.h"

#include <array>
#include <cstddef>
#include <cstdint>

// The lens record and its companions: what the lens calibration (KqwCal) corrects a point with.
namespace executor {

// A point, x then y: millimetres for logical points, device units for device points.
struct tagPymPointF {
    float x = 0;
    float y = 0;
};

// A point of doubles (mm).
struct LenPointD {
    double x = 0;
    double y = 0;
};

// One calibration point (set x, set y, actual X, actual Y, mm): param's record itself, so the
// grids of the lens block and the callers' point buffers share one layout and one type.
using tagCalData = param::CalData;

// The version byte of the lens data; passed as a 32-bit value, kept as one byte.
using CalVerion = param::CalVerion;
// A binary lens file with this version byte is refused.
inline constexpr auto kRefusedCalVersion = static_cast<CalVerion>(0x33);

struct tagLenPar {
    static constexpr int kTableSize = 100;
    using Table = std::array<double, kTableSize>;

    float reserve0 = 10000.0F;
    double galvoSize = 100.0;  // side of the galvo field, mm
    double ValSize = 80.0;     // side of the calibrated square, mm
    int32_t Resolution = 65535;
    int32_t nCenter = 32768;
    double centerSquare = 1073741824.0;
    // Box mode.
    uint32_t bXYFlip = 0;
    uint32_t bXInvert = 0;
    uint32_t bYInvert = 0;
    LenPointD offset;  // mm, added before the box evaluation
    double rotateAngle = 0;
    LenPointD rotateCenter;
    double bucketX = 1.0;
    double bucketY = 1.0;
    double prrlX = 1.0;
    double prrlY = 1.0;
    double trapeX = 1.0;
    double trapeY = 1.0;
    double scaleX = 100.0;  // percent
    double scaleY = 100.0;
    int32_t bEquiScaleCor = 0;  // 1: the box's equal-scale ratios apply
    int32_t equiCorNum = 21;
    Table setValX{};
    Table setValY{};
    Table actualValX{};
    Table actualValY{};
    Table fsrX{};
    Table fsrY{};
    // Red light.
    tagPymPointF redOffset;  // mm
    tagPymPointF redScale{1.0F, 1.0F};
    uint32_t bUseCorFile = 0;  // non-zero: nine-point (lens-file) mode, 0: box mode
    std::array<char, 256> reserveText{};
    param::GalvoCalPar calPar;
};

// The nine-point ratio tables of the lens block, as indices into its equiTables.
enum class LensTable : uint8_t { XT = 0, YT = 1, XA = 2, YA = 3, XR = 4, YR = 5 };

inline tagLenPar::Table& lensTable(tagLenPar& par, LensTable table)
{
    return par.calPar.equiTables[static_cast<std::size_t>(table)];
}
inline const tagLenPar::Table& lensTable(const tagLenPar& par, LensTable table)
{
    return par.calPar.equiTables[static_cast<std::size_t>(table)];
}

} // namespace executor
