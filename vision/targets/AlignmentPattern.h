#pragma once

#include <QPointF>

// The geometry of the target an alignment procedure burns and then looks for.
struct AlignmentPattern {
    enum Kind : int {
        CornerFiducials = 0,
        CornerFiducialsWithTags = 1,
        HeadTagGrid = 2,
        RingsAndGrid = 3,
    };
    int kind = CornerFiducials;
    double width = 0.0;   // mm
    double height = 0.0;  // mm
    double offsetX = 0.0; // pattern centre from the work area's centre, mm
    double offsetY = 0.0;
    float tagSize = 0.0f; // tags and fiducial symbols, mm
};

// Where a pattern lies on the current device's work area, with the device's
// mirroring: the centre, the signs and the four corners with their inward
// directions, corner 0 first.
struct PatternFrame {
    explicit PatternFrame(const AlignmentPattern& pattern);

    QPointF centre;
    double sx = 1.0; // -1 when the device mirrors X
    double sy = 1.0;
    double l = 1.0;  // corner layout signs: l = sx, m = -sy
    double m = -1.0;
    double b = 0.0;  // tag size
    double w = 0.0;
    double h = 0.0;

    // Corner k relative to the centre.
    QPointF corner(int k) const;
    // The direction from corner k into the pattern.
    QPointF inward(int k) const;
    // The centre of fiducial k + 1, absolute.
    QPointF fiducial(int k) const;
    // Offsets from fiducial k of its two tags (ids 260 + 2k and 261 + 2k).
    QPointF firstTagOffset(int k) const;
    QPointF secondTagOffset(int k) const;
    // Head tag grid: cell i (7 x 5, pitch 1.5 b) relative to the centre,
    // mirrored as the device mirrors.
    QPointF gridCell(int i) const;
};

// How far a tag's square outline reaches beyond the tag, in tag sizes.
constexpr double tagOutlineReach = 0.25;

// The head tag grid: 7 columns of 5 rows; the centre cell holds the cross.
constexpr int headGridCells = 35;
constexpr int headGridCentreCell = 17;
constexpr int headGridFirstId = 327;
constexpr int fiducialFirstTagId = 260;
