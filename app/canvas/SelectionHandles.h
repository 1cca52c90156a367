#pragma once

#include "geometry/Point2.h"
#include "geometry/Rect2.h"

#include <QList>
#include <QPointF>

class QPainter;
class ViewTransform;
struct CanvasSettings;

// The handles drawn around the selection's bounds: scale handles on the
// corners and edge centres, rotate handles beyond the corners, shear handles
// beyond the edge centres and a move handle in the middle. Positions are
// worked out in widget pixels so the handles keep their size at every zoom.
class SelectionHandles
{
public:
    enum Kind { None, Scale, Rotate, Shear, Move };
    struct Handle {
        Kind kind = None;
        // Which anchor of the bounds: 0 least x / greatest y, 1 centre,
        // 2 greatest x / least y (left/top and right/bottom unmirrored).
        int horizontal = 1;
        int vertical = 1;
        QPointF widget;
    };

    static constexpr double HitRadius = 6.0;   // pixels
    static constexpr double OuterOffset = 16.0; // rotate and shear handles, pixels

    void place(const Rect2& bounds, const ViewTransform& view, const CanvasSettings& settings);
    void clear() { handles.clear(); }
    bool isEmpty() const { return handles.isEmpty(); }
    const Handle* hit(const QPointF& widgetPoint) const;
    void paint(QPainter& painter) const;
    const QList<Handle>& all() const { return handles; }

    const Rect2& box() const { return bounds; }

private:
    Rect2 bounds;
    QList<Handle> handles;
    QPointF topLeft;
    QPointF bottomRight;
};
