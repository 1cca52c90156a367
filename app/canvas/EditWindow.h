#pragma once

#include "canvas/CanvasMouse.h"
#include "canvas/CanvasSettings.h"
#include "canvas/CanvasSnapper.h"
#include "canvas/DrawingPicture.h"
#include "canvas/FrameBudget.h"
#include "canvas/FrameInput.h"
#include "canvas/ShapeDrawing.h"
#include "canvas/ToolId.h"
#include "canvas/ViewTransform.h"
#include "canvas/WindowUpdate.h"
#include "geometry/Point2.h"
#include "geometry/Rect2.h"
#include "base/SeamRegistry.h"

#include <QPixmap>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <memory>

class BitmapShape;
class CutSetting;
class ProjectDocument;
class ProjectSession;
class Shape;
class TextShape;
class UITool;

// The drawing view: shows the workspace, grid and shapes of the current
// document in millimetres, the bed seen from above for every origin corner
// (ViewTransform), zooms and pans, and hands mouse and
// keys to the current tool. Main-window commands reach it through the
// calls below; it learns of document changes through projectChanged.
class EditWindow : public QWidget, public HookRecord
{
    Q_OBJECT
public:
    // Switches of the debug drawing (master switch first).
    struct DebugDrawing {
        bool enabled = false;
        bool bezierPoints = false;
        bool boundingBoxes = false;
        bool closingPrimitives = false;
    };
    // Drawn over the workspace before the shapes, in widget pixels.
    using OverlayPainter = std::function<void(QPainter&, const QTransform& view)>;
    // The job's bounds to outline; false when there is no job to show.
    using JobBounds = std::function<bool(Rect2&)>;

    explicit EditWindow(QWidget* parent = nullptr);
    ~EditWindow() override;
    // The project the canvas and its tools edit: the window's session once
    // it installs one, else the canvas's own view of the program's project.
    ProjectSession& project() const { return *session; }
    void setProjectSession(ProjectSession& project);
    // The hooks the window installs (deletion, the tools' requests, the
    // print-and-cut targets), for its start-up check.
    QStringList emptyHooks() const override;

    // View. One zoom command or zoom key scales by ZoomStep.
    static constexpr double ZoomStep = 1.25;
    void zoomToRect(const QPointF& corner, const QSizeF& size);
    void zoomBy(double factor);
    void zoomAbout(const QPointF& documentPoint, double factor);
    // Fits the work area to the view; until the user pans or zooms, the view
    // keeps it fitted as the canvas is laid out or resized.
    void zoomToWorkspace();
    bool viewFitsWorkspace() const { return fitsWorkspace; }
    QPointF mapToDocument(const QPointF& widgetPoint) const { return mapping().toDocument(widgetPoint); }
    QPointF mapToWidget(const QPointF& documentPoint) const { return mapping().toWidget(documentPoint); }
    QPointF mapToWidget(const Point2& documentPoint) const
    {
        return mapToWidget(QPointF(documentPoint.x, documentPoint.y));
    }
    QPointF viewCentre() const { return view.centre(); }
    double zoom() const { return view.zoom(); }
    // How far from a shape (millimetres at this zoom) a click still picks it:
    // the click tolerance preference, in screen pixels.
    float clickTolerance() const;
    QTransform viewTransform() const { return mapping().transform(); }
    const ViewTransform& viewMapping() const { return mapping(); }
    void panBy(const QPointF& widgetDelta);

    // Tools.
    // Replaces the current tool; false (tool unchanged) for an id without a tool.
    bool setToolMode(int toolId);
    ToolId toolMode() const { return ToolId(currentToolId); }
    UITool* currentTool() const { return tool.get(); }
    static bool hasTool(int toolId);
    void cancelTool();
    void projectChanged();
    // Undo and redo as the main window runs them: the tool first, then its permission.
    bool undo();
    bool redo();

