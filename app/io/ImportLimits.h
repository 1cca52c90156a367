#pragma once

#include "geometry/Rect2.h"

#include <QtGlobal>

#include <cmath>

// What one import may build from a file, so that a small hostile file cannot
// make the program allocate or work without bound. Importers check their
// counts against these and stop with what they have read so far.
struct ImportLimits {
    qint64 maxShapes = 1'000'000;           // shapes created, groups included
    int maxNestingDepth = 64;               // groups, blocks, containers inside each other
    qint64 maxDecodedBytes = qint64(512) << 20; // bytes inflated from compressed streams
    qint64 maxImagePixels = qint64(128) << 20;  // pixels of one decoded image
    qint64 maxImageFileBytes = qint64(64) << 20; // one image file a document links to
    // Elements of a document read whole (SVG), drawn or not: twice the shapes, so that hidden
    // content cannot make the document's memory without bound (about 2.4 KB an element).
    qint64 maxElements = 2'000'000;

    // Whether an image of that size may be decoded: both sides positive and
    // the pixel count within the limit (computed without overflow).
    bool allowsImage(qint64 width, qint64 height) const
    {
        return width > 0 && height > 0 && width <= maxImagePixels / height;
    }

    // Whether a shape's bounds are finite and of a size a machine can have;
    // a shape beyond them (an absurd number in the file) is dropped rather
    // than handed on.
    static bool withinReach(const Rect2& r)
    {
        constexpr float maxCoordinateMm = 1.0e6f;
        return std::isfinite(r.x) && std::isfinite(r.y) && std::isfinite(r.w) && std::isfinite(r.h)
            && std::fabs(r.x) < maxCoordinateMm && std::fabs(r.y) < maxCoordinateMm && r.w < maxCoordinateMm
            && r.h < maxCoordinateMm;
    }

    // Small limits under which damaged files run quickly (fuzzing, tests).
    static ImportLimits reduced() { return {10'000, 16, qint64(16) << 20, qint64(4) << 20, qint64(64) << 20, 20'000}; }
};
