#pragma once

#include <QHash>

#include <utility>
#include <vector>

class Shape;

// Links from the paths of a job to shapes: the document shape each was made
// from, the group it belongs to. The gathering links every path as it makes
// it, while most builds never ask: the links are kept in the order given and
// filed in a hash only when one is asked for or taken out. Filing them on the
// way scattered an insertion over the hash for every path, each waiting on
// memory once the drawing no longer fits the cache.
class ShapeLinks
{
public:
    void clear();
    // Room for this many more links.
    void reserve(qsizetype more);
    // Links path to shape, in place of a link it had.
    void insert(const Shape* path, Shape* shape);
    // The shape path was linked to last, or none.
    Shape* value(const Shape* path) const;
    void remove(const Shape* path);

private:
    // Files the links given since the last question, in their order, so a
    // later link of a path stands over an earlier one.
    void file() const;

    mutable std::vector<std::pair<const Shape*, Shape*>> pending;
    mutable QHash<const Shape*, Shape*> filed;
};
