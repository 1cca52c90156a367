#pragma once

#include <QtGlobal>

#include <array>
#include <optional>

struct GalvoDeviceSettings;

// A 65 x 65 grid of corrections (index row * 65 + column), each a
// sign-magnitude word: bit 15 set for a negative correction.
using JczCorrectionTable = std::array<quint16, 65 * 65>;

struct JczCorrectionTables {
    JczCorrectionTable first;  // galvo 1, or a correction file's X table
    JczCorrectionTable second; // galvo 2, or the file's Y table
};

// The JCZ tables made from the bulge, skew and trapezoid factors of both
// galvos (magnitudes clamped to 4095); none when all six are exactly 1.
std::optional<JczCorrectionTables> synthesiseJczCorrection(const GalvoDeviceSettings& settings);
