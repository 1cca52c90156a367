#pragma once

#include "geometry/XForm.h"

#include <QList>

#include <memory>
#include <vector>

class ArrayShape;
class MinNode;
class ProjectDocument;
class Shape;

// The drawing's leaves in the order the canvas draws them: each top-level
// shape's leaves depth first through its groups, and a virtual array's
// copies of its sources (all but the sources' own place, where they are
// drawn as themselves). A frame may stop the walk after any leaf; a later
// frame starts again at the top-level shape it stopped in, if the document
// still holds it.
class DrawingWalk
{
public:
    struct Leaf {
        Shape* shape = nullptr;
        const XForm* extra = nullptr; // an array copy's placement, valid until the next leaf
        Shape* top = nullptr;         // the top-level shape it belongs to
    };

    explicit DrawingWalk(const ProjectDocument& document);
    // From the document's first shape.
    void start();
    // From the first leaf of a top-level shape; false when the document no longer holds it.
    bool startAt(Shape* top);
    // The next leaf; false after the last.
    bool next(Leaf& leaf);
    // Passes over the rest of the leaves of the top-level shape the last leaf came from.
    void skipTop() { levels.clear(); }
    // The top-level shape the last leaf came from.
    Shape* currentTop() const { return top; }

private:
    struct Level {
        MinNode* child = nullptr;     // the next child of a group
        const XForm* extra = nullptr; // the placement of everything below
        ArrayShape* array = nullptr;  // set: the level walks the array's copies
        std::shared_ptr<const QList<QList<XForm>>> placements; // stable while the level lasts
        int row = 0;
        int column = 0;
        int source = 0;
    };
    // A leaf is taken at once; a group or an array becomes a level.
    bool visit(Shape* shape, const XForm* extra, Leaf& leaf);
    bool nextCopy(Level& level, Leaf& leaf);

    const ProjectDocument& document;
    MinNode* nextTop = nullptr;
    Shape* top = nullptr;
    std::vector<Level> levels;
};
