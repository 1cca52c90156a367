#pragma once

#include <QList>

#include <optional>

// Width and height of a container or an item, in mm.
struct NestSize {
    float w = 0.0f;
    float h = 0.0f;
    float area() const { return w * h; }
};

// A free rectangle of the packer, or a placement. For a placement, rotated
// means the item was turned by a quarter turn, so w and h are the item's
// height and width.
struct PackRect {
    float w = 0.0f;
    float h = 0.0f;
    float x = 0.0f; // minimum corner
    float y = 0.0f;
    bool rotated = false;
    bool operator==(const PackRect&) const = default;
};

// Guillotine bin packing into one container whose minimum corner is (0, 0):
// each item goes into a free rectangle, whose leftover is cut along the
// shorter leftover side into at most two new free rectangles.
class GuillotinePacker
{
public:
    // How an item fits a free rectangle: kind -1 no fit, 0 exact fit, 1 one
    // leftover (a), 2 two leftovers (a, then b); item is the size that was
    // split (already turned for a turned placement).
    struct Split {
        int kind = -1;
        NestSize item;
        PackRect a;
        PackRect b;
    };

    // Empties the container and makes it one free rectangle of the size.
    void reset(const NestSize& size);
    // Places an item, turned when allowed and it fits better so; none (and
    // no change) when no free rectangle takes it.
    std::optional<PackRect> insert(const NestSize& item);
    static Split split(const NestSize& item, const PackRect& free);
    PackRect place(qsizetype index, const Split& split, bool rotated);

    NestSize used; // extent of everything placed since the last reset
    QList<PackRect> free; // in the order they were added
    bool allowRotate = true;
};
