#pragma once

#include "base/ProgressReporter.h"

#include <QElapsedTimer>
#include <QHash>
#include <QList>
#include <QSet>

#include <functional>
#include <memory>

class ArrayShape;
class PathShape;
class Shape;

// Joins open paths whose ends meet into longer paths and closes paths whose
// own ends meet: the work record of one run and the joining itself. The
// DXF import, Trim Path, the line tool and the automatic join command set it
// up; it lives for one command. run() does the geometry and leaves the
// document alone; joinShapes (undo/JoinShapesCommand.h) records the change.
class ShapeJoiner
{
public:
    // Asked before every pass (numbered from 0) and, while a pass runs, at
    // most every 200 ms; true ends the join. The default asks the progress
    // reporter.
    using CancelCheck = std::function<bool(int pass)>;

    ShapeJoiner() = default;
    // Deletes every path still in created.
    ~ShapeJoiner();
    ShapeJoiner(const ShapeJoiner&) = delete;
    ShapeJoiner& operator=(const ShapeJoiner&) = delete;

    // The shapes to work on: a shared copy of the list (no shape is copied
    // or owned).
    void setShapes(const QList<Shape*>& list) { shapes = list; }

    // Joins the input: duplicates first in rounds that never pair a path with
    // its own duplicate, then everything in one pass; then closes each final
    // path whose ends lie within the tolerance (an input path through a
    // closed copy that replaces it). Fills finalList, createdList and
    // consumedList; with undoable off, results too, and the consumed input
    // paths are deleted. False when cancelled: then everything made is
    // deleted and the input is untouched.
    bool run();
    // One joining pass: out gets the list with joined paths in place of the
    // first of their parts and none at the slots of paths merged away. A
    // joined path is examined again at once, so a chain grows until it is
    // closed or nothing is within reach. False when cancelled.
    bool joinPass(const QList<Shape*>& list, int offset, QList<Shape*>& out);

    bool showProgress = true;
    bool undoable = true;
    float tolerance = 0.25f; // mm between two ends that still join
    QList<Shape*> shapes;
    QList<Shape*> results; // the final list when undoable is off
    std::unique_ptr<ProgressReporter> progress; // while joining
    QSet<Shape*> created;  // joined paths not yet handed to the document (owned)
    QSet<Shape*> consumed; // input paths merged into a new path
    // hook-given: by the caller; none never cancels
    CancelCheck cancelCheck;

    // What run() leaves for the caller that records the change.
    QList<Shape*> finalList;    // the joined and untouched paths, the new selection
    QList<Shape*> createdList;  // new paths, in final-list order (the caller takes them)
    QList<Shape*> consumedList; // input paths that the new paths replace
    ArrayShape* commonArray = nullptr; // owner of the new paths when the input shares one

private:
    bool cancelled(int pass);
    bool joinDuplicates(const QList<Shape*>& duplicates, const QList<Shape*>& twins, QSet<Shape*>& processed);
    void closeFinalPaths();
    void findCommonArray();
    void discardWork();
    // P's best partner: the nearest open end within the tolerance, the
    // straighter continuation breaking ties; none when nothing is in reach.
    struct Partner {
        Shape* shape = nullptr;
        float distance = 0.0f;
    };
    Partner bestPartner(PathShape* path, const QSet<Shape*>& candidates, const QHash<Shape*, int>& index) const;
    // Replaces a consumed part: an intermediate path of this run is deleted.
    void retire(Shape* part);

    int passCount = 0;
    QElapsedTimer sinceReport;
};
