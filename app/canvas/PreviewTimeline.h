#pragma once

#include <QList>
#include <QPointF>

class PreviewModel;

// Where the head of a previewed job is at a given time: the job played at
// constant speeds, cuts at their layer's speed and travels at the preview's
// rapid rate, every pass of every entry in turn (a later pass of an open path
// travels back to its start first). Built once from a prepared model; each
// look-up is a binary search, so that an animation step costs nothing like a
// walk over the job.
class PreviewTimeline
{
public:
    struct Position {
        qsizetype doneSegments = 0; // segments whose first pass is complete
        int entry = -1;             // output entry, -1 before any
        int pass = 0;
        int primitive = 0;
        qsizetype segment = -1; // the segment being cut or travelled to
        QPointF head;
        bool cutting = false;
        // The part of the current segment cut so far (from .. head), when cutting.
        QPointF cutFrom;
    };

    // The model must outlive the timeline; rapidRate in mm/s (not above 0: 1).
    void build(const PreviewModel& model, double rapidRate);
    // Seconds from the start to the end of the job.
    double duration() const { return total; }
    Position at(double seconds) const;
    // When the first pass of a segment starts cutting.
    double timeOfSegment(qsizetype segment) const;
    // The head at the start of a segment's first pass.
    Position atSegment(qsizetype segment) const;

private:
    Position inEntry(int entry, double local) const;
    double segmentCutTime(qsizetype segment) const;
    double travelTime(qsizetype travel) const;
    QPointF segmentStart(qsizetype segment) const;
    QPointF segmentEnd(qsizetype segment) const;

    const PreviewModel* model = nullptr;
    double rapid = 1.0;
    double total = 0.0;
    QList<double> entryStart;  // job time at which each entry's travel in begins
    QList<double> entryLead;   // the travel in
    QList<double> entryReturn; // travel back to the start between passes
    QList<double> localEnd;    // per segment: end of its cut within one pass of its entry
};
