#pragma once

#include <QList>

class ArrayShape;
class Shape;

// How a selection relates to the virtual arrays, for the array commands and
// the canvas context menu.
struct ArraySelection {
    // The shapes outside the array when mixed, the array's members when only
    // the array is selected, else empty.
    QList<Shape*> shapes;
    bool arrayFound = false;
    bool mixed = false;     // array members and other shapes
    bool onlyArray = false; // members of the one array only
    ArrayShape* array = nullptr;
};

// Members of two different arrays give an empty result without flags.
ArraySelection classifyArraySelection(const QList<Shape*>& selection);
QList<Shape*> classifyArraySelectionList(const QList<Shape*>& selection);

// The selection is an image with its crop shape: one attached bitmap, one
// shape attached to a bitmap, or a bitmap and its crop shape.
bool isImageCropSelection(const QList<Shape*>& selection);
