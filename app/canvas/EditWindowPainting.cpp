// The canvas's drawing: the backdrop, the workspace and its grid, the
// shapes, the drag frame, the overlay, the markers and the debug drawing.
#include "canvas/EditWindow.h"

#include "canvas/CanvasSettings.h"
#include "canvas/UITool.h"
#include "context/ProjectSession.h"

#include "AppStartupRecord.h"
#include "base/RenderPreferences.h"
#include "device/WorkspaceExtents.h"
#include "document/ProjectDocument.h"
#include "shapes/BitmapShape.h"
#include "shapes/path/PathShape.h"

#include <QPainter>

#include <algorithm>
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
    const CanvasSettings settings = CanvasSettings::current();
    ProjectDocument* doc = document();
    if (doc)
        trimOutlineCache(*doc);
    if (!doc || !paintDragFrame(painter, settings, *doc)) {
        paintBackdrop(painter, settings);
        if (doc)
            drawing.draw(painter, doc->shapes, mapping().transform(), view.visibleDocumentRect(),
                         shapeStyle(settings));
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
    style.flashWhite = flashCount % 2 == 1;
    style.flashBitmapsShown = flashCount % 2 == 1;
    return style;
}

bool EditWindow::paintDragFrame(QPainter& painter, const CanvasSettings& settings, ProjectDocument& doc)
{
    const AppStartupRecord* record = existingAppStartupRecord();
    const QList<Shape*> selected = selection();
    // A camera overlay may be moved by its dock without telling the canvas,
    // and a selected child is drawn by its group: both repaint in full.
    const bool dragging = record && record->interactiveDragActive && !selected.isEmpty() && !overlay
        && std::all_of(selected.begin(), selected.end(), [](const Shape* s) { return !s->parent; });
    if (!dragging) {
        dragPicture = {};
        return false;
    }
    const QSet<const Shape*> selectedSet(selected.begin(), selected.end());
    DragPictureKey key;
    key.view = mapping().transform();
    key.size = size();
    key.devicePixelRatio = painter.device()->devicePixelRatioF();
    key.settings = settings;
    key.document = &doc;
    key.revision = dragPicture.revision;
    key.flashLayer = flashLayer;
    key.flashWhite = flashCount % 2 == 1;
    QList<Shape*> still;
    for (MinNode* n = doc.shapes.head; n; n = n->next) {
        Shape* shape = static_cast<Shape*>(n);
        (selectedSet.contains(shape) ? key.moving : still).append(shape);
    }
    const ShapeDrawing::Style style = shapeStyle(settings);
    const QRectF visible = mapping().visibleDocumentRect();
    if (!dragPicture.valid || !(dragPicture.key == key)) {
        QPixmap pixmap((QSizeF(key.size) * key.devicePixelRatio).toSize());
        pixmap.setDevicePixelRatio(key.devicePixelRatio);
        QPainter picture(&pixmap);
        paintBackdrop(picture, settings);
        drawing.drawList(picture, still, mapping().transform(), visible, style);
        picture.end();
        dragPicture.pixmap = pixmap;
        dragPicture.key = key;
        dragPicture.valid = true;
    }
    painter.save();
    painter.resetTransform();
    painter.drawPixmap(QPointF(0, 0), dragPicture.pixmap);
    painter.restore();
    drawing.drawList(painter, key.moving, mapping().transform(), visible, style);
    return true;
}

void EditWindow::paintWorkspace(QPainter& painter, const CanvasSettings& settings)
{
    if (!existingAppStartupRecord())
        return;
    const Point2 area = project().workspace().workAreaSize;
    const ViewTransform& shown = mapping();
    const QRectF page = QRectF(shown.toWidget({0, area.y}), shown.toWidget({area.x, 0})).normalized();
    painter.fillRect(page, settings.darkBackground ? QColor(64, 64, 64) : QColor(Qt::white));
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
