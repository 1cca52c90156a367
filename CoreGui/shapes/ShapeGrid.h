#pragma once

#include "geometry/Point2.h"
#include "geometry/Rect2.h"

#include <QList>
#include <QSet>

#include <vector>

class Shape;

// How ShapeGrid files a shape.
enum class ShapeGridMode : int {
    EndPoints = 0, // the cells of the path's two open ends
    Vertices = 1,  // the cell of every vertex
    Bounds = 2,    // every cell the bounds touch, or the floaters
};

// A 64 x 64 grid over the bounds of a list of shapes that narrows the search
// for shapes near a point or inside a rectangle; callers test the candidates
// exactly. The grid never owns the shapes: remove a shape before deleting it.
class ShapeGrid
{
public:
    static constexpr int size = 64;
    // A shape whose bounds would cover more cells than this is a floater.
    static constexpr int maxBlockCells = 256;

    void build(const QList<Shape*>& shapes, ShapeGridMode mode);
    void insert(Shape* shape, ShapeGridMode mode);
    void remove(Shape* shape);
    // Takes the shape out of the one cell of a point it was filed at (end-point
    // and vertex modes): no walk over the cells of its bounds.
    void removeAt(Shape* shape, const Point2& point);
    void query(const Point2& point, float radius, QSet<Shape*>& result) const;
    void queryContaining(const Rect2& rect, QSet<Shape*>& result) const;
    void queryIntersecting(const Rect2& rect, QSet<Shape*>& result) const;
    void clear();

    bool logging = true;
    float cellWidth = 0.0f;
    float cellHeight = 0.0f;
    float originX = 0.0f;
    float originY = 0.0f;
    ShapeGridMode mode = ShapeGridMode::EndPoints;
    int columns = 0;
    int rows = 0;
    std::vector<QSet<Shape*>> cells; // column + 64 * row
    QSet<Shape*> floaters;

private:
    int clampedColumn(float x) const;
    int clampedRow(float y) const;
    void fileAt(Shape* shape, const Point2& p);
    // The cells of columns c0..c1 and rows r0..r1 that exist.
    void collectCells(int c0, int c1, int r0, int r1, QSet<Shape*>& result) const;
    void walkRect(const Rect2& rect, QSet<Shape*>& result) const;
    // The cells under rect, plus (in bounds mode) the floaters whose bounds pass.
    template <typename Accept>
    void queryRect(const Rect2& rect, QSet<Shape*>& result, Accept acceptFloater) const;
};
