#pragma once

#include "shapes/ShapeLinkTarget.h"

class ProjectDocument;

// The project document as the target that shape copies link into: the copy
// and array code reach the document's link map, list and pools through it.
class DocumentLinks : public ShapeLinkTarget
{
public:
    explicit DocumentLinks(ProjectDocument* document) : document(document) {}

    void linkAttachedPair(Shape* owner, Shape* attached) override;
    void unlinkShapeTree(Shape* shape) override;
    // With use counts, as every top-level removal of a copy.
    void removeShape(Shape* shape) override;
    void registerPathGeometry(PathShape* path) override;

    ProjectDocument* document; // not owned
};
