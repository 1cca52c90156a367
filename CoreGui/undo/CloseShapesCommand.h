#pragma once

#include <QList>
#include <QString>

class PathShape;
class ProjectDocument;
class Shape;

// The Close Shapes dialog's working state.
struct ShapeCloser {
    QList<Shape*> inputs;            // open top-level path shapes of the selection; not owned
    QList<PathShape*> replacements;  // parallel to inputs: the closed copy, or none
    unsigned triedCount = 0;         // inputs processed by the last run
    unsigned closedCount = 0;        // inputs closed by the last run
};

// Closes every input whose open ends lie within `distance` mm (merging the
// end vertices when closer than 0.00025 mm or when forced, else adding a
// closing line) through a closed copy with the transform baked in, replaced
// in one undo step "Close Shapes". False, with no change and no undo step,
// when nothing closed.
bool closeShapes(ShapeCloser& closer, float distance, bool forceMerge, ProjectDocument* document);

// The dialog's line on the last run: "Found 3 open shapes, closed 2 shapes, 1 remain".
QString closeShapesReport(const ShapeCloser& closer);
