#pragma once

#include "shapes/ArrayParams.h"
#include "shapes/Shape.h"

#include <memory>
#include <vector>

// The virtual array: repeats its source shapes in a grid without copying
// them. The sources stay ordinary shapes of the document and point back here
// (arrayUser); the array keeps only one transform per cell, rebuilt lazily
// after any change. Real copies exist only while a consumer needs geometry
// (MakeCopies), and belong to that consumer. No layer, no outline.
class ArrayShape : public Shape
{
public:
    ArrayShape() = default;
    // Deletes copies still held by the parameters, never the sources.
    ~ArrayShape() override;

    ShapeKind GetType() const override { return ShapeKind::VirtualArray; }
    PathShape* GetPath() override { return nullptr; }
    // All sources closed (also when there are none). Cached.
    bool IsClosed() override;
    // Shares the sources (which still point at this array) and regenerates.
    Shape* Clone(CloneObserver* observer = nullptr) const override;
    void Update() override;
    void AddOutputBounds(const XForm& extra, Rect2& acc, bool& started, bool ignoreOutputFlag,
                         bool ignoreFrameFlag) override;
    bool IntersectsRect(const Rect2&, bool) override { return false; }
    bool HitTest(const Point2&, float, Shape**, bool) override { return false; }
    void FindSnap(const Point2&, float, QList<SnapPoint>&, int) override {}
    bool IsLayerHidden() const override { return true; }
    bool IsLayerOutput() const override;
    void MarkDirty() override {}
    void ClearDirty() override {}
    bool IsFillable() override { return false; }
    void NotifyDependents() override;
    // The copies' placements are made again: a move invalidates.
    void worldMoved(const Point2& by) override;

    // Adds a source; an auxiliary one (the path of a text source, the crop
    // outline of an image source) is held but not placed in the grid.
    void AddSource(Shape* shape, bool notify, bool auxiliary);
    // Adds each as a full source and links every source to this array.
    void AddSources(QList<Shape*> shapes);
    // Whether any source remains; the caller clears the shape's arrayUser.
    bool RemoveSource(Shape* shape, bool notify);
    // The new shape takes the old one's place in the list.
    bool ReplaceSource(Shape* oldShape, Shape* newShape, bool notify);
    void AttachSources();
    void DetachSources();
    void Regenerate(bool force);
    // Row-major cell transforms; [0][0] stands for the sources themselves.
    QList<QList<XForm>> Placements();
    // Real copies of every cell but [0][0]; the caller owns them.
    QList<Shape*> MakeCopies();
    std::vector<std::unique_ptr<Shape>> MakeCopiesVector();
    // The base fields and the parameters only: no sources, no regeneration.
    ArrayShape* CloneWithoutSources() const;

    QList<Shape*> sources; // not owned
    ArrayParams params;
    bool needsRegenerate = true;
    bool selectedOnly = false; // output bounds and copies use the selected sources only
    bool lastMirrorX = false;
    bool lastMirrorY = false;

private:
    bool passesFilter(const Shape* s) const { return !selectedOnly || (s->stateFlags & Selected); }
};
