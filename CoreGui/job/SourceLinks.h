#pragma once

#include <QHash>

#include <utility>
#include <vector>

class Shape;

// Each path of a job and the document shape it was made from. The gathering
// links every path as it makes it, while most builds never ask: the links
// are kept in the order given and filed in a hash only when one is asked
// for or taken out. Filing them on the way scattered an insertion over the
// hash for every path, each waiting on memory once the drawing no longer
// fits the cache.
class SourceLinks
{
public:
    void clear();
    // Room for this many more links.
    void reserve(qsizetype more);
    // Links path to source, in place of a link it had.
    void insert(const Shape* path, Shape* source);
    // The source path was linked to last, or none.
    Shape* value(const Shape* path) const;
    void remove(const Shape* path);

private:
    // Files the links given since the last question, in their order, so a
    // later link of a path stands over an earlier one.
    void file() const;

    mutable std::vector<std::pair<const Shape*, Shape*>> pending;
    mutable QHash<const Shape*, Shape*> filed;
};
