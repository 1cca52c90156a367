#pragma once

#include "geometry/Point2.h"

#include <QPointF>

class QPainter;
class Shape;
class UndoHistory;
class ViewTransform;
struct CanvasMouse;

// The one handle of a single selected shape's own parameter: a rectangle's
// corner radius, a polygon's number of sides, a text's bend point. Each
// mouse move of its drag pushes the kind's command, which folds into the
// previous one, so the drag is one undo step.
class ShapeKindHandle
{
public:
    enum Kind { None, CornerRadius, PolygonSides, TextBend };

    static constexpr double HitRadius = 6.0; // pixels

    // Places the handle for the selection (none unless it is one shape of those kinds).
    void place(Shape* single, const ViewTransform& view);
    void clear() { kind = None; }
    bool hit(const QPointF& widgetPoint) const;
    Kind handleKind() const { return kind; }

    void startDrag(const CanvasMouse& m);
    // Each step of the drag goes into history.
    void dragTo(const CanvasMouse& m, UndoHistory& history);
    // Double-click on the bend handle: the text straight again. False for other handles.
    bool clearBend(UndoHistory& history);
    void paint(QPainter& painter) const;

private:
    Kind kind = None;
    Shape* shape = nullptr;
    QPointF widget;
    QPointF pressWidget;
    Point2 pressLocal;
    int startSides = 0;
    float startRadius = 0.0f;
};
