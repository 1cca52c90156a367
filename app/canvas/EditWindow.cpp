#include "canvas/EditWindow.h"
#include "canvas/BarCodeTool.h"

#include "canvas/CanvasSettings.h"
#include "canvas/DeformTool.h"
#include "canvas/LineTool.h"
#include "canvas/MeasureTool.h"
#include "canvas/NodeEditTool.h"
#include "canvas/NodeHighlightTool.h"
#include "canvas/PanTool.h"
#include "canvas/PositionLaserTool.h"
#include "canvas/RoundCornersTool.h"
#include "canvas/ScissorsTool.h"
#include "canvas/SelectTool.h"
#include "canvas/SlotResizerTool.h"
#include "canvas/ShapeTool.h"
#include "canvas/StartPointsTool.h"
#include "canvas/TabsTool.h"
#include "canvas/TangentCircleTool.h"
#include "canvas/TextTool.h"
#include "canvas/TwoPointTool.h"
#include "canvas/UITool.h"
#include "canvas/WarpTool.h"
#include "context/ProjectSession.h"

#include "AppStartupRecord.h"
#include "base/LaserEvent.h"
#include "base/RenderPreferences.h"
#include "device/WorkspaceExtents.h"
#include "document/ProjectDocument.h"
#include "shapes/BitmapShape.h"
#include "shapes/path/PathShape.h"
#include "undo/UndoChangeSelection.h"
#include "undo/UndoDeleteShapes.h"
#include "undo/UndoHistory.h"
#include "undo/UndoMoveShapes.h"
#include "undo/UndoSelection.h"

#include <QKeyEvent>
#include <QSet>
#include <QPainter>
#include <QShortcut>

#include <algorithm>
#include <cmath>

namespace {

EditWindow*& canvasInstance()
{
    static EditWindow* canvas = nullptr;
    return canvas;
}

// The wheel turns the zoom by this factor per notch; the zoom commands use the same.
constexpr double ZoomStep = 1.25;
constexpr int FlashIntervalMs = 150;
constexpr int TangentCircleMarkerType = 11;
// Pixels per millimetre of a screen at 96 dots per inch.
constexpr double NominalZoom = 96.0 / 25.4;

std::unique_ptr<UITool> makeTool(EditWindow& canvas, int id)
{
    switch (id) {
    case Tool_Select:
        return std::make_unique<SelectTool>(canvas);
    case Tool_Pan:
        return std::make_unique<PanTool>(canvas);
    case Tool_DrawLines:
        return std::make_unique<LineTool>(canvas);
    case Tool_EditNodes:
        return std::make_unique<NodeEditTool>(canvas);
    case Tool_Scissors:
        return std::make_unique<ScissorsTool>(canvas);
    case Tool_StartPoints:
        return std::make_unique<StartPointsTool>(canvas);
    case Tool_TwoPointRotateScale:
        return std::make_unique<TwoPointTool>(canvas);
    case Tool_Warp:
        return std::make_unique<WarpTool>(canvas);
    case Tool_Deform:
        return std::make_unique<DeformTool>(canvas);
    case Tool_RoundCorners:
        return std::make_unique<RoundCornersTool>(canvas);
    case Tool_Tabs:
        return std::make_unique<TabsTool>(canvas);
    case Tool_TangentCircle:
        return std::make_unique<TangentCircleTool>(canvas);
    case Tool_PositionLaser:
        return std::make_unique<PositionLaserTool>(canvas);
    case Tool_Text:
        return std::make_unique<TextTool>(canvas);
    case Tool_Measure:
        return std::make_unique<MeasureTool>(canvas);
    case Tool_NodeHighlight:
        return std::make_unique<NodeHighlightTool>(canvas);
    case Tool_SlotResizer:
        return std::make_unique<SlotResizerTool>(canvas);
    case Tool_BarCode:
        return std::make_unique<BarCodeTool>(canvas);
    default:
        if (ShapeTool::handles(id))
            return std::make_unique<ShapeTool>(canvas, id);
        return nullptr;
    }
}

} // namespace

EditWindow* editWindow()
{
    return canvasInstance();
}

