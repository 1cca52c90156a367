#include "undo/ShapeOptimizer.h"

#include "geometry/OutputTolerance.h"
#include "shapeops/PathSmoother.h"
#include "shapes/path/PathShape.h"
#include "undo/UndoAddNewShapes.h"
#include "undo/UndoChangeSelection.h"
#include "undo/UndoDeleteShapes.h"
#include "undo/UndoHistory.h"

#include <QDebug>
#include <QElapsedTimer>

namespace {

// Microseconds spent in each stage of one run, for the debug log.
struct StageTimes {
    qint64 smooth = 0, copy = 0, bake = 0, arc = 0, line = 0;
};

class StageClock
{
public:
    explicit StageClock(qint64& total) : total(total) { timer.start(); }
    ~StageClock() { total += timer.nsecsElapsed() / 1000; }

private:
    qint64& total;
    QElapsedTimer timer;
};

// A flattened world-coordinate copy made for output is a plain shape once
// it goes into the document.
void makeDocumentShape(PathShape& path)
{
    path.countFlags = 0;
    path.sourceGroup = nullptr;
}

void rebuildSources(ShapeOptimizer& optimizer, float smoothing)
{
    optimizer.smoothedCopies.clear();
    const float tolerance = outputTolerance() * 0.5f;
    for (Shape* input : std::as_const(optimizer.inputs)) {
        if (smoothing == 0.0f && input->GetType() == ShapeKind::Path) {
            // Unsmoothed, a path keeps its curves.
            optimizer.smoothedCopies.emplace_back(static_cast<PathShape*>(input->Clone()));
            continue;
        }
        QList<PathShape*> paths;
        input->CollectPaths(paths, tolerance, XForm());
        for (PathShape* p : paths) {
            makeDocumentShape(*p);
            if (smoothing > 0.0f)
                smoothPath(*p, smoothing);
            optimizer.smoothedCopies.emplace_back(p);
        }
    }
    optimizer.lastSmoothing = smoothing;
}

} // namespace

ShapeOptimizer::~ShapeOptimizer() = default;

bool optimizeShapes(ShapeOptimizer& optimizer, float smoothing, float simplifyTolerance, float lineFitTolerance,
                    ProjectDocument* document)
{
    optimizer.results.clear();
    if (optimizer.inputs.isEmpty())
        return false;
    StageTimes times;
    if (smoothing != optimizer.lastSmoothing) {
        StageClock clock(times.smooth);
        rebuildSources(optimizer, smoothing);
    }
    for (const std::unique_ptr<PathShape>& source : optimizer.smoothedCopies) {
        PathShape* result = nullptr;
        {
            StageClock clock(times.copy);
            result = static_cast<PathShape*>(source->Clone());
        }
        {
            StageClock clock(times.bake);
            result->BakeTransform(0);
        }
        if (simplifyTolerance >= 0.0f) {
            StageClock clock(times.arc);
            result->Simplify(simplifyTolerance);
        }
        if (lineFitTolerance >= 0.0f) {
            StageClock clock(times.line);
            result->LineFit(lineFitTolerance);
        }
        optimizer.results.append(result);
    }
    qDebug().nospace() << "Smooth:" << times.smooth << "uS  Copy:" << times.copy << "uS  Bake:" << times.bake
                       << "uS  Arc:" << times.arc << "uS  Line:" << times.line << "uS";

    const QList<Shape*> added(optimizer.results.begin(), optimizer.results.end());
    UndoHistory& history = undoHistory();
    history.beginGroup();
    history.setGroupName(QStringLiteral("Smooth / Optimize shapes"));
    history.push(new UndoAddNewShapes(document, added, nullptr, false));
    history.push(new UndoChangeSelection(added));
    history.push(new UndoDeleteShapes(document, optimizer.inputs, false));
    history.endGroup();
    return true;
}
