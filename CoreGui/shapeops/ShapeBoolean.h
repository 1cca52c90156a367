#pragma once

#include <QList>

#include <polyclipping/clipper.hpp>

#include <memory>

class PathShape;
struct Point2;
class ProgressReporter;
class Shape;

// The operation codes of ShapeBoolean::execute; any other code acts as difference.
enum class BooleanOp : int {
    Difference = 0,   // subject minus clip
    Intersection = 1,
    Union = 2,
    ExclusiveOr = 3,
};

// A boolean operation on the areas of two shapes (difference, intersection,
// union, exclusive or), run on the polygon clipping library. Both operands
// become closed integer polygons with a consistent orientation (outer contours
// counter-clockwise, holes clockwise); the even-odd rule applies within each
// operand, so where paths of one operand overlap, the overlap is outside it.
// The result is new closed paths on the layer most operand paths use.
class ShapeBoolean
{
public:
    // Clipper units per millimetre: 1/4096 mm resolution, far inside the
    // library's integer range for any machine bed.
    static constexpr double Scale = 4096.0;

    ShapeBoolean() = default;
    // Never deletes the result: the caller takes it.
    ~ShapeBoolean();
    ShapeBoolean(const ShapeBoolean&) = delete;
    ShapeBoolean& operator=(const ShapeBoolean&) = delete;

    // Combines the operands' areas with the operation code (a BooleanOp
    // value) into result: a group of two or more closed paths, a single path,
    // or none when nothing is left (or the engine failed). False, with no
    // result, when an operand has a coordinate the engine cannot take (not
    // finite, or beyond its integer range). A previous result not taken is
    // the caller's leak, as with any result.
    bool execute(int op);
    // The result, now owned by the caller; the field is none afterwards.
    std::unique_ptr<Shape> takeResult();
    static ClipperLib::ClipType clipTypeFor(int op);

    // Flattens both operands into path copies, orients them by nesting and
    // hands them to the clipping engine: the subject's as subject polygons,
    // the clip's as clip polygons.
    void prepareOperands();
    // Adds the shape's line chains as closed polygons of one operand (0
    // subject, 1 clip); a group adds its children's.
    void addPaths(Shape* shape, int operand);
    // Whether the point (document millimetres) lies within the engine's range.
    static bool inClipperRange(const Point2& p);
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
    Shape* result = nullptr; // of the last execute; the caller takes it
    bool simplify = true;    // fit arcs into the result paths (set by execute)
    bool outOfRange = false; // an operand point the engine cannot take (set by prepareOperands)

private:
    void orientByNesting(const QList<PathShape*>& paths, ProgressReporter* progress, int from, int to);
    void emitChain(const ClipperLib::Path& chain, int operand);
    int resultLayerIndex() const;
};