EditWindow::EditWindow(QWidget* parent)
    : QWidget(parent), ownSession(std::make_unique<ProjectSession>()), session(ownSession.get())
{
    QPalette pal = palette();
    for (auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        pal.setColor(group, QPalette::Base, Qt::white);
        pal.setColor(group, QPalette::Window, Qt::white);
    }
    setPalette(pal);
    QFont f = font();
    f.setPointSize(10);
    setFont(f);
    setMouseTracking(true);
    setFocusPolicy(Qt::ClickFocus);
    setContextMenuPolicy(Qt::CustomContextMenu);
    // Every frame covers the whole canvas with its backdrop and picture: a
    // fill of the background first cost each frame 1.3 ms at pixel ratio 2
    // of its budget, before the canvas painted anything.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_InputMethodEnabled);
    canvasInstance() = this;
    followSession();

    // Select the next or previous shape; Tab never moves the focus away.
    auto* next = new QShortcut(QKeySequence(Qt::Key_Tab), this, [this] { selectNeighbour(1); });
    next->setContext(Qt::WidgetShortcut);
    auto* previous = new QShortcut(QKeySequence(Qt::SHIFT | Qt::Key_Backtab), this, [this] { selectNeighbour(-1); });
    previous->setContext(Qt::WidgetShortcut);

    flashTimer.setInterval(FlashIntervalMs);
    connect(&flashTimer, &QTimer::timeout, this, &EditWindow::advanceFlash);
    pictureTimer.setSingleShot(true);
    pictureTimer.setInterval(0);
    connect(&pictureTimer, &QTimer::timeout, this, &EditWindow::continuePicture);

    view.setWidgetSize(size());
    zoomToWorkspace();
    setToolMode(Tool_Select);
}

EditWindow::~EditWindow()
{
    tool.reset(); // a tool may take back its pending change through the canvas
    if (canvasInstance() == this)
        canvasInstance() = nullptr;
}

QStringList EditWindow::emptyHooks() const
{
    return hookGaps("EditWindow", {{"deleteCommand", bool(deleteCommand)},
                                   {"cornerRadius", bool(cornerRadius)},
                                   {"showCornerRadiusControls", bool(showCornerRadiusControls)},
                                   {"moveLaserHead", bool(moveLaserHead)},
                                   {"targetOverlay", bool(targetOverlay)}});
}

// ---- view -----------------------------------------------------------------

ViewTransform& EditWindow::mapping() const
{
    // Read at every use: the machine's origin corner changes with the device.
    view.setMirror(deviceMirrorX(), deviceMirrorY());
    return view;
}

float EditWindow::clickTolerance() const
{
    return float(CanvasSettings::current().clickTolerance / zoom());
}

void EditWindow::zoomToRect(const QPointF& corner, const QSizeF& size)
{
    fitsWorkspace = false;
    view.zoomToRect(corner, size);
    viewChanged();
}

void EditWindow::zoomBy(double factor)
{
    fitsWorkspace = false;
    mapping().zoomAbout(QPointF(width() / 2.0, height() / 2.0), factor);
    viewChanged();
}

void EditWindow::zoomAbout(const QPointF& documentPoint, double factor)
{
    fitsWorkspace = false;
    view.setCentre(documentPoint);
    view.setZoom(view.zoom() * factor);
    viewChanged();
}

void EditWindow::zoomToWorkspace()
{
    const Point2 area = existingAppStartupRecord() ? project().workspace().workAreaSize : Point2();
    if (area.x <= 0.0f || area.y <= 0.0f) {
        // No machine chosen yet: millimetres at their nominal size about the origin.
        view.setCentre(QPointF(0, 0));
        view.setZoom(NominalZoom);
        fitsWorkspace = true;
        viewChanged();
        return;
    }
    zoomToRect(QPointF(0, 0), QSizeF(area.x, area.y));
    fitsWorkspace = true;
}

void EditWindow::panBy(const QPointF& widgetDelta)
{
    fitsWorkspace = false;
    mapping().panBy(widgetDelta);
    viewChanged();
}

void EditWindow::viewChanged()
{
    if (tool)
        tool->viewChanged();
    update();
}

// ---- tools ----------------------------------------------------------------

bool EditWindow::hasTool(int toolId)
{
    switch (toolId) {
    case Tool_Select:
    case Tool_DrawLines:
    case Tool_PositionLaser:
    case Tool_RoundCorners:
    case Tool_Text:
    case Tool_Pan:
    case Tool_EditNodes:
    case Tool_StartPoints:
    case Tool_TwoPointRotateScale:
    case Tool_Warp:
    case Tool_Deform:
    case Tool_Scissors:
    case Tool_TangentCircle:
    case Tool_Tabs:
    case Tool_Measure:
    case Tool_NodeHighlight:
    case Tool_SlotResizer:
    case Tool_BarCode:
        return true;
    default:
        return ShapeTool::handles(toolId);
    }
}