    // The document shown (the current one unless set) and its selection.
    ProjectDocument* document() const;
    void setDocument(ProjectDocument* document) { shownDocument = document; }
    QList<Shape*> selection() const;
    // Replaces the selection as one undoable step; nothing when unchanged.
    void changeSelection(const QList<Shape*>& shapes);
    // Tab and Shift+Tab: selects the shape after the last selected one in the
    // document's order (step 1) or before the first (step -1), wrapping
    // around; without a selection the first or the last shape.
    void selectNeighbour(int step);
    // Deletes the selection (after offering it to the tool); false when nothing went.
    bool deleteSelection(bool isCut);
    // What the Delete key runs; the canvas's own deletion while unset.
    std::function<void(bool isCut)> deleteCommand;
    // The pointer position snapped as the preferences say; Ctrl held suppresses it.
    Point2 snapPoint(const Point2& point, Qt::KeyboardModifiers modifiers, const QList<Shape*>& exclude = {});
    // Readies a drag of the selection that may start (the list as the tool
    // will hand it to snapPoint): its snaps and its first frame's set-up.
    void prepareDrag(const QList<Shape*>& dragged);

    // State set from outside.
    // The layer list flashes the selected layer: `count` ticks of the canvas
    // timer, its outlines black and white in turn, its bitmaps every other tick.
    void setFlashLayer(const CutSetting* layer, int count = 10);
    // One tick of the flash timer.
    void advanceFlash();
    void setShowLaserPosition(bool show);
    bool showsLaserPosition() const { return showLaser; }
    void setLaserMarker(float x, float y);
    // Takes ownership of the overlay.
    void setBackgroundOverlay(BitmapShape* overlay);
    void clearBackgroundOverlay();
    BitmapShape* backgroundOverlay() const { return overlay.get(); }
    void setOverlayOpacity(float opacity);
    float overlayOpacity() const { return overlayAlpha; }
    void setDebugDrawing(const DebugDrawing& debug);
    DebugDrawing debugDrawing() const { return debug; }
    void setTargetOverlay(OverlayPainter painter) { targetOverlay = std::move(painter); }
    void setJobBounds(JobBounds bounds) { jobBounds = std::move(bounds); }
    void setBusy(bool busy) { mainWindowBusy = busy; }
    bool toolDialogOpen = false;
    bool modelessToolOpen = false;

    // What the tools ask of the main window; a tool does without an unset one.
    // The corner radius box's value in millimetres, and showing the box.
    std::function<float()> cornerRadius;
    std::function<void(bool shown)> showCornerRadiusControls;
    // Sends the laser head to a workspace point (clamped in place); false
    // when it did not move, with the reason in the status line.
    std::function<bool(Point2& point)> moveLaserHead;
    // A tool's message for the status line.
    void showStatus(const QString& text) { emit statusMessage(text); }

