#pragma once

#include "base/ProgressReporter.h"

#include <QList>
#include <QSet>

#include <memory>

class Shape;

// The work record of one run of the shape joiner: its options, the input
// shapes (borrowed), the results and the paths made while joining. The
// DXF import, Trim Path, the line tool and the automatic join command set it
// up; it lives for one command.
class ShapeJoiner
{
public:
    ShapeJoiner() = default;
    // Deletes every path still in created.
    ~ShapeJoiner();
    ShapeJoiner(const ShapeJoiner&) = delete;
    ShapeJoiner& operator=(const ShapeJoiner&) = delete;

    // The shapes to work on: a shared copy of the list (no shape is copied
    // or owned).
    void setShapes(const QList<Shape*>& list) { shapes = list; }

    bool showProgress = true;
    bool undoable = true;
    float tolerance = 0.25f; // mm between two ends that still join
    QList<Shape*> shapes;
    QList<Shape*> results; // the final list when undoable is off
    std::unique_ptr<ProgressReporter> progress; // while joining
    QSet<Shape*> created;  // joined paths not yet handed to the document (owned)
    QSet<Shape*> consumed; // input paths merged into a new path
};
