#pragma once

#include <array>
#include <cstdint>
#include <vector>

// The data of a lens correction file, filled and read by the lens calibration; no JSON form.
namespace param {

// One calibration point: the set position (where it was commanded), then the actual position
// (where it was measured), in millimetres.
struct CalData {
    float x = 0;
    float y = 0;
    float X = 0;
    float Y = 0;

    bool operator==(const CalData&) const = default;
};

// The nine base points (3 x 3, row by row from the top left) and the lens coefficients.
struct CalDataPt9 {
    std::array<CalData, 9> PNT{};
    std::array<double, 5> quadCoefX{0, 0, 1.0, 0, 0};
    std::array<double, 5> quadCoefY{0, 0, 1.0, 0, 0};
    double AxisXL = 50.0;
    double AxisXR = 50.0;
    double AxisYT = 50.0;
    double AxisYB = 50.0;
    double OX = 0;
    double OY = 0;
    double SXL = 1.0;
    double SXR = 1.0;
    double SX = 1.0;
    double SYT = 1.0;
    double SYB = 1.0;
    double SY = 1.0;
    double TXL = 0;
    double TXR = 0;
    double TYT = 0;
    double TYB = 0;
    double PLX = 0;
    double PLY = 0;
    double Y2XAngle = 1.5707963267948966;
    std::array<double, 20> k{};
    std::array<double, 8> s{};

    bool operator==(const CalDataPt9&) const = default;
};

// One stacked correction layer: a square grid of nGridSize² points, row by row.
struct StackData {
    int32_t nGridSize = 5;
    int32_t nLayerMode = 1;
    std::vector<CalData> gridPoints;

    bool operator==(const StackData&) const = default;
};

// The version byte of the lens data.
enum class CalVerion : uint8_t {
    None = 0,
    TextFile = 0x50,  // 'P', after a text lens file
    Computed = 0x60,
};

struct GalvoCalPar {
    static constexpr int kEquiTableSize = 100;
    using EquiTable = std::array<double, kEquiTableSize>;

    int32_t nXYFlip = 0;  // nonzero: the file's axes are swapped
    int32_t nXInvert = 0;
    int32_t nYInvert = 0;
    CalDataPt9 pt9Data;
    std::vector<StackData> stackData;  // applied one after another
    int32_t nEquiCor = 0;              // 1: the equal-point correction is on
    int32_t nEquiPntNum = 21;          // points in use, at most kEquiTableSize
    // X positions, Y positions, X paired values, Y paired values, X factors, Y factors.
    std::array<EquiTable, 6> equiTables{};
    CalVerion calVersion = CalVerion::None;

    bool operator==(const GalvoCalPar&) const = default;
};

} // namespace param
