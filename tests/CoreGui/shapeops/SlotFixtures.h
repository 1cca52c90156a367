#pragma once

#include "CoreGui/shapes/path/PathFixtures.h"
#include "shapes/RectShape.h"

#include <memory>

// Outlines with one slot or tab for the slot finder and resizer tests.
namespace slotfix {

// A 20 x 20 square (counter-clockwise) with a U of the given width and depth
// in the middle of its top edge: cut in for a notch, standing out for a tab.
// The U's middle (bottom) segment is primitive 4.
inline std::unique_ptr<PathShape> squareWithU(float width, float depth, bool tab = false)
{
    const float left = 10.0f - width / 2.0f;
    const float right = 10.0f + width / 2.0f;
    const float bottom = tab ? 20.0f + depth : 20.0f - depth;
    return pathfix::polyline(
        {{0, 0}, {20, 0}, {20, 20}, {right, 20}, {right, bottom}, {left, bottom}, {left, 20}, {0, 20}}, true);
}

// A rectangle shape of the given size centred at the transform's origin.
inline std::unique_ptr<RectShape> rectangle(float w, float h, const XForm& transform = XForm(Point2(50, 50)))
{
    auto rect = std::make_unique<RectShape>();
    rect->SetSize({w / 2.0f, h / 2.0f});
    rect->SetTransform(transform);
    rect->BuildOutline();
    return rect;
}

} // namespace slotfix
