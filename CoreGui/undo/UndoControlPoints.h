#pragma once

#include "geometry/Point2.h"
#include "undo/UndoNode.h"

#include <QList>

#include <array>

// What the point commands need of the warp and deform tools: take control
// points and deform the selected shapes anew from them. The canvas tools
// implement it.
class ControlPointTool
{
public:
    virtual ~ControlPointTool() = default;
    virtual void setControlPoints(const QList<Point2>& points) = 0;
    virtual void applyControlPoints() = 0;
};

// Repaints the canvas after a point command moved the tool's points.
void repaintAfterControlPointMove();

// One drag of a control point of a tool with N points. The command must not
// outlive its tool: the tool takes its steps off the history when it ends.
template <int N, int TypeId>
class UndoControlPointMove : public UndoNode
{
public:
    using Points = std::array<Point2, N>;

    UndoControlPointMove(ControlPointTool* tool, const Points& before, const Points& after)
        : tool(tool), after(after), before(before)
    {
        apply(after);
    }

    void undo() override { apply(before); }
    void redo() override { apply(after); }
    int typeId() const override { return TypeId; }

private:
    void apply(const Points& points) const
    {
        tool->setControlPoints(QList<Point2>(points.begin(), points.end()));
        tool->applyControlPoints();
        repaintAfterControlPointMove();
    }

    ControlPointTool* tool;
    Points after;
    Points before;
};

class UndoChangeWarpPoints : public UndoControlPointMove<4, UndoType_ChangeWarpPoints>
{
public:
    using UndoControlPointMove::UndoControlPointMove;
    QString name() const override { return QStringLiteral("Move Warp Points"); }
};

class UndoChangeDeformPoints : public UndoControlPointMove<16, UndoType_ChangeDeformPoints>
{
public:
    using UndoControlPointMove::UndoControlPointMove;
    QString name() const override { return QStringLiteral("Move Deform Points"); }
};
