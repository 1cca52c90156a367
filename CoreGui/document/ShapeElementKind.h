#pragma once

#include "shapes/Shape.h"

#include <QStringView>

class ShapeElementReader;
class ShapeElementWriter;

// What one shape kind adds to the shape element: its attributes and child
// elements, the steps after reading, and what is left out or discarded. The
// reader and writer do the common part and call the kind's entry. A kind is
// added by giving it an entry in the table of ShapeElementKinds.cpp.
class ShapeElementKind
{
public:
    virtual ~ShapeElementKind() = default;

    virtual Shape* create() const = 0;
    // The kind's attributes, after the common ones.
    virtual void readAttributes(ShapeElementReader&, Shape&) const {}
    // One child element that is not common; false when the kind does not
    // honour it (the reader then skips it with its content). An entry that
    // returns true leaves the reader on the child's end.
    virtual bool readChild(ShapeElementReader&, Shape&) const { return false; }
    // After the children, before the shape is marked changed.
    virtual void complete(ShapeElementReader&, Shape&) const {}
    // False discards the shape (a path without geometry, say). A kind that
    // decides while reading sets the reader's element.discard instead.
    virtual bool keep(Shape&) const { return true; }

    // True when the shape writes nothing (an empty group, say).
    virtual bool leftOut(Shape&) const { return false; }
    // The kind's attributes, and children that come before "XForm".
    virtual void writeAttributes(ShapeElementWriter&, Shape&) const {}
    virtual void writeLeadingChildren(ShapeElementWriter&, Shape&) const {}
    // Children after "XForm" and "Tabs".
    virtual void writeChildren(ShapeElementWriter&, Shape&) const {}
};

// The entry of a kind, or none for a kind that has no element support yet.
const ShapeElementKind* shapeElementKind(ShapeKind kind);
// The kind that a "Type" text names; false for an unknown name. "QrCode" is
// read as a barcode, and a missing or empty type as a group.
bool shapeKindFromTypeName(QStringView name, ShapeKind& kind);
// Kinds whose outline path carries "StartV" and "Direction" in the element;
// a text's are read but never written.
bool carriesPathStart(ShapeKind kind, bool reading);
