#pragma once

#include <QtGlobal>

class Shape;
class ShapeList;

// What the current selection allows: the flags with which the main window
// enables and disables its edit commands. Rewritten by summarizeSelection
// whenever the selection changes; the main window keeps it.
struct SelectionSummary {
    bool hasSelection = false;
    bool severalSelected = false;
    bool twoSelected = false;
    bool moreThanTwoSelected = false;
    bool lastIsStraightLine = false; // two vertices, one line
    bool lastIsFlatCurve = false;    // two vertices, one Bezier that hardly bends
    bool sameSharedGeometry = false; // all instances of one shared geometry
    bool allLockedOrAttachedText = false;
    bool anyLocked = false;
    bool anyUnlocked = false;
    bool anyBitmap = false;
    int editableCount = 0;           // unlocked, attached texts not counted
    int sharedGeometryCount = 0;     // distinct shared geometries
    bool anyUnlockedGroup = false;
    bool anyUnlockedOther = false;   // unlocked and neither path, group nor bitmap
    bool anyNonBitmap = false;
    bool noGroupOrBitmap = false;
    // With a selection all four say whether every shape is a bitmap; without
    // one the first is true and the others false.
    bool allBitmaps[4] = {};
    bool severalOpenPaths = false;   // unlocked open paths
    bool anyOpenPath = false;
    bool canAttachTextToPath = false;
    bool lastHasOutline = false;
    bool allFillable = false;
    bool twoClosed = false;
    bool lastClosed = false;
    bool singleClosed = false;
    bool threeCircles = false;
};

SelectionSummary summarizeSelection(const ShapeList& selection);

// The identity of the geometry a path shares with its instances (the
// implicitly shared primitive list); 0 when it shares none or is no path.
quint64 sharedGeometryId(const Shape& shape);
// A group: all its children are (recursively); another shape: it has a path
// outline that is closed.
bool allPathsClosed(Shape& shape);
// Some non-group shape below the group, at any depth, is closed.
bool groupHasClosedShape(const Shape& group);
// Whether the crop commands apply: one bitmap, not yet cropped, and one
// closed shape (or group holding one) on a line or tool layer or none.
bool canCropImageToShape(const ShapeList& selection);