bool EditWindow::setToolMode(int toolId)
{
    if (!hasTool(toolId))
        return false;
    if (tool)
        tool->cancel();
    tool.reset();
    // The tangent-circle marker belongs to that tool alone.
    if (existingUndoHistory()) {
        while (existingUndoHistory()->removeTopOfType(TangentCircleMarkerType)) {
        }
    }
    tool = makeTool(*this, toolId);
    currentToolId = toolId;
    updateCursor(pointer);
    update();
    emit toolChanged(toolId);
    return true;
}

void EditWindow::cancelTool()
{
    if (tool)
        tool->cancel();
    update();
}

void EditWindow::projectChanged()
{
    if (tool)
        tool->projectChanged();
    update();
}

void EditWindow::setProjectSession(ProjectSession& project)
{
    session->disconnect(this);
    session = &project;
    followSession();
}

void EditWindow::followSession()
{
    ProjectSession* p = session;
    connect(p, &ProjectSession::viewChanged, this, [this] {
        const Point2 area = project().workspace().workAreaSize;
        zoomAbout(QPointF(area.x / 2.0, area.y / 2.0), 1.0);
    });
    connect(p, &ProjectSession::canvasKeyStateChanged, this, [this] {
        if (tool)
            tool->repeatLastMove();
        update();
    });
    for (auto change : {&ProjectSession::transformsChanged, &ProjectSession::selectionChanged,
                        &ProjectSession::shapePropertiesChanged})
        connect(p, change, this, &EditWindow::projectChanged);
    connect(p, &ProjectSession::undoPerformed, this, &EditWindow::cancelTool);
    connect(p, &ProjectSession::canvasFocusRequested, this, [this] { setFocus(); });
    connect(p, &ProjectSession::workspaceSizeChanged, this, &EditWindow::zoomToWorkspace);
    connect(p, &ProjectSession::projectReplaced, this, [this] { update(); });
}

bool EditWindow::undo()
{
    if (tool && tool->handleUndo())
        return true;
    if ((tool && (tool->isBusy() || !tool->allowsUndo())) || !project().undo().canUndo())
        return false;
    project().undo().undo();
    cancelTool();
    return true;
}

bool EditWindow::redo()
{
    if (tool && tool->handleRedo())
        return true;
    if ((tool && (tool->isBusy() || !tool->allowsRedo())) || !project().undo().canRedo())
        return false;
    project().undo().redo();
    cancelTool();
    return true;
}

// ---- document and selection -----------------------------------------------

ProjectDocument* EditWindow::document() const
{
    return shownDocument ? shownDocument : project().document();
}

QList<Shape*> EditWindow::selection() const
{
    return selectedShapesForUndo();
}

void EditWindow::changeSelection(const QList<Shape*>& shapes)
{
    const QList<Shape*> old = selection();
    if (QSet<Shape*>(old.begin(), old.end()) == QSet<Shape*>(shapes.begin(), shapes.end()))
        return;
    project().undo().push(new UndoChangeSelection(shapes));
    projectChanged();
}

bool EditWindow::deleteSelection(bool isCut)
{
    if (tool && tool->deleteHook(isCut))
        return true;
    ProjectDocument* doc = document();
    const QList<Shape*> shapes = selection();
    if (!doc || shapes.isEmpty() || (tool && tool->isBusy()))
        return false;
    project().undo().push(new UndoDeleteShapes(doc, shapes, isCut));
    drawing.clear();
    projectChanged();
    return true;
}

Point2 EditWindow::snapPoint(const Point2& point, Qt::KeyboardModifiers modifiers, const QList<Shape*>& exclude)
{
    if (modifiers & Qt::ControlModifier)
        return point;
    return snapper.snap(point, document(), view.zoom(), exclude);
}

void EditWindow::prepareDrag(const QList<Shape*>& dragged)
{
    snapper.prepare(document(), dragged);
    if (const ProjectDocument* doc = document())
        picture.prepareMoving(selectedTops(), *doc);
}

