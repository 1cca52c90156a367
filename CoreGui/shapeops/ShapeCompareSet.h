#pragma once

#include <QList>

class QWidget;
class Shape;

// The shapes that a duplicate search compares (leaves only: groups are
// walked) and the duplicates it found. Borrows every shape.
struct ShapeCompareSet {
    // A group adds its children (recursively); any other shape is appended.
    void add(Shape* shape);
    void addList(const QList<Shape*>& list);

    QList<Shape*> shapes;
    QList<Shape*> duplicates;
    // Parent of the progress dialog (the main window); the dialog is shown
    // only where a widget application runs.
    QWidget* progressParent = nullptr;
};

// Fills set.duplicates with every shape whose outline matches, within tol in
// either direction, that of a shape before it in bounds order (x, y, width,
// height); the first of a matching run stays. With twins, appends for each
// duplicate the shape it duplicates. Only neighbours in x order whose
// position and size differ by less than 2 tol are compared.
void compareShapes(ShapeCompareSet& set, float tol, QList<Shape*>* twins = nullptr);
