// The canvas's drawing: the backdrop, the workspace and its grid, the
// shapes and their picture, the overlay, the markers and the debug drawing.
#include "canvas/EditWindow.h"

#include "canvas/CanvasSettings.h"
#include "canvas/UITool.h"
#include "context/ProjectSession.h"

#include "AppStartupRecord.h"
#include "base/RenderPreferences.h"
#include "device/WorkspaceExtents.h"
#include "document/ProjectDocument.h"
#include "shapes/BitmapShape.h"
#include "shapes/GroupShape.h"
#include "shapes/path/PathShape.h"

#include <QPainter>
#include <QPicture>
#include <QSet>

#include <algorithm>
#include <bit>
#include <cmath>

namespace {
// The grid is thinned out until its lines are at least this far apart.
constexpr double MinGridPixels = 8.0;
constexpr int OutlineCacheSlack = 1024;
} // namespace

void EditWindow::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    render(painter);
}

void EditWindow::render(QPainter& painter)
{
    // The frame's flush waits for its input and for the other widgets its
    // window update painted before the canvas; both count from the budget.
    const qint64 budgetNs = frameBudgetNs(painter.device()->devicePixelRatioF());
    const qint64 now = frameNow();
    const qint64 spentNs = std::max(frameInput.takeSpentNs(now, budgetNs), windowUpdate.spentNs(now));
    const FrameBudget budget(budgetNs, frameClock,
                             std::min(spentNs, qint64(FrameInput::MaxShare * double(budgetNs))));
    const CanvasSettings settings = CanvasSettings::current();
    ProjectDocument* doc = document();
    if (doc) {
        trimOutlineCache(*doc);
        paintDrawing(painter, settings, *doc, budget);
    } else {
        paintBackdrop(painter, settings);
        pictureShownComplete = true;
    }
    painter.resetTransform();
    paintMarkers(painter, settings);
    if (debug.enabled)
        paintDebug(painter);
    if (tool)
        tool->paint(painter);
}

void EditWindow::trimOutlineCache(ProjectDocument& doc)
{
    // Outlines of removed shapes are let go once they could outnumber the live
    // ones. Counting the shapes walks the whole drawing, so it is done only
    // when the cache has grown past the limit of the last count.
    if (drawing.cachedOutlines() <= outlineCacheLimit)
        return;
    outlineCacheLimit = 2 * doc.ShapeCount() + OutlineCacheSlack;
    if (drawing.cachedOutlines() > outlineCacheLimit)
        drawing.clear();
}

void EditWindow::paintBackdrop(QPainter& painter, const CanvasSettings& settings)
{
    painter.fillRect(rect(), settings.darkBackground ? QColor(48, 48, 48) : QColor(Qt::white));
    paintWorkspace(painter, settings);
    paintGrid(painter, settings);
    paintOverlay(painter);
    if (targetOverlay)
        targetOverlay(painter, mapping().transform());
}

ShapeDrawing::Style EditWindow::shapeStyle(const CanvasSettings& settings) const
{
    ShapeDrawing::Style style;
    style.filled = settings.filledView;
    style.antialias = settings.antialiasing;
    style.flashLayer = flashLayer;
    // A flashed layer alternates black and white (its bitmaps shown and
    // hidden); with reduced motion it stays black, its bitmaps shown.
    const bool alternate = !settings.reduceMotion && flashCount % 2 == 1;
    style.flashWhite = alternate;
    style.flashBitmapsShown = settings.reduceMotion || alternate;
    return style;
}

namespace {

quint64 floatBits(float value)
{
    return std::bit_cast<quint32>(value);
}

} // namespace

qint64 EditWindow::frameBudgetNs(qreal devicePixelRatio)
{
    // What a frame may spend on the input it answers (FrameInput) and its
    // picture: the rest of its goal (16 ms at ratio 1, 25 ms at 2) goes to
    // showing it, the tool, the flush and, in the frame after an import, the
    // other widgets that paint in the same window update (measured at 2.5 ms
    // for the picture at ratio 2 and 4 ms for the others).
    return devicePixelRatio > 1.5 ? 12'000'000 : 9'000'000;
}

const QList<Shape*>& EditWindow::selectedTops()
{
    // Made again only for another selection list: a drag's frames share one.
    const QList<Shape*> selected = selection();
    if (selected.constData() == topsOf.constData() && selected.size() == topsOf.size())
        return tops;
    topsOf = selected;
    // Top-level shapes all (a selection of tens of thousands): the list as it
    // is, without a set of them (one listed twice is only drawn twice).
    if (std::none_of(selected.cbegin(), selected.cend(), [](const Shape* s) { return s->parent; })) {
        tops = selected;
        return tops;
    }
    tops.clear();
    tops.reserve(selected.size());
    QSet<const Shape*> seen;
    seen.reserve(selected.size());
    for (Shape* s : selected) {
        while (s->parent)
            s = s->parent;
        if (!seen.contains(s)) {
            seen.insert(s);
            tops.append(s);
        }
    }
    return tops;
}

