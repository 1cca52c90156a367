#pragma once

#include "canvas/UITool.h"

#include "geometry/Point2.h"
#include "geometry/Rect2.h"
#include "undo/UndoControlPoints.h"

#include <QList>
#include <QString>

#include <algorithm>
#include <array>
#include <memory>
#include <utility>
#include <vector>

class ProjectDocument;
class Shape;
class UndoNode;

// What the warp and deform tools share. The tool works on the selection as
// it was when the tool started (its session): a net of control points lies
// over the selection's bounds, each drag of a point is one step in the
// history (the tool's own type id), and the document holds one pending
// change that swaps the selected shapes for their mapped copies. Every
// mapping starts again from the tool's own copies of the original shapes,
// so no step ever reads a shape that the document or the history may have
// let go.
//
// While the session lasts, undo and redo run only over the tool's own steps.
// When it ends the tool takes its steps off the history; accepted (a tool
// switch, Enter) with one of its steps newest, the pending change becomes
// one history entry; otherwise (Esc, every step undone) the document goes
// back to how it was.
class ControlPointMapTool : public UITool, public ControlPointTool
{
public:
    ~ControlPointMapTool() override;

    void mousePress(const CanvasMouse& m) override;
    void mouseMove(const CanvasMouse& m) override;
    void mouseRelease(const CanvasMouse& m) override;
    bool keyPress(QKeyEvent* event) override;
    void paint(QPainter& painter) override;
    QCursor cursorAt(const QPointF& widgetPoint) const override;
    void cancel() override;

    // The session holds the document in a state the history does not know
    // yet: everything that would change it from outside waits until it ends.
    bool isBusy() const override { return inSession() || grabbed >= 0; }
    bool allowsUndo() const override;
    bool allowsRedo() const override;
    bool handleUndo() override;
    bool handleRedo() override;
    bool deleteHook(bool) override { return inSession(); }
    bool commandsAllowed() const override { return !inSession(); }

    void setControlPoints(const QList<Point2>& points) override;
    void applyControlPoints() override;

    const QList<Point2>& controlPoints() const { return controls; }
    // Whether the document holds the mapped shapes now.
    bool hasPendingChange() const { return pending != nullptr; }
    bool inSession() const { return document != nullptr; }
    // Ends the session as described above; nothing once it has ended.
    void endSession(bool accept);

protected:
    // `stepType` is the type id of the tool's point steps; `changeName`
    // names the entry the accepted change becomes.
    ControlPointMapTool(EditWindow& canvas, int stepType, const QString& changeName);

    // Called by the derived constructor with the net over box().
    void startNet(const QList<Point2>& initial);
    // The net as the point steps keep it.
    template <size_t N>
    static std::array<Point2, N> pointArray(const QList<Point2>& points)
    {
        std::array<Point2, N> out{};
        std::copy_n(points.begin(), std::min<qsizetype>(points.size(), qsizetype(N)), out.begin());
        return out;
    }
    const Rect2& box() const { return sourceBox; }

    // The mapped copy of each source in world coordinates, in order, null
    // where a source has none; new shapes owned by the caller.
    virtual QList<Shape*> mapShapes(const QList<Shape*>& sources, const QList<Point2>& points,
                                    bool resampleBitmaps) = 0;
    // The history step of one drag, which applies `after`.
    virtual UndoNode* makeStep(const QList<Point2>& before, const QList<Point2>& after) = 0;
    // The lines of the control net, as pairs of point indices.
    virtual QList<std::pair<int, int>> netLines() const = 0;

private:
    using OwnedShapes = std::vector<std::unique_ptr<Shape>>;

    bool ownStepOnTop() const;
    bool ownStepToRedo() const;
    int pointAt(const QPointF& widgetPoint) const;
    QList<Shape*> sourceList() const;
    void refreshPreview();
    void endDrag();
    // Takes the pending change back out of the document and deletes it.
    void dropPending();

    const int stepType;
    const QString changeName;
    ProjectDocument* document = nullptr; // set while the session lasts
    QList<Shape*> originals;             // the document's shapes the session replaces
    OwnedShapes sources;                 // the tool's copies of them, read by every mapping
    Rect2 sourceBox;
    QList<Point2> initialPoints;
    QList<Point2> controls;
    UndoNode* pending = nullptr; // applied to the document, not in the history
    // The drag of one control point: its index, the net when it began and
    // the outlines the net gives now, drawn over the drawing.
    int grabbed = -1;
    QList<Point2> dragStart;
    Point2 grabOffset;
    OwnedShapes preview;
};
