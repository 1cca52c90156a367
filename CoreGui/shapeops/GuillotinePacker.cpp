#include "shapeops/GuillotinePacker.h"

#include <algorithm>

void GuillotinePacker::reset(const NestSize& size)
{
    used = {};
    free = {PackRect{size.w, size.h, 0.0f, 0.0f, false}};
}

GuillotinePacker::Split GuillotinePacker::split(const NestSize& item, const PackRect& f)
{
    const float dw = f.w - item.w;
    const float dh = f.h - item.h;
    Split s;
    s.item = item;
    if (dw < 0.0f || dh < 0.0f)
        return s;
    if (dw == 0.0f && dh == 0.0f) {
        s.kind = 0;
    } else if (dh == 0.0f) {
        s.kind = 1;
        s.a = {dw, f.h, f.x + item.w, f.y, false};
    } else if (dw == 0.0f) {
        s.kind = 1;
        s.a = {f.w, dh, f.x, f.y + item.h, false};
    } else if (dw > dh) {
        // The cut runs along the shorter leftover: the strip beside the item
        // keeps the full height.
        s.kind = 2;
        s.a = {dw, f.h, f.x + item.w, f.y, false};
        s.b = {item.w, dh, f.x, f.y + item.h, false};
    } else {
        s.kind = 2;
        s.a = {f.w, dh, f.x, f.y + item.h, false};
        s.b = {dw, item.h, f.x + item.w, f.y, false};
    }
    return s;
}

std::optional<PackRect> GuillotinePacker::insert(const NestSize& item)
{
    const NestSize turned{item.h, item.w};
    for (qsizetype i = free.size() - 1; i >= 0; --i) {
        const Split plain = split(item, free[i]);
        if (!allowRotate) {
            if (plain.kind >= 0)
                return place(i, plain, false);
            continue;
        }
        const Split rot = split(turned, free[i]);
        if (plain.kind < 0 && rot.kind < 0)
            continue;
        // Turned only when that alone fits, or leaves fewer leftovers.
        const bool useTurned = plain.kind < 0 || (rot.kind >= 0 && rot.kind < plain.kind);
        return useTurned ? place(i, rot, true) : place(i, plain, false);
    }
    return std::nullopt;
}

PackRect GuillotinePacker::place(qsizetype index, const Split& s, bool rotated)
{
    const PackRect target = free[index];
    free[index] = free.last();
    free.removeLast();
    if (s.kind >= 1)
        free.append(s.a);
    if (s.kind == 2)
        free.append(s.b);
    const PackRect p{s.item.w, s.item.h, target.x, target.y, rotated};
    used.w = std::max(used.w, p.x + p.w);
    used.h = std::max(used.h, p.y + p.h);
    return p;
}
