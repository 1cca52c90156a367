#pragma once

class ProjectDocument;
class SegmentPick;
class Shape;

// The trim tool's and the node editor's commands on a picked stretch
// (SegmentPick). Each is one undo group "Trim Path"; with join, the remains
// are then joined (0.02 mm) with the paths that crossed them, inside the same
// group.

// Picks among the document's top-level shapes on visible layers in or
// touching the search area around the shape.
bool pickSegment(SegmentPick& pick, const ProjectDocument& document, Shape* shape, int prim, float t);
// Removes the stretch. False (nothing changed) without a valid pick.
bool trimSegment(SegmentPick& pick, ProjectDocument& document, bool join);
// Moves the stretch onto the current layer, the rest staying where it was.
bool cutSegmentToNewLayer(SegmentPick& pick, ProjectDocument& document, bool join);
// Trims, or with toLayer moves the stretch; moving it onto the layer it is
// already on asks first (showWarningMessage), and a No changes nothing.
bool applySegmentPick(SegmentPick& pick, ProjectDocument& document, bool join, bool toLayer);
