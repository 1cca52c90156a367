#include "shapeops/DockEdge.h"

#include "geometry/Measures.h"
#include "geometry/OutputTolerance.h"
#include "shapes/ArrayShape.h"
#include "shapes/GroupShape.h"
#include "shapes/path/PathShape.h"

#include <algorithm>
#include <limits>

namespace {

int heightOf(const DockEdge* e)
{
    return e ? e->height : 0;
}

void updateHeight(DockEdge* e)
{
    e->height = 1 + std::max(heightOf(e->left), heightOf(e->right));
}

int balance(const DockEdge* e)
{
    return heightOf(e->left) - heightOf(e->right);
}

DockEdge* rotateLeft(DockEdge* n)
{
    DockEdge* r = n->right;
    n->right = r->left;
    r->left = n;
    updateHeight(n);
    updateHeight(r);
    return r;
}

DockEdge* rotateRight(DockEdge* n)
{
    DockEdge* l = n->left;
    n->left = l->right;
    l->right = n;
    updateHeight(n);
    updateHeight(l);
    return l;
}

void linkAfter(DockEdge* anchor, DockEdge* e)
{
    e->prev = anchor;
    e->next = anchor->next;
    if (anchor->next)
        anchor->next->prev = e;
    anchor->next = e;
}

void linkBefore(DockEdge* anchor, DockEdge* e)
{
    e->next = anchor;
    e->prev = anchor->prev;
    if (anchor->prev)
        anchor->prev->next = e;
    anchor->prev = e;
}

// The first edge in key order whose key is not below `near`.
const DockEdge* firstAtOrAbove(const DockEdge* node, float near)
{
    const DockEdge* found = nullptr;
    while (node) {
        if (node->key() < near) {
            node = node->right;
        } else {
            found = node;
            node = node->left;
        }
    }
    return found;
}

bool overlapsAcross(const DockEdge& m, const DockEdge& o)
{
    const float mLo = m.facesX() ? m.y0 : m.x0;
    const float mHi = m.facesX() ? m.y1 : m.x1;
    const float oLo = o.facesX() ? o.y0 : o.x0;
    const float oHi = o.facesX() ? o.y1 : o.x1;
    return o.inclusive ? (mLo <= oHi && mHi >= oLo) : (mLo < oHi && mHi > oLo);
}

// Whether the obstacle edge lies wholly behind the moving edge.
bool behind(const DockEdge& m, const DockEdge& o)
{
    switch (o.side) {
    case DockSide::FacesMinusX: // movers go +x
        return std::max(o.x0, o.x1) < std::min(m.x0, m.x1);
    case DockSide::FacesPlusX:
        return std::min(o.x0, o.x1) > std::max(m.x0, m.x1);
    case DockSide::FacesMinusY: // movers go +y
        return std::max(o.y0, o.y1) < std::min(m.y0, m.y1);
    case DockSide::FacesPlusY:
        return std::min(o.y0, o.y1) > std::max(m.y0, m.y1);
    }
    return false;
}

bool gapAlong(const DockEdge& m, const DockEdge& o, float& gap)
{
    const Point2 m0{m.x0, m.y0}, m1{m.x1, m.y1}, o0{o.x0, o.y0}, o1{o.x1, o.y1};
    switch (o.side) {
    case DockSide::FacesPlusX:
        return segmentGapX(m0, m1, o0, o1, gap);
    case DockSide::FacesMinusX:
        return segmentGapX(o0, o1, m0, m1, gap);
    case DockSide::FacesPlusY:
        return segmentGapY(m0, m1, o0, o1, gap);
    case DockSide::FacesMinusY:
        return segmentGapY(o0, o1, m0, m1, gap);
    }
    return false;
}

bool faces(PathShape& path, int prim, DockSide side)
{
    switch (side) {
    case DockSide::FacesPlusX:
        return path.InsideLeft(prim);
    case DockSide::FacesMinusX:
        return path.InsideRight(prim);
    case DockSide::FacesPlusY:
        return path.InsideBelow(prim);
    case DockSide::FacesMinusY:
        return path.InsideAbove(prim);
    }
    return false;
}

void collectOutlineEdges(Shape* shape, DockSide side, DockEdgeList& out)
{
    const std::unique_ptr<PathShape> flat(shape->ToFlattenedOutline(outputTolerance()));
    if (!flat)
        return;
    // The facing test answers true for every edge of an open path.
    for (int i = 0; i < int(flat->prims.size()); ++i) {
        if (!faces(*flat, i, side))
            continue;
        const Point2 a = flat->verts[flat->prims[i].p0].pos();
        const Point2 b = flat->verts[flat->prims[i].p1].pos();
        out.push_back(std::make_unique<DockEdge>(a.x, a.y, b.x, b.y, side));
    }
}

// A source of a virtual array stands for the whole array: its sources and
// every generated copy.
void collectInto(Shape* shape, DockSide side, DockEdgeList& out, bool followArray)
{
    if (ArrayShape* array = shape->arrayUser; array && followArray) {
        for (Shape* source : array->sources)
            collectInto(source, side, out, false);
        for (const std::unique_ptr<Shape>& copy : array->MakeCopiesVector())
            collectInto(copy.get(), side, out, false);
        return;
    }
    if (shape->GetType() == ShapeKind::Group) {
        for (Shape* child : static_cast<GroupShape*>(shape)->FlattenChildren())
            collectOutlineEdges(child, side, out);
        return;
    }
    collectOutlineEdges(shape, side, out);
}

} // namespace

