#pragma once

#include "canvas/CanvasMouse.h"
#include "canvas/ToolId.h"
#include "canvas/UITool.h"

#include "geometry/Point2.h"

#include <QList>

class Shape;

// Tool 27: places holding tabs by hand. A click on an outline adds a tab
// there, a click on a tab removes it, and dragging a tab moves it along its
// outline (one "Move tab" step). Each change puts the shape's layer on manual
// tabs as well, so the tabs placed are the ones cut.
class TabsTool : public UITool
{
public:
    explicit TabsTool(EditWindow& canvas) : UITool(canvas) {}

    int id() const override { return Tool_Tabs; }
    void mousePress(const CanvasMouse& m) override;
    void mouseMove(const CanvasMouse& m) override;
    void mouseRelease(const CanvasMouse& m) override;
    bool keyPress(QKeyEvent* event) override;
    void paint(QPainter& painter) override;
    QCursor cursorAt(const QPointF&) const override { return Qt::CrossCursor; }
    void cancel() override;
    void projectChanged() override { hover = {}; }
    bool isBusy() const override { return dragging; }

    // A place on a shape: a tab point or an outline point, in the shape's own
    // coordinates as the shape keeps its tabs, and in document millimetres.
    struct Spot {
        Shape* shape = nullptr;
        Point2 local;
        Point2 world;
        bool valid() const { return shape != nullptr; }
    };
    // The tab nearest to the point within the tolerance (mm).
    Spot tabAt(const Point2& point, float tolerance) const;
    // The nearest point of an outline that takes tabs, within the tolerance.
    Spot outlineAt(const Point2& point, float tolerance) const;

private:
    float tolerance() const;
    // The shapes whose outlines take tabs: vectors on a cutting layer, unlocked and shown.
    QList<Shape*> tabShapes() const;
    // The point of the grabbed tab's own outline nearest to the pointer.
    Spot moveTarget(const Point2& point) const;
    void addTab(const Spot& spot);
    void removeTab(const Spot& spot);
    void moveTab(const Spot& from, const Spot& to);

    Spot hover;       // what a click would act on
    bool hoverIsTab = false;
    bool dragging = false;
    Spot grabbed;     // the tab being dragged
    Spot target;      // where it would go
    CanvasMouse press;
};
