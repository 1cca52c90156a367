#pragma once

#include "canvas/DraggedEdit.h"
#include "canvas/PathPick.h"
#include "canvas/ToolId.h"
#include "canvas/UITool.h"

#include "shapes/path/PathVert.h"

#include <QList>

class PathShape;

// Tool 18: edits the nodes of the selected path. A click picks a node
// (Shift adds or removes it) or selects the path under the pointer; dragging
// moves the picked nodes, or a curve handle of one (a smooth node turns its
// other handle with it), as one undo step. An open end dropped on another
// open end joins them: of the same path it closes there, of another path the
// two become one. Alt+click beyond a picked open end extends the path
// there. Keys act on the picked nodes or the segment under the pointer:
// I or a double-click inserts a node, D deletes the segment, B breaks the
// path at the node, J joins two picked open ends, L and C make the segment
// a line or a curve, S and K make nodes smooth or corners, T trims the
// segment between its nearest crossings. Delete and Cut delete the nodes.
class NodeEditTool : public UITool
{
public:
    explicit NodeEditTool(EditWindow& canvas);
    ~NodeEditTool() override;

    int id() const override { return Tool_EditNodes; }
    void mousePress(const CanvasMouse& m) override;
    void mouseMove(const CanvasMouse& m) override;
    void mouseRelease(const CanvasMouse& m) override;
    void mouseDoubleClick(const CanvasMouse& m) override;
    bool keyPress(QKeyEvent* event) override;
    void paint(QPainter& painter) override;
    QCursor cursorAt(const QPointF& widgetPoint) const override;
    void cancel() override;
    void projectChanged() override { readSelection(); }
    bool isBusy() const override { return drag != Drag::None; }
    bool deleteHook(bool isCut) override;

    PathShape* editedPath() const { return path; }
    QList<int> pickedNodes() const { return nodes; }

private:
    enum class Drag { None, PendingNodes, PendingControl, Nodes, Control };
    struct Handle {
        int vertex = -1;
        PathPick::Control which = PathPick::Control::Outgoing;
    };

    void readSelection();
    void setPath(PathShape* p);
    PathPick pick() const;
    float pixels(double count) const;
    // A handle's size or reach in widget pixels at the node size preference.
    static double nodeSized(double normalPixels);
    // How near the pointer picks a node, in document units.
    float nodeReach() const;
    Handle handleAt(const QPointF& widgetPoint) const;
    bool hasCurve(int vertex, PathPick::Control which) const;
    void pressOnPath(const CanvasMouse& m);
    void startDrag();
    void moveNodes(const CanvasMouse& m);
    void moveControl(const CanvasMouse& m);
    // An open end of another top-level path, or another open end of this
    // one, within reach of the point: where a dragged end snaps and joins.
    bool openEndNear(const Point2& point, int exceptVertex, PathShape*& other, int& vertex) const;
    void joinAt(int vertex);
    void endDrag();
    PathPick::OnPrimitive segmentUnderPointer() const;

    // The edits, each one undo step; false when there was nothing to act on.
    bool insertNode(const PathPick::OnPrimitive& on);
    bool deleteSegment();
    bool breakAtNode();
    bool joinNodes();
    bool convertSegment(int type);
    bool setSmooth(bool smooth);
    bool trimSegment();
    bool extendTo(const CanvasMouse& m);
    void changed();

    PathShape* path = nullptr;
    QList<int> nodes;
    Drag drag = Drag::None;
    DraggedEdit edit;
    Handle grabbedHandle;
    int grabbed = -1;
    QList<PathVert> original; // the path's vertices when the drag began
    CanvasMouse press;
    CanvasMouse last;
};
