#include "CanvasWindow.h"

#include "BenchApplication.h"
#include "ScatterDrawing.h"
#include "app/MainWindowTestAccess.h"

#include "AppStartupRecord.h"
#include "canvas/EditWindow.h"
#include "device/UserDevice.h"
#include "laser/transport/Connection.h"
#include "document/ProjectDocument.h"
#include "files/ImportCommands.h"
#include "files/ProjectFiles.h"
#include "shapes/GroupShape.h"
#include "shapes/path/PathShape.h"

#include <QApplication>
#include <QFile>
#include <QMouseEvent>
#include <QScreen>
#include <QTimer>
#include <QWindow>

#include <algorithm>

namespace {

constexpr QSize CanvasSize(1920, 1080);

double elapsedMs(const QElapsedTimer& clock)
{
    return double(clock.nsecsElapsed()) / 1e6;
}

// Serves events, sleeping while there are none, until the condition holds or the time is up.
template <typename Done> void serveUntil(Done done, int timeoutMs)
{
    QElapsedTimer clock;
    clock.start();
    QTimer wake; // the wait never outlasts the time-out by much
    wake.start(20);
    while (!done() && clock.elapsed() < timeoutMs)
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
}

} // namespace

CanvasWindow::CanvasWindow(qreal ratio) : job(false)
{
    chooseMachine();
    place(ratio);
    canvas().installEventFilter(this);
    job.mainWindow().installEventFilter(this);
}

CanvasWindow::~CanvasWindow()
{
    job.mainWindow().removeEventFilter(this);
    canvas().removeEventFilter(this);
}

void CanvasWindow::chooseMachine()
{
    // As the device list chooses it, without connecting: nothing is sent.
    auto* device = new UserDevice; // the preferences own their devices
    device->Name = QStringLiteral("GRBL");
    device->DisplayName = QStringLiteral("Bench GRBL");
    device->ConnectionKind = connectionKindNumber(ConnectionKind::Serial); // a USB controller, its port not chosen
    device->Width = scatter::bedWidth;
    device->Height = scatter::bedHeight;
    globalPreferences()->DeviceList.append(device);
    appStartupRecord().device = device;
    MainWindowTestAccess(job.mainWindow()).devices().selectDevice(device, QString(), false);
}

void CanvasWindow::place(qreal ratio)
{
    QScreen* screen = benchScreen(ratio);
    MainWindow& window = job.mainWindow();
    if (!screen)
        return;
    window.show();
    window.windowHandle()->setScreen(screen);
    window.move(screen->geometry().topLeft());
    // The window grows by what the canvas lacks of its size (the docks and bars keep theirs).
    QSize size(CanvasSize + QSize(400, 300));
    for (int round = 0; round < 4 && canvas().size() != CanvasSize; ++round) {
        window.resize(size);
        QCoreApplication::processEvents();
        size += CanvasSize - canvas().size();
    }
    isReady = canvas().size() == CanvasSize && canvas().devicePixelRatioF() == ratio;
    frames.clear();
}

EditWindow& CanvasWindow::canvas() const
{
    return *job.mainWindow().canvas();
}

bool CanvasWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == &canvas()) {
        if (event->type() == QEvent::Paint)
            canvasPainted = true;
        return false;
    }
    if (event->type() != QEvent::UpdateRequest)
        return false;
    // The window's own handling: it paints what is dirty and flushes it.
    canvasPainted = false;
    QElapsedTimer clock;
    clock.start();
    watched->event(event);
    const double ms = elapsedMs(clock);
    if (canvasPainted) {
        frames.append({ms, canvas().pictureComplete(), canvas().lastFrameShowedStalePlaces()});
    }
    return true;
}

double CanvasWindow::import(const QString& path)
{
    QElapsedTimer clock;
    clock.start();
    const QPointF centre = canvas().viewCentre();
    if (!importFile(job.mainWindow(), job.mainWindow().projectFiles(), path,
                    Point2(float(centre.x()), float(centre.y())), true, false))
        return -1.0;
    frames.clear();
    return elapsedMs(clock);
}

QList<CanvasWindow::Frame> CanvasWindow::framesUntilWhole(int timeoutMs)
{
    frames.clear();
    serveUntil([this] { return !frames.isEmpty() && frames.last().complete; }, timeoutMs);
    QList<Frame> taken;
    taken.swap(frames);
    return taken;
}

CanvasWindow::Frame CanvasWindow::nextFrame(int timeoutMs)
{
    frames.clear();
    serveUntil([this] { return !frames.isEmpty(); }, timeoutMs);
    Frame first = frames.isEmpty() ? Frame{-1.0, false, false} : frames.first();
    frames.clear();
    return first;
}

CanvasWindow::Frame CanvasWindow::repaint()
{
    canvas().update();
    return nextFrame(10000);
}

double CanvasWindow::send(QEvent::Type type, const QPointF& at, Qt::MouseButton button, Qt::MouseButtons buttons)
{
    QElapsedTimer clock;
    clock.start();
    QMouseEvent event(type, at, canvas().mapToGlobal(at), button, buttons, Qt::NoModifier);
    QApplication::sendEvent(&canvas(), &event);
    return elapsedMs(clock);
}

QPointF CanvasWindow::pointOnSelection() const
{
    const QList<Shape*> selected = canvas().selection();
    return selected.isEmpty() ? QPointF() : pointOn(selected.first());
}

QPointF CanvasWindow::pointOnFirstShape() const
{
    const ProjectDocument* document = canvas().document();
    return document && document->shapes.head ? pointOn(static_cast<Shape*>(document->shapes.head)) : QPointF();
}

QPointF CanvasWindow::pointOn(Shape* shape) const
{
    while (shape->GetType() == ShapeKind::Group && static_cast<GroupShape*>(shape)->children.head)
        shape = static_cast<Shape*>(static_cast<GroupShape*>(shape)->children.head);
    const PathShape* path = shape->GetPath();
    if (!path || path->verts.isEmpty()) {
        const Rect2& b = shape->Bounds();
        return canvas().mapToWidget(QPointF(b.x + b.w / 2, b.y + b.h / 2));
    }
    return canvas().mapToWidget(shape->GetWorldTransform().map(path->verts.at(0).pos()));
}

double medianMs(const QList<CanvasWindow::Frame>& frames)
{
    if (frames.isEmpty())
        return 0.0;
    QList<double> ms;
    for (const CanvasWindow::Frame& f : frames)
        ms.append(f.ms);
    std::sort(ms.begin(), ms.end());
    return ms[ms.size() / 2];
}

double longestMs(const QList<CanvasWindow::Frame>& frames)
{
    double longest = 0.0;
    for (const CanvasWindow::Frame& f : frames)
        longest = std::max(longest, f.ms);
    return longest;
}

double machineLoad()
{
    QFile load(QStringLiteral("/proc/loadavg"));
    return load.open(QIODevice::ReadOnly) ? load.readAll().split(' ').value(0).toDouble() : -1.0;
}
