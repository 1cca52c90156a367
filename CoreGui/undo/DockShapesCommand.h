#pragma once

#include <QList>

class ProjectDocument;
class Shape;
class ShapeList;

// Where docking slides the selection (the window swaps right and left under
// a mirrored x, up and down under a mirrored y).
enum class DockDirection : int { Right = 0, Left = 1, Up = 2, Down = 3 };

// Slides the selected shapes in the direction until each touches an
// obstacle: another shape in its way (by the real flattened outlines, not the
// bounds), a shape that has already docked, or the wall of the work area
// less "DockEdgeBuffer"; "DockPadding" is left between. Movers travel
// together step by step, each step as far as the nearest contact.
// "DockLockInner" carries selected shapes inside another with it;
// "DockMoveAsGroup" makes only the first step. One undo step "Dock Shapes";
// cancelling in either progress stage leaves the document and the history
// as they were. Reports go to the command report handler. False when
// nothing moved.
bool dockShapes(const QList<Shape*>& selection, DockDirection direction, ProjectDocument* document);

// Every shape of the document that may stop the movers: neither selected nor
// inside a selected group, nor a generated copy of an array one of those
// feeds; groups themselves are not listed, arrays by their copies (kept in
// madeCopies, an owning list).
QList<Shape*> collectDockObstacles(const QList<Shape*>& selection, ProjectDocument& document, ShapeList& madeCopies);

// Whether the candidate's bounds overlap some mover's band across the
// direction without lying wholly behind it.
bool isInDockPath(Shape* candidate, const QList<Shape*>& movers, DockDirection direction);
