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
    // Claims [a, b], merging with the spans it touches.
    void insert(float a, float b);
    const QList<Span>& spans() const { return list; }

private:
    QList<Span> list;
};
