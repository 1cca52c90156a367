#pragma once

#include "canvas/CanvasMouse.h"

#include "geometry/Rect2.h"

#include <QCursor>
#include <QList>

#include <optional>

class EditWindow;
class QKeyEvent;
class QPainter;
class QString;
class QToolBar;
class Shape;

// The current tool of the canvas: it receives the canvas's mouse and key
// events, draws its own marks over the drawing and answers the main window's
// questions (may it undo now, is it in the middle of something). The canvas
// owns it; the tool switch replaces it.
class UITool
{
public:
    explicit UITool(EditWindow& canvas) : canvas(canvas) {}
    virtual ~UITool() = default;
    UITool(const UITool&) = delete;
    UITool& operator=(const UITool&) = delete;

    virtual int id() const = 0;

    virtual void mousePress(const CanvasMouse&) {}
    virtual void mouseMove(const CanvasMouse&) {}
    virtual void mouseRelease(const CanvasMouse&) {}
    virtual void mouseDoubleClick(const CanvasMouse&) {}
    // True when the tool used the key.
    virtual bool keyPress(QKeyEvent*) { return false; }
    virtual bool keyRelease(QKeyEvent*) { return false; }
    // True for a key the tool wants even when it is a shortcut of the canvas
    // or the window (the text tool while it types into a text).
    virtual bool takesKey(const QKeyEvent*) const { return false; }
    // Marks over the drawing, in widget pixels.
    virtual void paint(QPainter&) {}
    virtual QCursor cursorAt(const QPointF& widgetPoint) const;

    // Ends the operation in progress, leaving the document as it was before it.
    virtual void cancel() {}
    // The document or the selection changed from outside: read it again.
    virtual void projectChanged() {}
    // Zoom or pan changed.
    virtual void viewChanged() {}

    virtual bool isBusy() const { return false; }
    virtual bool isIdle() const { return !isBusy(); }
    virtual bool allowsUndo() const { return true; }
    virtual bool allowsRedo() const { return true; }
    // Offered every undo and redo first; true when the tool dealt with it.
    virtual bool handleUndo() { return false; }
    virtual bool handleRedo() { return false; }
    // Repeats the last arrow move; false when the tool has none.
    virtual bool repeatLastMove() { return false; }
    // Delete and Cut ask the tool first; true when it deleted something of its own.
    virtual bool deleteHook(bool isCut)
    {
        Q_UNUSED(isCut);
        return false;
    }
    // Whether the main window's commands may run now.
    virtual bool commandsAllowed() const { return !isBusy(); }
    // The text tool takes pasted text.
    virtual bool takePastedText(const QString&) { return false; }
    virtual QToolBar* toolBar() const { return nullptr; }
    // Not 0 while a drag moves every shape it moves by one same translation at
    // each step, the shapes of the drawing's top level it moves fixed: the
    // drag's own number, another for every drag.
    virtual quint64 uniformDrag() const { return 0; }
    // The bounds of `shapes` where a drag under way has placed them, when the
    // tool knows them without a walk over the shapes.
    virtual std::optional<Rect2> draggedBounds(const QList<Shape*>& shapes) const
    {
        Q_UNUSED(shapes);
        return std::nullopt;
    }

protected:
    // Tells the main window the tool is done (it selects the selection tool).
    void finished();

    EditWindow& canvas;
};
