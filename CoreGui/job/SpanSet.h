#pragma once

#include <QList>

// The parts of one scan line (mm) already claimed by higher images: a short
// list of disjoint spans sorted by start.
class SpanSet
{
public:
    struct Span {
        float start;
        float end;
        bool operator==(const Span&) const = default;
    };

    // The parts of [a, b] not yet claimed, in increasing order.
    QList<Span> subtract(float a, float b) const;
    // Calls free(start, end) for each of those parts, without building a list.
    template <typename Free>
    void forEachFree(float a, float b, Free free) const;
    // Claims [a, b], merging with the spans it touches.
    void insert(float a, float b);
    // Forgets every span; the storage stays for the next line.
    void clear() { list.clear(); }
    const QList<Span>& spans() const { return list; }

private:
    QList<Span> list;
};

template <typename Free>
void SpanSet::forEachFree(float a, float b, Free free) const
{
    if (list.isEmpty() || a > list.last().end || b < list.first().start) {
        free(a, b);
        return;
    }
    for (const Span& s : list) {
        if (s.end <= a)
            continue;
        if (s.start >= b)
            break;
        if (a >= s.start) {
            if (b <= s.end)
                return;
            a = s.end;
            continue;
        }
        free(a, s.start);
        if (b <= s.end)
            return;
        a = s.end;
    }
    if (a < b)
        free(a, b);
}
