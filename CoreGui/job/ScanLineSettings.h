#pragma once

#include <optional>

class Protocol;
struct SubLayer;

// How a layer's scan lines are laid for a device: their lead-in and lead-out
// and their offsets. Shared by the single-item and the merged-image scans.

// The lead-in and lead-out length of the layer's scan lines (mm); none when
// the driver does not use the layer's overscan setting.
std::optional<float> overscanFor(const SubLayer& params, Protocol* driver);

// The scan line offsets of the layer: reverse-interval compensation of the
// device at the layer's speed (unless turned off) and the dot correction.
struct ScanLineOffsets {
    float lineShift = 0.0f;
    float startAdjust = 0.0f;
    float dotCorrection = 0.0f;
};
ScanLineOffsets lineOffsetsFor(const SubLayer& params, Protocol* driver, bool reverseInterval);