void EditWindow::selectNeighbour(int step)
{
    ProjectDocument* doc = document();
    if (!doc || !doc->shapes.head || (tool && tool->isBusy()))
        return;
    QList<Shape*> order;
    for (MinNode* n = doc->shapes.head; n; n = n->next)
        order.append(static_cast<Shape*>(n));
    // The selected top-level shape furthest in the direction of the step.
    const QList<Shape*> current = selection();
    const QSet<Shape*> selected(current.begin(), current.end());
    qsizetype at = step > 0 ? -1 : order.size();
    for (qsizetype i = 0; i < order.size(); ++i)
        if (selected.contains(order.at(i)) && (step > 0 || at == order.size()))
            at = i;
    at = (at + step + order.size()) % order.size();
    changeSelection({order.at(at)});
}

bool EditWindow::nudgeSelection(const QKeyEvent* event)
{
    QPointF onScreen; // widget pixels, y down
    switch (event->key()) {
    case Qt::Key_Left: onScreen = {-1, 0}; break;
    case Qt::Key_Right: onScreen = {1, 0}; break;
    case Qt::Key_Up: onScreen = {0, -1}; break;
    case Qt::Key_Down: onScreen = {0, 1}; break;
    default: return false;
    }
    // The arrows move the selection on the screen, whichever corner the origin is.
    const ViewTransform& shown = mapping();
    const QPointF along = (shown.toDocument(onScreen) - shown.toDocument({0, 0})) * shown.zoom();
    const Point2 direction(float(std::round(along.x())), float(std::round(along.y())));
    // Alt+arrow is the align commands' shortcut.
    if (event->modifiers() & Qt::AltModifier)
        return false;
    const QList<Shape*> shapes = selection();
    if (shapes.isEmpty() || (tool && tool->isBusy()))
        return false;
    const CanvasSettings settings = CanvasSettings::current();
    float step = settings.normalMove;
    if (event->modifiers() & Qt::ShiftModifier)
        step = settings.shiftMove;
    else if (event->modifiers() & Qt::ControlModifier)
        step = settings.controlMove;
    project().undo().push(new UndoMoveShapes(shapes, direction * step));
    update();
    return true;
}

// ---- state from outside ---------------------------------------------------

void EditWindow::setFlashLayer(const CutSetting* layer, int count)
{
    flashLayer = layer;
    flashCount = layer ? count : 0;
    if (flashCount > 0)
        flashTimer.start();
    else
        flashTimer.stop();
    update();
}

void EditWindow::advanceFlash()
{
    if (mainWindowBusy)
        return;
    if (--flashCount <= 0) {
        flashLayer = nullptr;
        flashCount = 0;
        flashTimer.stop();
    }
    update();
}

void EditWindow::setShowLaserPosition(bool show)
{
    showLaser = show;
    update();
}

void EditWindow::setLaserMarker(float x, float y)
{
    laserMarker = {x, y};
    if (showLaser)
        update();
}

void EditWindow::setBackgroundOverlay(BitmapShape* bitmap)
{
    overlay.reset(bitmap);
    emit backgroundOverlayChanged(overlay != nullptr);
    update();
}

void EditWindow::clearBackgroundOverlay()
{
    overlay.reset();
    emit backgroundOverlayChanged(false);
    update();
}

void EditWindow::setOverlayOpacity(float opacity)
{
    overlayAlpha = std::clamp(opacity, 0.0f, 1.0f);
    update();
}

void EditWindow::setDebugDrawing(const DebugDrawing& value)
{
    debug = value;
    update();
}

// ---- events ---------------------------------------------------------------

CanvasMouse EditWindow::mouseOf(const QMouseEvent* event) const
{
    CanvasMouse m;
    m.widget = event->position();
    m.document = mapping().toDocument(m.widget);
    m.button = event->button();
    m.buttons = event->buttons();
    m.modifiers = event->modifiers();
    return m;
}

bool EditWindow::startsPan(const QMouseEvent* event) const
{
    return event->button() == Qt::MiddleButton || (event->button() == Qt::LeftButton && spaceHeld);
}

void EditWindow::mousePressEvent(QMouseEvent* event)
{
    if (startsPan(event)) {
        panning = true;
        panFrom = event->position();
        setCursor(Qt::ClosedHandCursor);
        return;
    }
    if (tool)
        tool->mousePress(mouseOf(event));
    update();
}

