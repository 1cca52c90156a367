#pragma once

#include <QElapsedTimer>
#include <QList>

#include <polyclipping/clipper.hpp>

#include <memory>

class CutSetting;
class GroupShape;
class PathShape;
class PathTree;
class ProgressReporter;
class Shape;

// Grows or shrinks the outlines of a set of shapes by a distance, with round,
// square or mitred corners, on the polygon offset engine of the clipping
// library. A distance of 0 gives the union of the outlines. Holes are
// oriented against their containers first, so they move the opposite way. In
// repeat mode it steps inward ring by ring until nothing is left and orders
// the rings for cutting, innermost first.
//
// Use: set the fields, compute, take result (the caller owns it; compute
// never deletes a previous one). A compute refuses, with no result, input
// holding a point the engine's integers cannot take (not finite, or beyond
// their range). The flattening, the containment tree and the
// engine's input are cached across computes that change only the distance,
// corner style or outerOnly; after changing inputShapes call clearPaths.
class PathOffsetter
{
public:
    PathOffsetter();
    ~PathOffsetter();
    PathOffsetter(const PathOffsetter&) = delete;
    PathOffsetter& operator=(const PathOffsetter&) = delete;

    // False, with no result, when the input was refused.
    bool compute(bool fast, bool simplify);
    // Each input shape offset on its own; all resulting paths in one group.
    // False, with no result, when any input was refused.
    bool computeEach(bool fast, bool simplify);
    void clearPaths();

    float distance = 0.0f; // mm; positive grows outer outlines
    int cornerStyle = 0;   // 0 round, 1 square, 2 miter
    QList<Shape*> inputShapes; // not owned
    bool repeatUntilEmpty = false;
    float flattenTolerance = -1.0f; // of flatPaths; -1 before the first flattening
    QList<PathShape*> flatPaths;    // owned
    Shape* result = nullptr;        // the caller takes it over
    ProgressReporter* progress = nullptr; // repeat-mode progress; not owned
    int progressMin = 0;
    int progressMax = 0;
    bool fast = false;
    bool simplifyOutput = false;
    bool skipContainment = false;
    bool outerOnly = false;
    bool reverseRings = false;
    ClipperLib::ClipperOffset engine{2.0, 0.25};
    ClipperLib::EndType openEndType = ClipperLib::etOpenRound;
    double scale = 2048.0; // engine units per mm
    double arcToleranceOverride = 0.0; // engine units; 0 = automatic
    ClipperLib::JoinType joinType = ClipperLib::jtRound;
    int cachedJoinType = -1;
    bool cachedOuterOnly = false;
    QList<int> slotCounts;             // per palette slot: input paths on it
    float referenceArea = 0.01f;       // mm²; repeat-mode progress reference
    QList<CutSetting*> slotSettings;   // per palette slot: the last setting seen
    std::unique_ptr<PathTree> tree;    // containment of flatPaths

    // Rings stop once this many have been made, so that no input can keep
    // repeat mode going (the rings of any real shape end far sooner).
    static constexpr int maxRings = 100000;

    static float signedAreaSum(Shape* shape);
    // Whether a coordinate (mm) fits the engine's integers at this scale.
    bool inEngineRange(float mm) const;

private:
    bool prepare();
    void addShape(Shape* shape);
    void postSort(GroupShape* group);
    CutSetting* outputSetting() const;
    Shape* buildResult(const ClipperLib::Paths& polygons);
    void orientByContainment();
    void reportProgress(int pass, double lastArea);
    int ringLimit() const;

    bool outOfRange = false; // the engine's input had a point it cannot take
    QElapsedTimer progressTimer;
    qint64 buildNs = 0;
};

// The union of a text's glyph outlines: the offsetter at distance 0 on the
// fine flattening, with curves fitted back to the result, so welded text
// keeps its curves. Null when nothing is left.
std::unique_ptr<Shape> weldTextOutline(PathShape& outline);
// Installs weldTextOutline as the text shapes' weld routine.
void installTextWeld();
