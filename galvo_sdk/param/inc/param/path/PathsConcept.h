#pragma once

#include "param/path/PathConcept.h"

#include <cstdint>
#include <vector>

namespace param {

// The paths of one figure and its kind byte.
template <typename Path>
struct PathsConcept {
    using path_type = Path;
    using rect_type = typename Path::rect_type;

    std::vector<Path> paths;
    uint8_t kind = 0;

    // The union of the paths' bounds in order; helper paths count as empty.
    rect_type bounds() const
    {
        rect_type all;
        for (const Path& path : paths)
            if (pathKindHasExtent(path.kind))
                all.unite(path.bounds());
        return all;
    }

    // Maps every path in place and gives the bounds afterwards.
    rect_type transform(const Matrix2d& m)
    {
        for (Path& path : paths)
            path.transform(m);
        return bounds();
    }
};

using PathsF2d = PathsConcept<PathF2d>;

} // namespace param
