#include "canvas/PreviewTimeline.h"

#include "canvas/PreviewModel.h"

#include <algorithm>
#include <cmath>

namespace {

double distance(const QPointF& a, const QPointF& b)
{
    return std::hypot(b.x() - a.x(), b.y() - a.y());
}

QPointF lerp(const QPointF& a, const QPointF& b, double t)
{
    return a + (b - a) * std::clamp(t, 0.0, 1.0);
}

} // namespace

void PreviewTimeline::build(const PreviewModel& source, double rapidRate)
{
    model = &source;
    rapid = rapidRate > 0.0 ? rapidRate : 1.0;
    const QList<PreviewModel::Entry>& entries = source.entries();
    entryStart.resize(entries.size());
    entryLead.resize(entries.size());
    entryReturn.resize(entries.size());
    localEnd.resize(source.segmentCount());
    total = 0.0;
    for (int e = 0; e < entries.size(); ++e) {
        const PreviewModel::Entry& entry = entries.at(e);
        entryStart[e] = total;
        entryLead[e] = entryReturn[e] = 0.0;
        if (entry.segments == 0)
            continue;
        const qsizetype first = entry.firstSegment;
        const qsizetype last = first + entry.segments - 1;
        const qsizetype lead = source.travelInto(first);
        entryLead[e] = lead >= 0 ? travelTime(lead) : 0.0;
        double t = 0.0;
        for (qsizetype s = first; s <= last; ++s) {
            if (s > first) {
                const qsizetype travel = source.travelInto(s);
                if (travel >= 0)
                    t += travelTime(travel);
            }
            t += segmentCutTime(s);
            localEnd[s] = t;
        }
        entryReturn[e] = distance(segmentEnd(last), segmentStart(first)) / rapid;
        total += entryLead[e] + entry.passes * t + (entry.passes - 1) * entryReturn[e];
    }
}

double PreviewTimeline::segmentCutTime(qsizetype segment) const
{
    const PreviewModel::Entry& entry = model->entries().at(model->segmentEntry(segment));
    const double speed = entry.speed > 0.0f ? double(entry.speed) : rapid;
    return distance(segmentStart(segment), segmentEnd(segment)) / speed;
}

double PreviewTimeline::travelTime(qsizetype travel) const
{
    const QList<QPointF>& lines = model->travelPoints();
    return distance(lines.at(2 * travel), lines.at(2 * travel + 1)) / rapid;
}

QPointF PreviewTimeline::segmentStart(qsizetype segment) const
{
    return model->segmentPoints().at(2 * segment);
}

QPointF PreviewTimeline::segmentEnd(qsizetype segment) const
{
    return model->segmentPoints().at(2 * segment + 1);
}

PreviewTimeline::Position PreviewTimeline::at(double seconds) const
{
    Position done;
    if (!model || model->segmentCount() == 0) {
        if (model)
            done.head = model->startPoint();
        return done;
    }
    // The last entry that has begun and has segments.
    int e = int(std::upper_bound(entryStart.cbegin(), entryStart.cend(), std::max(0.0, seconds)) - entryStart.cbegin()) - 1;
    const QList<PreviewModel::Entry>& entries = model->entries();
    while (e > 0 && entries.at(e).segments == 0)
        --e;
    while (e < entries.size() && entries.at(e).segments == 0)
        ++e;
    return inEntry(e, std::max(0.0, seconds) - entryStart.at(e));
}

PreviewTimeline::Position PreviewTimeline::inEntry(int e, double local) const
{
    const PreviewModel::Entry& entry = model->entries().at(e);
    const qsizetype first = entry.firstSegment;
    const qsizetype last = first + entry.segments - 1;
    Position p;
    p.entry = e;
    p.primitive = model->segmentPrimitive(first);
    p.segment = first;
    p.doneSegments = first;
    if (entryLead.at(e) > 0.0 && local < entryLead.at(e)) {
        const qsizetype lead = model->travelInto(first);
        const QList<QPointF>& lines = model->travelPoints();
        p.head = lerp(lines.at(2 * lead), lines.at(2 * lead + 1), local / entryLead.at(e));
        return p;
    }
    local = std::max(0.0, local - entryLead.at(e));
    const double passTime = localEnd.at(last);
    const double cycle = passTime + entryReturn.at(e);
    p.pass = cycle > 0.0 ? std::min(entry.passes - 1, int(local / cycle)) : entry.passes - 1;
    local -= p.pass * cycle;
    if (p.pass > 0)
        p.doneSegments = last + 1;
    if (local >= passTime) {
        p.doneSegments = last + 1;
        if (p.pass + 1 < entry.passes) {
            // Travelling back to the start of the next pass.
            ++p.pass;
            p.head = lerp(segmentEnd(last), segmentStart(first), (local - passTime) / entryReturn.at(e));
            return p;
        }
        p.primitive = model->segmentPrimitive(last);
        p.segment = last;
        p.head = segmentEnd(last);
        return p;
    }
    const qsizetype s = std::lower_bound(localEnd.cbegin() + first, localEnd.cbegin() + last + 1, local) - localEnd.cbegin();
    if (p.pass == 0)
        p.doneSegments = s;
    p.primitive = model->segmentPrimitive(s);
    p.segment = s;
    const double cut = segmentCutTime(s);
    const double cutStart = localEnd.at(s) - cut;
    if (local < cutStart) {
        const QPointF from = s > first ? segmentEnd(s - 1) : segmentStart(first);
        const double travel = cutStart - (s > first ? localEnd.at(s - 1) : 0.0);
        p.head = lerp(from, segmentStart(s), travel > 0.0 ? 1.0 - (cutStart - local) / travel : 1.0);
        return p;
    }
    p.cutting = true;
    p.cutFrom = segmentStart(s);
    p.head = lerp(p.cutFrom, segmentEnd(s), cut > 0.0 ? (local - cutStart) / cut : 1.0);
    return p;
}

double PreviewTimeline::timeOfSegment(qsizetype segment) const
{
    const int e = model->segmentEntry(segment);
    return entryStart.at(e) + entryLead.at(e) + localEnd.at(segment) - segmentCutTime(segment);
}

PreviewTimeline::Position PreviewTimeline::atSegment(qsizetype segment) const
{
    Position p;
    p.entry = model->segmentEntry(segment);
    p.primitive = model->segmentPrimitive(segment);
    p.segment = segment;
    p.doneSegments = segment;
    p.head = p.cutFrom = segmentStart(segment);
    return p;
}
