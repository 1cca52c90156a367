#pragma once

#include "geometry/Rect2.h"
#include "geometry/XForm.h"

#include <QList>

class ProjectDocument;
class Shape;

// What a job outputs and where: the shapes chosen for output and the bounds
// of that output, from the document, the selection and the two output
// switches of the laser dock ("Cut Selected Graphics", "Use Selection
// Origin"). The job-origin marker transform applies to every outline
// measured. GUI thread only.
class JobOutput
{
public:
    ProjectDocument* document = nullptr;
    QList<Shape*> selection;
    bool cutSelected = false;
    bool selectionOrigin = false;
    XForm marker;
    Rect2 workArea; // (0, 0, bed width, bed height)

    // The shapes to output, in order: the selected shapes on output layers
    // with the virtual arrays they feed (each once), or every top-level
    // shape on an output layer.
    QList<Shape*> collect() const;
    // The bounds of what the job outputs; false when nothing contributes.
    // With checkWorkArea a shape outside the bed adds nothing and sets outside.
    bool bounds(Rect2& out, bool wholeDocument, bool checkWorkArea, bool* outside = nullptr) const;

    // Whether a shape's layer is output, a tool layer that frames, or none.
    static bool countsForFrame(const Shape* shape);

private:
    void addSelection(Rect2& out, bool& started) const;
};
