#pragma once

#include "param/geometry/Point2dConcept.h"

#include <algorithm>

namespace param {

// A rectangle over a point type: its smallest x and y, then its extent. A negative width or
// height makes it empty; the empty rectangle the kit produces is {0, 0, -1, -1}.
template <typename P>
struct Rect2dConcept {
    using value_type = typename P::value_type;

    value_type x{};
    value_type y{};
    value_type width{-1};
    value_type height{-1};

    constexpr bool operator==(const Rect2dConcept&) const = default;

    constexpr bool isValid() const { return width >= 0 && height >= 0; }

    // Grows to hold other too: an empty rectangle becomes other, an empty other changes nothing.
    constexpr Rect2dConcept& unite(const Rect2dConcept& other)
    {
        if (!isValid()) {
            *this = other;
        } else if (other.isValid()) {
            const value_type left = std::min(x, other.x);
            const value_type top = std::min(y, other.y);
            width = std::max(x + width, other.x + other.width) - left;
            height = std::max(y + height, other.y + other.height) - top;
            x = left;
            y = top;
        }
        return *this;
    }
};

using RectF2d = Rect2dConcept<PointF2d>;

} // namespace param
