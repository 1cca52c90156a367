#pragma once

#include <QList>

#include <polyclipping/clipper.hpp>

#include <memory>

class PathShape;
class ProgressReporter;
class Shape;

// A boolean operation on the areas of two shapes (difference, intersection,
// union, exclusive or), run on the polygon clipping library. This part turns
// both operands into closed integer polygons with a consistent orientation:
// outer contours counter-clockwise (non-negative area), holes clockwise.
class ShapeBoolean
{
public:
    // Clipper units per millimetre: 1/4096 mm resolution, far inside the
    // library's integer range for any machine bed.
    static constexpr double Scale = 4096.0;

    ShapeBoolean() = default;
    ~ShapeBoolean();
    ShapeBoolean(const ShapeBoolean&) = delete;
    ShapeBoolean& operator=(const ShapeBoolean&) = delete;

    // Flattens both operands into path copies, orients them by nesting and
    // hands them to the clipping engine: the subject's as subject polygons,
    // the clip's as clip polygons.
    void prepareOperands();
    // Adds the shape's line chains as closed polygons of one operand (0
    // subject, 1 clip); a group adds its children's.
    void addPaths(Shape* shape, int operand);
    // Deletes the path copies of the last run.
    void clearPaths();

    // A document coordinate in clipping units (rounded half away from zero).
    static ClipperLib::cInt toClipper(float mm);

    Shape* subject = nullptr; // not owned
    Shape* clip = nullptr;    // not owned
    QList<PathShape*> subjectPaths; // owned
    QList<PathShape*> clipPaths;    // owned
    bool coarse = false; // flatten curves to 0.15 mm instead of 0.025 mm
    bool silent = false; // no progress and no orientation pass
    // The engine that receives the polygons; tests may put a recording one here.
    std::unique_ptr<ClipperLib::Clipper> clipper = std::make_unique<ClipperLib::Clipper>();
    QList<qint32> layerUse; // operand paths per layer index

private:
    void orientByNesting(const QList<PathShape*>& paths, ProgressReporter* progress, int from, int to);
    void emitChain(const ClipperLib::Path& chain, int operand);
};
