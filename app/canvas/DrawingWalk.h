#pragma once

#include "geometry/XForm.h"

#include <QList>

#include <memory>
#include <optional>
#include <vector>

class ArrayShape;
class MinList;
class MinNode;
class ProjectDocument;
class Shape;

// The drawing's leaves in the order the canvas draws them: each top-level
// shape's leaves depth first through its groups, and a virtual array's
// copies of its sources (all but the sources' own place, where they are
// drawn as themselves). A frame may stop the walk after any leaf; a later
// frame takes it up at the place it stopped (place, resume) while none of
// the lists it is in changed, else at the top-level shape it stopped in, if
// the document still holds it. (Stepping again over the leaves before the
// place, in a drawing of one large group, was most of each frame.)
class DrawingWalk
{
public:
    struct Leaf {
        Shape* shape = nullptr;
        const XForm* extra = nullptr; // an array copy's placement, valid until the next leaf
        Shape* top = nullptr;         // the top-level shape it belongs to
    };

    struct Place;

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
    // The leaf comes again from the next call of next().
    void putBack(const Leaf& leaf) { pending = leaf; }
    // Where the walk is, to be taken up by a walk of the same document;
    // none inside a virtual array (its copies' placements live with the walk).
    std::optional<Place> place() const;
    // Goes on from the place if the document and every list the place links
    // into are unchanged since; false (and the walk as it was) otherwise.
    bool resume(const Place& place);

private:
    struct Level {
        MinNode* child = nullptr;     // the next child of a group
        const XForm* extra = nullptr; // the placement of everything below
        ArrayShape* array = nullptr;  // set: the level walks the array's copies
        std::shared_ptr<const QList<QList<XForm>>> placements; // stable while the level lasts
        int row = 0;
        int column = 0;
        int source = 0;
        const MinList* list = nullptr; // a group's children, and their changes when entered
        quint64 changes = 0;
    };

public:
    struct Place {
        quint64 topLevelVersion = 0;
        quint64 topListChanges = 0;
        MinNode* nextTop = nullptr;
        Shape* top = nullptr;
        std::vector<Level> levels;
        Leaf pending;
    };

private:
    // A leaf is taken at once; a group or an array becomes a level.
    bool visit(Shape* shape, const XForm* extra, Leaf& leaf);
    bool nextCopy(Level& level, Leaf& leaf);

    const ProjectDocument& document;
    MinNode* nextTop = nullptr;
    Shape* top = nullptr;
    std::vector<Level> levels;
    Leaf pending; // put back, handed out first
};