    // Forgets cached outlines (shapes deleted, a project closed).
    void forgetShapes()
    {
        drawing.clear();
        picture.clear();
    }
    // Paints the whole view into a painter of this widget's size.
    void render(QPainter& painter);
    // The clock frames measure their budget on (tests give one of their own).
    void setFrameClock(FrameBudget::Clock clock) { frameClock = std::move(clock); }
    // Nanoseconds a frame may spend on building its picture at the pixel ratio.
    static qint64 frameBudgetNs(qreal devicePixelRatio);
    // Whether the last frame showed the whole drawing as it is; while not, the
    // canvas paints again by itself.
    bool pictureComplete() const { return pictureShownComplete; }
    // Whether the last frame showed a dragged shape at an earlier place.
    bool lastFrameShowedStalePlaces() const { return pictureShownStale; }
    // The region of the picture (device pixels) painted again since it was
    // begun or last asked: what the edits it met made it repaint.
    QRegion takeRepairedRegion() { return picture.takeRepaired(); }

signals:
    // After every tool change, so the main window sizes the tool's bar.
    void toolChanged(int toolId);
    // The saved-overlay action follows this.
    void backgroundOverlayChanged(bool present);
    // A double-click on a text in the selection tool: its owner opens the
    // editing of the text.
    void textEditRequested(TextShape* text);
    void statusMessage(const QString& text);
    // The text tool started (true) or ended (false) placing or editing a text.
    void textEditingChanged(bool on);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void leaveEvent(QEvent* event) override;
    bool event(QEvent* event) override;
    bool focusNextPrevChild(bool) override { return false; }

private:
    // The view, its mirrored axes those of the current machine's origin
    // corner, so that the bed is seen from above whichever corner it is.
    ViewTransform& mapping() const;
    CanvasMouse mouseOf(const QMouseEvent* event) const;
    // "+" and "=" zoom in, "-" out; false for other keys.
    bool zoomKey(QKeyEvent* event);
    bool startsPan(const QMouseEvent* event) const;
    bool nudgeSelection(const QKeyEvent* event);
    // The frame clock's reading.
    qint64 frameNow() const;
    void viewChanged();
    void paintWorkspace(QPainter& painter, const CanvasSettings& settings);
    void paintGrid(QPainter& painter, const CanvasSettings& settings);
    void paintOverlay(QPainter& painter);
    void paintMarkers(QPainter& painter, const CanvasSettings& settings);
    void paintDebug(QPainter& painter);
    // Everything under the shapes: background, work area, grid, camera
    // overlay and targets.
    void paintBackdrop(QPainter& painter, const CanvasSettings& settings);
    ShapeDrawing::Style shapeStyle(const CanvasSettings& settings) const;
    // Lets the cached outlines go when removed shapes could outnumber the live ones.
    void trimOutlineCache(ProjectDocument& doc);
    // The backdrop and the shapes, from the picture kept between frames; while
    // the user drags the selection, its top-level shapes are drawn over the
    // picture of the others (so they lie over them until the drop).
    void paintDrawing(QPainter& painter, const CanvasSettings& settings, ProjectDocument& doc,
                      const FrameBudget& budget);
    // What the picture is given for a frame at the pixel ratio.
    DrawingPicture::Frame pictureFrame(const CanvasSettings& settings, ProjectDocument& doc, qreal ratio,
                                       const FrameBudget& budget);
    // While the picture is incomplete: the next frame, or first, between
    // frames, the next part of a repair (DrawingPicture::repairUnseen).
    void continuePicture();
    // The top-level shapes the selection lies in, each once, in the selection's order.
    const QList<Shape*>& selectedTops();
    // What the backdrop shows beyond the settings and the view: the work area,
    // the camera overlay and the targets (as their painter draws them now).
    quint64 backdropLook();
    void updateCursor(const QPointF& widgetPoint);

    std::unique_ptr<ProjectSession> ownSession;
    ProjectSession* session = nullptr;
    // The session's changes and requests that the view follows.
    void followSession();
    mutable ViewTransform view; // reached through mapping()
    ShapeDrawing drawing;
    int outlineCacheLimit = 0; // the cache size that makes the next paint count the shapes
    CanvasSnapper snapper;
    std::unique_ptr<UITool> tool;
    int currentToolId = 0;
    ProjectDocument* shownDocument = nullptr;

    // Panning with the middle button or Space + left button.
    bool panning = false;
    bool spaceHeld = false;
    bool fitsWorkspace = true;
    QPointF panFrom;
    QPointF pointer{-1, -1};

    const CutSetting* flashLayer = nullptr;
    int flashCount = 0;
    QTimer flashTimer;
    bool showLaser = false;
    Point2 laserMarker;
    std::unique_ptr<BitmapShape> overlay;
    float overlayAlpha = 1.0f;
    DebugDrawing debug;
    OverlayPainter targetOverlay;
    JobBounds jobBounds; // hook-default: none, no job outline drawn (nothing in the program installs one yet)
    bool mainWindowBusy = false;

    DrawingPicture picture;
    FrameBudget::Clock frameClock; // hook-default: the steady clock
    FrameInput frameInput; // the input the next frame answers, on the frame clock
    WindowUpdate windowUpdate{*this, [this] { return frameNow(); }}; // the update a frame is painted in
    QList<Shape*> topsOf; // the selection list `tops` was made of
    QList<Shape*> tops;
    QTimer pictureTimer; // the next frame while the picture is incomplete
    bool pictureShownComplete = false;
    bool pictureShownStale = false;
};

// The canvas while one exists, else null. GUI thread only.
EditWindow* editWindow();
