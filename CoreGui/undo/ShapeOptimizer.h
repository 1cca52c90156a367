#pragma once

#include <QList>

#include <memory>
#include <vector>

class PathShape;
class ProjectDocument;
class Shape;

// The Smooth / Optimize dialog's working state.
struct ShapeOptimizer {
    ShapeOptimizer() = default;
    ~ShapeOptimizer();
    ShapeOptimizer(const ShapeOptimizer&) = delete;
    ShapeOptimizer& operator=(const ShapeOptimizer&) = delete;

    QList<Shape*> inputs; // top-level shapes selected when the dialog opened; not owned
    // The sources of every run with the same smoothing: the inputs' path
    // forms (groups, texts and shapes by their flattened paths, images left
    // out), smoothed unless the smoothing is 0 (then plain paths are used
    // as they are).
    std::vector<std::unique_ptr<PathShape>> smoothedCopies;
    QList<PathShape*> results; // the new shapes of the last run; the document owns them
    float lastSmoothing = -1.0f; // none built yet
};

// Replaces the inputs by cleaned-up paths: smoothed over `smoothing` mm,
// nearly collinear lines merged within `simplifyTolerance` and lines and
// arcs refitted within `lineFitTolerance` (a negative tolerance skips its
// stage). One undo group "Smooth / Optimize shapes" adds the results,
// selects them and deletes the inputs. False when there are no inputs.
bool optimizeShapes(ShapeOptimizer& optimizer, float smoothing, float simplifyTolerance, float lineFitTolerance,
                    ProjectDocument* document);
