#pragma once

#include "geometry/Rect2.h"

#include <QList>

class ProjectDocument;
class QPrinter;
class QWidget;
class Shape;

// How printed outlines are coloured.
enum class PrintColours : int {
    LayerColours = 0,
    GreyScale = 1, // layer colours on a grey-scale printer setting
    BlackOnly = 2,
};

// Prints the shapes within `bounds` at their real size, the bounds' top-left
// corner `offsetX`, `offsetY` millimetres from the top-left of the printable
// area, shapes on hidden layers left out. Shows the print preview ("Print
// your design") from which the user prints; false when the user closed it
// without printing or there was nothing to print.
bool printShapes(QWidget* parent, const QList<Shape*>& shapes, const Rect2& bounds, float offsetX, float offsetY,
                 PrintColours colours);
// The drawing itself, on a printer the caller has set up.
void printShapesTo(QPrinter& printer, const QList<Shape*>& shapes, const Rect2& bounds, float offsetX, float offsetY,
                   PrintColours colours);
// The print commands: the selection, or the whole drawing of the project when
// nothing is selected; false without a project.
bool printDocument(QWidget* parent, ProjectDocument* doc, bool keepColours);
