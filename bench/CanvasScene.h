#pragma once

#include "document/ProjectDocument.h"
#include "undo/UndoSelection.h"

#include <QEvent>
#include <QImage>
#include <QPointF>

#include <memory>

class EditWindow;

// What the canvas benchmarks paint: a fresh program state, a document, the
// canvas on it fitted to the workspace and a 1920 x 1080 screen at a pixel
// ratio to paint into. Add the shapes, then open the canvas.
class CanvasScene
{
    // The application and a fresh global state, before any member that uses them.
    struct FreshState {
        FreshState();
    };
    FreshState state;

public:
    explicit CanvasScene(qreal ratio = 1.0);
    ~CanvasScene();
    CanvasScene(const CanvasScene&) = delete;
    CanvasScene& operator=(const CanvasScene&) = delete;

    // Makes the document current and shows it on a new canvas.
    void open();
    // Paints the whole view into the screen image.
    void repaint();
    // Paints frames until the canvas shows its whole drawing; the frames painted.
    int repaintUntilComplete();
    // A mouse event on the canvas at a widget point.
    void send(QEvent::Type type, const QPointF& at, Qt::MouseButton button, Qt::MouseButtons buttons);

    ProjectDocument document;
    ShapeListSelection selection;
    std::unique_ptr<EditWindow> canvas;
    QImage image;
};