DockEdge::DockEdge(float ax, float ay, float bx, float by, DockSide s, bool incl) : inclusive(incl), side(s)
{
    const bool swap = facesX() ? ay > by : ax > bx;
    x0 = swap ? bx : ax;
    y0 = swap ? by : ay;
    x1 = swap ? ax : bx;
    y1 = swap ? ay : by;
}

void DockEdge::translate(float dx, float dy)
{
    x0 += dx;
    x1 += dx;
    y0 += dy;
    y1 += dy;
}

DockEdge* DockEdge::insert(DockEdge* root, DockEdge* e)
{
    if (!root)
        return e;
    const float k = e->key();
    if (k <= root->key()) {
        if (!root->left) {
            root->left = e;
            linkBefore(root, e);
        } else {
            root->left = insert(root->left, e);
        }
        updateHeight(root);
        if (balance(root) >= 2) {
            if (k > root->left->key())
                root->left = rotateLeft(root->left);
            return rotateRight(root);
        }
    } else {
        if (!root->right) {
            root->right = e;
            linkAfter(root, e);
        } else {
            root->right = insert(root->right, e);
        }
        updateHeight(root);
        if (balance(root) < -1) {
            if (k <= root->right->key())
                root->right = rotateRight(root->right);
            return rotateLeft(root);
        }
    }
    return root;
}

bool DockEdge::gapToEdge(const DockEdge& o, const DockEdge& m, float& gap)
{
    if (!overlapsAcross(m, o) || behind(m, o))
        return false;
    return gapAlong(m, o, gap) && gap >= 0.0f;
}

bool DockEdge::gapTo(const DockEdge* root, const DockEdge& m, float& gap, float maxSpan)
{
    bool hit = false;
    gap = std::numeric_limits<float>::max();
    const float last = m.farEnd() + maxSpan;
    for (const DockEdge* o = firstAtOrAbove(root, m.nearEnd()); o && o->key() <= last; o = o->next) {
        float g = 0.0f;
        if (gapToEdge(*o, m, g) && g < gap) {
            gap = g;
            hit = true;
        }
    }
    return hit;
}

void DockObstacles::add(std::unique_ptr<DockEdge> e)
{
    if (e->inclusive) {
        walls.push_back(e.get());
    } else {
        top = DockEdge::insert(top, e.get());
        maxSpan = std::max(maxSpan, e->span());
    }
    owned.push_back(std::move(e));
}

void DockObstacles::add(DockEdgeList edges)
{
    for (std::unique_ptr<DockEdge>& e : edges)
        add(std::move(e));
}

bool DockObstacles::gapOfEdges(const DockEdgeList& movers, float& gap) const
{
    bool hit = false;
    gap = std::numeric_limits<float>::max();
    for (const std::unique_ptr<DockEdge>& m : movers) {
        float g = 0.0f;
        if (DockEdge::gapTo(top, *m, g, maxSpan) && g < gap) {
            gap = g;
            hit = true;
        }
        for (const DockEdge* wall : walls) {
            if (DockEdge::gapToEdge(*wall, *m, g) && g < gap) {
                gap = g;
                hit = true;
            }
        }
    }
    return hit;
}

DockEdgeList collectDockEdges(Shape* shape, DockSide side)
{
    DockEdgeList out;
    collectInto(shape, side, out, true);
    return out;
}

DockSide opposite(DockSide side)
{
    switch (side) {
    case DockSide::FacesPlusX:
        return DockSide::FacesMinusX;
    case DockSide::FacesMinusX:
        return DockSide::FacesPlusX;
    case DockSide::FacesPlusY:
        return DockSide::FacesMinusY;
    case DockSide::FacesMinusY:
        return DockSide::FacesPlusY;
    }
    return side;
}