void EditWindow::mouseMoveEvent(QMouseEvent* event)
{
    pointer = event->position();
    if (panning) {
        panBy(event->position() - panFrom);
        panFrom = event->position();
        return;
    }
    if (tool)
        tool->mouseMove(mouseOf(event));
    updateCursor(pointer);
    update();
}

void EditWindow::mouseReleaseEvent(QMouseEvent* event)
{
    if (panning) {
        if (!(event->buttons() & (Qt::MiddleButton | Qt::LeftButton))) {
            panning = false;
            updateCursor(event->position());
        }
        return;
    }
    if (tool)
        tool->mouseRelease(mouseOf(event));
    update();
}

void EditWindow::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (tool && !panning)
        tool->mouseDoubleClick(mouseOf(event));
    update();
}

void EditWindow::wheelEvent(QWheelEvent* event)
{
    const int steps = event->angleDelta().y();
    if (steps == 0)
        return;
    double factor = std::pow(ZoomStep, steps / 120.0);
    if (CanvasSettings::current().invertMouseZoom)
        factor = 1.0 / factor;
    fitsWorkspace = false;
    mapping().zoomAbout(event->position(), factor);
    viewChanged();
    event->accept();
}

void EditWindow::keyPressEvent(QKeyEvent* event)
{
    postLaserEvent(LE_CanvasKeyState);
    if (toolDialogOpen && currentToolId == Tool_Pan) {
        // A tool window edits over the canvas: typed keys are its own, and
        // only the zoom keys act here (Delete would remove the edited shape).
        if (!zoomKey(event))
            event->ignore();
        return;
    }
    if (tool && tool->takesKey(event) && tool->keyPress(event))
        return; // typed into a text, blanks included
    if (event->key() == Qt::Key_Space && !event->isAutoRepeat()) {
        spaceHeld = true;
        setCursor(Qt::OpenHandCursor);
        return;
    }
    if (tool && tool->keyPress(event))
        return;
    if (event->key() == Qt::Key_Escape && currentToolId != Tool_Select) {
        setToolMode(Tool_Select);
        return;
    }
    if (event->key() == Qt::Key_Delete || event->key() == Qt::Key_Backspace) {
        if (deleteCommand)
            deleteCommand(false);
        else
            deleteSelection(false);
        return;
    }
    if (nudgeSelection(event))
        return;
    QWidget::keyPressEvent(event);
}

bool EditWindow::zoomKey(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Plus:
    case Qt::Key_Equal:
        zoomBy(ZoomStep);
        return true;
    case Qt::Key_Minus:
        zoomBy(1.0 / ZoomStep);
        return true;
    default:
        return false;
    }
}

void EditWindow::keyReleaseEvent(QKeyEvent* event)
{
    postLaserEvent(LE_CanvasKeyState);
    if (event->key() == Qt::Key_Space && !event->isAutoRepeat()) {
        spaceHeld = false;
        updateCursor(pointer);
        return;
    }
    if (tool && tool->keyRelease(event))
        return;
    QWidget::keyReleaseEvent(event);
}

bool EditWindow::event(QEvent* event)
{
    // A key the tool takes is not a shortcut meanwhile: it arrives as a key press.
    if (event->type() == QEvent::ShortcutOverride && tool && tool->takesKey(static_cast<QKeyEvent*>(event))) {
        event->accept();
        return true;
    }
    if (!event->isInputEvent())
        return QWidget::event(event);
    frameInput.began(frameNow());
    const bool handled = QWidget::event(event);
    frameInput.ended(frameNow());
    return handled;
}

qint64 EditWindow::frameNow() const
{
    return frameClock ? frameClock() : FrameBudget::steadyClock()();
}

void EditWindow::leaveEvent(QEvent* event)
{
    pointer = {-1, -1};
    update();
    QWidget::leaveEvent(event);
}

void EditWindow::resizeEvent(QResizeEvent* event)
{
    view.setWidgetSize(size());
    // Built before the window's layout gave it its size, the canvas fitted
    // the work area to a few pixels: it fits it again while the user has
    // not moved the view.
    if (fitsWorkspace)
        zoomToWorkspace();
    else
        viewChanged();
    QWidget::resizeEvent(event);
}

void EditWindow::updateCursor(const QPointF& widgetPoint)
{
    if (spaceHeld || panning)
        return;
    setCursor(tool ? tool->cursorAt(widgetPoint) : QCursor(Qt::ArrowCursor));
}