DrawingPicture::Frame EditWindow::pictureFrame(const CanvasSettings& settings, ProjectDocument& doc, qreal ratio,
                                               const FrameBudget& budget)
{
    const AppStartupRecord* record = existingAppStartupRecord();
    DrawingPicture::Frame frame;
    DrawingPicture::Key& key = frame.key;
    key.view = mapping().transform();
    key.size = size();
    key.devicePixelRatio = ratio;
    key.settings = settings;
    key.style = shapeStyle(settings);
    key.document = &doc;
    if (record && record->interactiveDragActive)
        key.moving = selectedTops();
    key.backdrop = backdropLook();
    frame.visible = mapping().visibleDocumentRect();
    frame.paintBackdrop = [this, settings](QPainter& p) { paintBackdrop(p, settings); };
    frame.budget = &budget;
    frame.uniformDrag = tool ? tool->uniformDrag() : 0;
    return frame;
}

void EditWindow::paintDrawing(QPainter& painter, const CanvasSettings& settings, ProjectDocument& doc,
                              const FrameBudget& budget)
{
    const DrawingPicture::Frame frame = pictureFrame(settings, doc, painter.device()->devicePixelRatioF(), budget);
    const DrawingPicture::Shown shown = picture.paint(painter, frame, drawing);
    if (!shown.live.isEmpty())
        drawing.drawList(painter, shown.live, frame.key.view, frame.visible, frame.key.style);
    pictureShownComplete = shown.complete;
    pictureShownStale = shown.stale;
    if (!shown.complete || shown.tidying)
        pictureTimer.start();
}

void EditWindow::continuePicture()
{
    // An input just handled has its frame to come, which moves the picture on itself.
    ProjectDocument* doc = document();
    if (doc && !frameInput.waiting(frameNow())) {
        const qreal ratio = devicePixelRatioF();
        const FrameBudget budget(frameBudgetNs(ratio), frameClock);
        if (picture.repairUnseen(pictureFrame(CanvasSettings::current(), *doc, ratio, budget), drawing)) {
            pictureTimer.start();
            return;
        }
    }
    update();
}

quint64 EditWindow::backdropLook()
{
    ShapeDrawing::Look look;
    look.mix(existingAppStartupRecord() != nullptr);
    if (existingAppStartupRecord()) {
        const Point2 area = project().workspace().workAreaSize;
        look.mix(floatBits(area.x) << 32 | floatBits(area.y));
    }
    look.mix(overlay && overlayAlpha > 0.0f);
    if (overlay && overlayAlpha > 0.0f) {
        look.mix(floatBits(overlayAlpha));
        ShapeDrawing::Style style;
        style.tabMarkers = false;
        ShapeDrawing overlayDrawing;
        ShapeDrawing::Session(overlayDrawing, nullptr, mapping().transform(), view.visibleDocumentRect(), style)
            .draw(overlay.get(), &look);
    }
    look.mix(bool(targetOverlay));
    if (targetOverlay) {
        // The targets may change without a word to the canvas: what their
        // painter draws now is compared.
        QPicture drawn;
        QPainter recorder(&drawn);
        targetOverlay(recorder, mapping().transform());
        recorder.end();
        look.mix(qHashBits(drawn.data(), drawn.size()));
    }
    return look.hash;
}

void EditWindow::paintWorkspace(QPainter& painter, const CanvasSettings& settings)
{
    if (!existingAppStartupRecord())
        return;
    const Point2 area = project().workspace().workAreaSize;
    const ViewTransform& shown = mapping();
    const QRectF page = QRectF(shown.toWidget({0, area.y}), shown.toWidget({area.x, 0})).normalized();
    // In the light view the page is the background's white, already painted.
    if (settings.darkBackground)
        painter.fillRect(page, QColor(64, 64, 64));
    painter.setPen(QPen(settings.darkBackground ? QColor(160, 160, 160) : QColor(96, 96, 96), 0));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(page);
}

void EditWindow::paintGrid(QPainter& painter, const CanvasSettings& settings)
{
    if (settings.gridSpacing <= 0.0f || !existingAppStartupRecord())
        return;
    double spacing = settings.gridSpacing;
    while (spacing * view.zoom() < MinGridPixels)
        spacing *= 10.0;
    // Over the workspace, or the whole view while there is none.
    const Point2 area = project().workspace().workAreaSize;
    const ViewTransform& shown = mapping();
    QRectF visible = shown.visibleDocumentRect();
    if (area.x > 0.0f && area.y > 0.0f)
        visible = visible.intersected(QRectF(0, 0, area.x, area.y));
    if (visible.isEmpty())
        return;
    const int shade = settings.darkBackground ? 255 - settings.gridShade : settings.gridShade;
    painter.setPen(QPen(QColor(shade, shade, shade), 0));
    QVector<QLineF> lines;
    for (double x = std::ceil(visible.left() / spacing) * spacing; x <= visible.right(); x += spacing)
        lines.append(QLineF(shown.toWidget({x, visible.top()}), shown.toWidget({x, visible.bottom()})));
    for (double y = std::ceil(visible.top() / spacing) * spacing; y <= visible.bottom(); y += spacing)
        lines.append(QLineF(shown.toWidget({visible.left(), y}), shown.toWidget({visible.right(), y})));
    painter.drawLines(lines);
}

