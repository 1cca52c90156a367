#pragma once

#include <QList>

class Shape;

// The shapes that a duplicate search compares (leaves only: groups are
// walked) and the duplicates it found. Borrows every shape.
struct ShapeCompareSet {
    // A group adds its children (recursively); any other shape is appended.
    void add(Shape* shape);
    void addList(const QList<Shape*>& list);

    QList<Shape*> shapes;
    QList<Shape*> duplicates;
};

// A duplicate-search candidate: a shape and its bounds.
struct ShapeBoundsEntry {
    float x = 0.0f;
    float y = 0.0f;
    float w = 0.0f;
    float h = 0.0f;
    Shape* shape = nullptr;
};

// Orders candidates by x, y, width, height ascending; the first float that
// differs decides (negative when first sorts before second); equal bounds
// compare equal whatever the shapes. Sorted so, candidates that may coincide
// lie next to each other.
int compareShapeBounds(const ShapeBoundsEntry& first, const ShapeBoundsEntry& second);

// Fills set.duplicates with every shape whose outline matches, within tol in
// either direction, that of a shape before it in bounds order (x, y, width,
// height); the first of a matching run stays. With twins, appends for each
// duplicate the shape it duplicates. Only neighbours in x order whose
// position and size differ by less than 2 tol are compared. Shows its
// progress ("Comparing shapes...", not cancellable).
void compareShapes(ShapeCompareSet& set, float tol, QList<Shape*>* twins = nullptr);

// Runs the duplicate search at 0.025 mm over the searcher's shapes and hands
// its duplicates to out.
void findDuplicateShapes(ShapeCompareSet& searcher, QList<Shape*>& out);
