#pragma once

#include <QList>

class ProjectDocument;
class Shape;

// Quick Nest: packs the selected shapes (or each closed outline, a text or
// group by its hull) into the largest selected axis-aligned rectangle,
// turned to their smallest bounding box unless rotation is locked, and moves
// them there; what does not fit goes into copies of the rectangle placed
// 1.5 heights apart below it. One undo step "Quick Nest"; settings from
// the preferences ("DockPadding", "DockEdgeBuffer", "DockLockInner",
// "DockQuickNestLockRotation"). False when nothing changed.
bool quickNest(const QList<Shape*>& selection, ProjectDocument* document);
