#pragma once

#include "param/path/PathsConcept.h"

#include <vector>

namespace param {

// A list of figures.
template <typename Paths>
class MultiPathsConcept : public std::vector<Paths> {
public:
    using std::vector<Paths>::vector;
    using rect_type = typename Paths::rect_type;

    // The union of the figures' bounds in order; the empty rectangle for none.
    rect_type bounds() const
    {
        rect_type all;
        for (const Paths& paths : *this)
            all.unite(paths.bounds());
        return all;
    }
};

using MultiPathsF2d = MultiPathsConcept<PathsF2d>;

} // namespace param
