#include "CanvasScene.h"

#include "AppStartupRecord.h"
#include "BenchApplication.h"
#include "canvas/EditWindow.h"
#include "undo/UndoHistory.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>

namespace {

constexpr QSize Screen(1920, 1080);

} // namespace

CanvasScene::FreshState::FreshState()
{
    ensureApplication();
    resetAppStartupRecord();
}

CanvasScene::CanvasScene(qreal ratio) : image(Screen * ratio, QImage::Format_ARGB32_Premultiplied)
{
    image.setDevicePixelRatio(ratio);
    // A window's screen buffer has been painted before: its first frame here
    // should not pay for the first touch of the image's memory.
    image.fill(Qt::white);
}

CanvasScene::~CanvasScene()
{
    canvas.reset();
    undoHistory().clear();
    setUndoSelection(nullptr);
    setCurrentDocument(nullptr);
}

void CanvasScene::open()
{
    setCurrentDocument(&document);
    setUndoSelection(&selection);
    canvas = std::make_unique<EditWindow>();
    canvas->resize(Screen);
    canvas->zoomToWorkspace();
}

void CanvasScene::repaint()
{
    QPainter painter(&image);
    canvas->render(painter);
}

int CanvasScene::repaintUntilComplete()
{
    int frames = 0;
    do {
        repaint();
        ++frames;
    } while (!canvas->pictureComplete());
    return frames;
}

void CanvasScene::send(QEvent::Type type, const QPointF& at, Qt::MouseButton button, Qt::MouseButtons buttons)
{
    QMouseEvent event(type, at, canvas->mapToGlobal(at), button, buttons, Qt::NoModifier);
    QApplication::sendEvent(canvas.get(), &event);
}
