#pragma once

#include "shapes/path/PathTree.h"

#include <QList>

class ProgressReporter;
class Shape;

// What the slot finder looks for.
enum class SlotMode : int {
    SlotWidth = 0, // the bottom of a U-shaped notch (or a whole rectangle's width)
    SlotDepth = 1, // both sides of a notch
    TabHeight = 2, // both sides of a tab standing out of the outline
};

// One feature of the old size. A U is three consecutive primitives: the sides
// before and after `index` and the middle one at `index`. A whole rectangle
// has the axis whose size matched in `index` (0: sides 0 and 2, 1: sides 1 and 3).
struct SlotMatch {
    Shape* shape = nullptr;
    int index = 0;
    bool sidesMatched = false; // both sides matched (depth, tab) rather than the middle (width)
    bool negativeArea = false; // the outline's containment-tree area is below 0
    bool isRectangle = false;
    float scale = 1.0f; // a whole rectangle: newSize / matched size; a U: 1
};

// The engine of the slot resizer dialog: finds the slots, tabs and whole
// rectangles of the old size in the selected paths and rectangles, and sets
// them to the new size (resizeSlots). Sizes are world millimetres. GUI thread only.
class SlotResizer
{
public:
    // Below this a side or middle is too short to have a direction.
    static constexpr float minimumLength = 0.0001f;
    // Sides of a U run opposite within this on the cosine.
    static constexpr float oppositeTolerance = 0.001f;
    // A drawn rectangle's corners are square within this on the cosine.
    static constexpr float squareTolerance = 0.05f;
    // A rectangle shape sheared more than this (radians) never matches.
    static constexpr float shearTolerance = 0.01f;

    SlotResizer();

    // Keeps the paths and rectangles of the selection, in order, and builds
    // the containment tree over their path forms.
    void setShapes(const QList<Shape*>& selection, ProgressReporter* progress = nullptr, int from = 0, int to = 0);
    // Rebuilds `matches` for the current sizes, tolerance and mode.
    void findSlots();
    // Stores a different mode and finds again; the same mode does nothing.
    void setMode(SlotMode newMode);
    void setTolerance(float newTolerance, float minimum);
    // Whether the shape needs no U search: a rectangle shape always, a drawn
    // four-line rectangle unless neither pair of sides has the old size, and a
    // four-line path whose corners are not square. Adds the shape's match.
    bool matchRectangle(Shape* shape, bool negativeArea);

    float oldSize = 0.0f;
    float newSize = 0.0f;
    float tolerance = 0.0f;
    float minimumSize = 0.0f; // kept for the dialog; the finder does not read it
    SlotMode mode = SlotMode::SlotDepth;
    QList<Shape*> shapes; // not owned
    QList<SlotMatch> matches;
    PathTree tree;

private:
    bool matchDrawnRectangle(Shape* shape, bool negativeArea);
    void findUShapes(Shape* shape, float sign, bool negativeArea);
};

// Applies the matches to clones: output gets, for every one of the model's
// shapes in order, its clone when one was made, else the shape. The clones
// are new shapes the caller owns. True when any clone was made.
bool resizeSlots(const SlotResizer& model, QList<Shape*>& output);
