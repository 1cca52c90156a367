#pragma once

#include <limits>
#include <memory>
#include <vector>

class Shape;

// The four docking sides: the direction an edge faces.
enum class DockSide : int { FacesPlusX = 0, FacesMinusX = 1, FacesPlusY = 2, FacesMinusY = 3 };

// One straight edge of a docking outline in world coordinates, ordered so
// that y0 <= y1 for the x sides and x0 <= x1 for the y sides. Obstacle edges
// of one side form an AVL tree keyed by the far end across the direction of
// travel (y1 or x1), also chained through prev and next in key order.
struct DockEdge {
    DockEdge(float ax, float ay, float bx, float by, DockSide side, bool inclusive = false);

    // Ranges that only touch count as overlapping (the workspace wall).
    bool inclusive = false;
    DockSide side = DockSide::FacesPlusX;
    float x0 = 0.0f, y0 = 0.0f, x1 = 0.0f, y1 = 0.0f;
    DockEdge* left = nullptr;
    DockEdge* right = nullptr;
    DockEdge* prev = nullptr;
    DockEdge* next = nullptr;
    // Kept on the node, so that an insertion stays logarithmic.
    int height = 1;

    bool facesX() const { return side == DockSide::FacesPlusX || side == DockSide::FacesMinusX; }
    float key() const { return facesX() ? y1 : x1; }
    float nearEnd() const { return facesX() ? y0 : x0; }
    void translate(float dx, float dy);

    // Inserts e (equal keys go left) and returns the new root.
    static DockEdge* insert(DockEdge* root, DockEdge* e);
    // The smallest gap along the direction of travel from the moving edge m
    // to any obstacle edge in the tree that overlaps it across the
    // direction and is not wholly behind it; false when none counts. The
    // walk in key order stops past m's far end plus maxSpan, the longest
    // extent across the direction of any edge in the tree: no later edge
    // can overlap m.
    static bool gapTo(const DockEdge* root, const DockEdge& m, float& gap,
                      float maxSpan = std::numeric_limits<float>::infinity());
    // The gap to one obstacle edge, when it counts.
    static bool gapToEdge(const DockEdge& o, const DockEdge& m, float& gap);
    float span() const { return facesX() ? y1 - y0 : x1 - x0; }
    float farEnd() const { return key(); }
};

using DockEdgeList = std::vector<std::unique_ptr<DockEdge>>;

// An obstacle tree that owns its edges.
class DockObstacles
{
public:
    void add(std::unique_ptr<DockEdge> e);
    void add(DockEdgeList edges);
    // The smallest gap of any of the mover's edges; false when none hits.
    bool gapOfEdges(const DockEdgeList& movers, float& gap) const;
    const DockEdge* root() const { return top; }
    float longestSpan() const { return maxSpan; }
    size_t size() const { return owned.size(); }

private:
    DockEdge* top = nullptr;
    float maxSpan = 0.0f;
    // Walls span the whole work area; they are asked directly, so that the
    // tree's walks stay as short as its longest ordinary edge allows.
    std::vector<const DockEdge*> walls;
    DockEdgeList owned;
};

// The edges of a shape's outline that face the side, flattened at the output
// tolerance: every edge of an open path, on a closed one only those whose
// inside lies behind them. A source of a virtual array stands for the whole
// array; a group for its flattened children.
DockEdgeList collectDockEdges(Shape* shape, DockSide side);
// The side the obstacles' edges face when shapes move in the direction.
DockSide opposite(DockSide side);