void EditWindow::paintOverlay(QPainter& painter)
{
    if (!overlay || overlayAlpha <= 0.0f)
        return;
    painter.save();
    painter.setOpacity(overlayAlpha);
    ShapeDrawing::Style style;
    style.tabMarkers = false;
    ShapeDrawing overlayDrawing;
    overlayDrawing.drawList(painter, {overlay.get()}, mapping().transform(), view.visibleDocumentRect(), style);
    painter.restore();
}

void EditWindow::paintMarkers(QPainter& painter, const CanvasSettings& settings)
{
    const ViewTransform& shown = mapping();
    Rect2 bounds;
    if (jobBounds && jobBounds(bounds)) {
        painter.setPen(QPen(QColor(0, 128, 255), 0, Qt::DashLine));
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(QRectF(shown.toWidget({bounds.x, bounds.y + bounds.h}),
                                shown.toWidget({bounds.x + bounds.w, bounds.y})).normalized());
    }
    if (settings.centreCross && existingAppStartupRecord()) {
        const Point2 area = project().workspace().workAreaSize;
        const QPointF c = shown.toWidget({area.x / 2.0, area.y / 2.0});
        painter.setPen(QPen(Qt::red, 0));
        painter.drawLine(QPointF(c.x() - 10, c.y()), QPointF(c.x() + 10, c.y()));
        painter.drawLine(QPointF(c.x(), c.y() - 10), QPointF(c.x(), c.y() + 10));
    }
    if (showLaser) {
        const QPointF p = shown.toWidget({laserMarker.x, laserMarker.y});
        painter.setPen(QPen(QColor(0, 160, 0), 2));
        painter.setBrush(Qt::NoBrush);
        painter.drawEllipse(p, 6.0, 6.0);
        painter.drawLine(QPointF(p.x() - 10, p.y()), QPointF(p.x() + 10, p.y()));
        painter.drawLine(QPointF(p.x(), p.y() - 10), QPointF(p.x(), p.y() + 10));
    }
    if (settings.fullSpanCursor && rect().contains(pointer.toPoint())) {
        painter.setPen(QPen(QColor(128, 128, 128), 0, Qt::DotLine));
        painter.drawLine(QPointF(0, pointer.y()), QPointF(width(), pointer.y()));
        painter.drawLine(QPointF(pointer.x(), 0), QPointF(pointer.x(), height()));
    }
}

void EditWindow::paintDebug(QPainter& painter)
{
    ProjectDocument* doc = document();
    if (!doc)
        return;
    const QTransform toWidget = mapping().transform();
    for (Shape* s : doc->AllShapes(false)) {
        if (debug.boundingBoxes) {
            const Rect2& b = s->Bounds();
            painter.setPen(QPen(Qt::magenta, 0, Qt::DotLine));
            painter.setBrush(Qt::NoBrush);
            painter.drawRect(toWidget.mapRect(QRectF(b.x, b.y, b.w, b.h)));
        }
        PathShape* path = s->GetPath();
        if (!path || !(debug.bezierPoints || debug.closingPrimitives))
            continue;
        const QTransform toDevice = s->GetWorldTransform().toQTransform() * toWidget;
        for (const PathPrim& prim : path->prims) {
            if (prim.p0 < 0 || prim.p1 < 0 || prim.p0 >= path->verts.size() || prim.p1 >= path->verts.size())
                continue;
            const PathVert& a = path->verts.at(prim.p0);
            const PathVert& b = path->verts.at(prim.p1);
            if (debug.bezierPoints && prim.isBezier()) {
                painter.setPen(QPen(Qt::darkCyan, 0));
                const QPointF p0 = toDevice.map(QPointF(a.pos().x, a.pos().y));
                const QPointF c0 = toDevice.map(QPointF(a.c0().x, a.c0().y));
                const QPointF c1 = toDevice.map(QPointF(b.c1().x, b.c1().y));
                const QPointF p1 = toDevice.map(QPointF(b.pos().x, b.pos().y));
                painter.drawLine(p0, c0);
                painter.drawLine(p1, c1);
                painter.drawRect(QRectF(c0 - QPointF(2, 2), QSizeF(4, 4)));
                painter.drawRect(QRectF(c1 - QPointF(2, 2), QSizeF(4, 4)));
            }
            if (debug.closingPrimitives && prim.p1 == path->StartV) {
                painter.setPen(QPen(Qt::red, 0));
                painter.drawLine(toDevice.map(QPointF(a.pos().x, a.pos().y)),
                                 toDevice.map(QPointF(b.pos().x, b.pos().y)));
            }
        }
    }
}
