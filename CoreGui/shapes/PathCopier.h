#pragma once

#include <QList>

#include <memory>

class PathShape;
class Shape;
class ShapeLinkTarget;

// Copies of one shape laid along the outline of another: a number of copies
// spread evenly from the point of the path nearest the source to the path's
// end (round the whole loop of a closed path), or copies at a fixed spacing;
// optionally turned with the path, grown step by step toward an end scale,
// and with their serials advanced copy by copy. The copies stay here until
// the caller takes them (std::exchange on `copies`) or they are cleared.
class PathCopier
{
public:
    enum class Spread { Count, Spacing };
    struct Options {
        Spread spread = Spread::Count;
        int count = 4;          // the source and its copies (Count)
        float spacing = 10.0f;  // mm along the path between copies (Spacing)
        bool rotate = false;    // turn each copy as the path turns
        bool scale = false;     // grow the copies toward endScale (Count)
        float endScale = 1.0f;  // 2 for 200 %
        bool advanceSerials = true;
    };
    // A spacing next to zero would otherwise fill the document with copies.
    static constexpr int MaxCopies = 2000;

    // Finds the start on the path: the point nearest the centre of the
    // source. A source at the end of an open path copies back toward its
    // start, along a reversed clone; the path itself is never changed.
    // Neither shape is owned; a path shape without an outline places nothing.
    PathCopier(Shape* source, Shape* pathShape);
    ~PathCopier();
    PathCopier(const PathCopier&) = delete;
    PathCopier& operator=(const PathCopier&) = delete;

    // Replaces the copies by those the options give.
    void place(const Options& options);
    // Unlinks and deletes the copies (the caller has taken them out of the document).
    void clearCopies();

    // After place: the spacing a count gives (Count), or the count a spacing
    // gives, the source included and at most MaxCopies (Spacing).
    float spacingShown() const { return shownSpacing; }
    int countShown() const { return shownCount; }
    // Length of the path from the start to its end (a closed loop: all round), mm.
    float remainingLength() const { return remaining; }

    QList<Shape*> copies; // owned
    ShapeLinkTarget* document = nullptr;

private:
    void findStart();
    float startOffsetOnPrim() const;
    float lengthBeforeStart();

    Shape* source;
    PathShape* path = nullptr;
    std::unique_ptr<PathShape> reversedPath;
    bool closed = false;
    int startPrim = 0;
    float startParam = 0.0f;
    float startOffset = 0.0f;   // along primitive startPrim to the start, mm
    float startDistance = 0.0f; // along the path to the start (0 on a closed loop), mm
    float remaining = 0.0f;
    float shownSpacing = 0.0f;
    int shownCount = 1;
};
