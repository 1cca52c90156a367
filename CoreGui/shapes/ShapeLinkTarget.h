#pragma once

class PathShape;
class Shape;

// What copying shapes needs of the document that the copies join: its map of
// attached pairs (a text and its path, an image and its crop outline), its
// shape list and its geometry pools. The project document implements it;
// copies made without a document skip these steps.
class ShapeLinkTarget
{
public:
    virtual ~ShapeLinkTarget() = default;
    // Records the pair as each other's partner in the attachment map.
    virtual void linkAttachedPair(Shape* owner, Shape* attached) = 0;
    // Drops the shape (an attached one, and every child of a group) from the map.
    virtual void unlinkShapeTree(Shape* shape) = 0;
    // Takes the shape out of the document's list without deleting it.
    virtual void removeShape(Shape* shape) = 0;
    // Enters the path's lists in the document's geometry pools.
    virtual void registerPathGeometry(PathShape* path) = 0;
};
