#include "job/SpanSet.h"

QList<SpanSet::Span> SpanSet::subtract(float a, float b) const
{
    QList<Span> free;
    forEachFree(a, b, [&free](float start, float end) { free.append({start, end}); });
    return free;
}

void SpanSet::insert(float a, float b)
{
    if (list.isEmpty() || a > list.last().end) {
        list.append({a, b});
        return;
    }
    if (b < list.first().start) {
        list.prepend({a, b});
        return;
    }
    qsizetype at = 0;
    while (at < list.size() && list.at(at).start <= a)
        ++at;
    if (at > 0 && a <= list.at(at - 1).end) {
        --at;
        list[at].end = std::max(list.at(at).end, b);
    } else {
        list.insert(at, {a, b});
    }
    while (at + 1 < list.size() && list.at(at).end >= list.at(at + 1).start) {
        list[at].end = std::max(list.at(at).end, list.at(at + 1).end);
        list.removeAt(at + 1);
    }
}
