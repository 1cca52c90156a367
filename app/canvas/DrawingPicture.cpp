#include "canvas/DrawingPicture.h"

#include "document/ProjectDocument.h"
#include "shapes/Shape.h"

#include <QPainter>

#include <algorithm>
#include <iterator>

namespace {

// Looking at one leaf that is left outside the view, as drawing a moving shape does.
constexpr double LookNsPerLeaf = 200.0;

} // namespace

bool DrawingPicture::sameScene(const Key& a, const Key& b)
{
    return a.view == b.view && a.size == b.size && a.devicePixelRatio == b.devicePixelRatio &&
           a.settings == b.settings && a.style == b.style && a.document == b.document && a.backdrop == b.backdrop;
}

DrawingPicture::Shown DrawingPicture::paint(QPainter& painter, const Frame& frame, ShapeDrawing& drawing)
{
    Shown shown;
    if (frame.key.size.isEmpty()) {
        shown.complete = true;
        return shown;
    }
    if (current.isNull() || !sameScene(currentKey, frame.key))
        start(frame);
    currentKey.moving = frame.key.moving;
    followMoving(frame);
    // The drag's own picture first: it is what the user moves. Once the
    // shapes are dropped the picture paints them again, and the layer shows
    // only what it holds until then.
    QTransform shift;
    if (layer.active()) {
        shift = layer.follow(frame.key.view, *frame.budget, frame.uniformDrag);
        if (!layer.complete() && !frame.key.moving.isEmpty())
            layer.advance(raster, *frame.budget, LayerShare, current.paintNsPerWeight(), frame.key.style.antialias);
    }
    current.advance(stepOf(frame, drawing));
    if (current.complete()) {
        last = QImage();
        // Dropped shapes are back in the picture.
        if (frame.key.moving.isEmpty() && !overlay.isEmpty()) {
            overlay.clear();
            overlaySet.clear();
            retireLayer();
        }
    }
    letRetiredGo(*frame.budget);
    showPicture(painter, frame, shown);
    if (!overlay.isEmpty() && layer.active() && !layerRepainted(frame, shift))
        layer.paint(painter, shift);
    if (!overlay.isEmpty()) {
        for (Shape* s : std::as_const(overlay))
            if (!layer.active() || layer.strays().contains(s))
                shown.live.append(s);
    }
    shown.complete = current.complete() && (overlay.isEmpty() || !layer.active() || layer.complete());
    shown.tidying = !retired.empty();
    return shown;
}

PictureContent::Step DrawingPicture::stepOf(const Frame& frame, ShapeDrawing& drawing)
{
    return {*frame.key.document,
            drawing,
            raster,
            *frame.budget,
            frame.key.view,
            frame.visible,
            frame.key.style,
            movingSet(frame.key.moving),
            everythingMoving(frame.key.moving, *frame.key.document),
            frame.paintBackdrop};
}

bool DrawingPicture::repairUnseen(const Frame& frame, ShapeDrawing& drawing)
{
    // A frame of a repair shows its region painted over and its items coming
    // back, and costs the copy of the whole picture and the flush beside the
    // repair's own painting. A drag and its drop are followed by frames only.
    if (current.isNull() || !current.repairing() || dragging || !frame.key.moving.isEmpty() ||
        !sameScene(currentKey, frame.key))
        return false;
    current.repairOn(stepOf(frame, drawing));
    return current.repairing();
}

void DrawingPicture::retireLayer()
{
    DrawItems items = layer.release();
    if (retired.empty())
        retired = std::move(items);
    else
        std::move(items.begin(), items.end(), std::back_inserter(retired));
}

void DrawingPicture::letRetiredGo(const FrameBudget& budget)
{
    // Letting tens of thousands of items go at once is several milliseconds:
    // a part a frame, while its time lasts (a little at least).
    constexpr qsizetype Batch = 256;
    do {
        for (qsizetype i = 0; i < Batch && !retired.empty(); ++i)
            retired.pop_front();
    } while (!retired.empty() && !budget.spent());
}

void DrawingPicture::clear()
{
    if (current.drawnAll()) {
        last = current.image();
        lastKey = currentKey;
    }
    current = PictureContent();
    overlay.clear();
    overlaySet.clear();
    layer.clear();
    retired.clear();
}

void DrawingPicture::start(const Frame& frame)
{
    // The picture let go is shown, scaled, until the new one is complete. Its
    // image is painted over again when it has the size: a new one costs the
    // first touch of every page of it.
    QImage spare;
    if (current.drawnAll()) {
        spare = std::move(last);
        last = current.image();
        lastKey = currentKey;
    } else {
        spare = current.image();
    }
    current = PictureContent();
    const QSize pixels = (QSizeF(frame.key.size) * frame.key.devicePixelRatio).toSize();
    QImage image = spare.size() == pixels && spare.isDetached() ? std::move(spare)
                                                                 : QImage(pixels, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(frame.key.devicePixelRatio);
    {
        QPainter backdrop(&image);
        frame.paintBackdrop(backdrop);
    }
    current.begin(std::move(image));
    currentKey = frame.key;
    // The moving shapes' picture is of the old view: they are drawn as they are from now on.
    layer.clear();
}

void DrawingPicture::followMoving(const Frame& frame)
{
    if (frame.key.moving.isEmpty()) {
        // Dropped: the shapes taken out are back in the drawing.
        if (dragging && !overlay.isEmpty())
            current.takenBack();
        dragging = false;
        return;
    }
    dragging = true;
    const QSet<const Shape*>& now = movingSet(frame.key.moving);
    if (now == overlaySet)
        return;
    // A drag starts: its shapes leave the picture, and what they covered is painted without them.
    layer.clear();
    overlay = frame.key.moving;
    overlaySet = now;
    PictureContent::TakenOut out = current.takeOut(now, frame.key.moving);
    if (drawnLive(out, *frame.budget))
        return;
    layer.begin(std::move(out.items), (QSizeF(frame.key.size) * frame.key.devicePixelRatio).toSize(),
                frame.key.devicePixelRatio);
}

bool DrawingPicture::drawnLive(const PictureContent::TakenOut& out, const FrameBudget& budget) const
{
    // Weighed only until they are too many: a drag of tens of thousands is decided in a few hundred.
    const double allowedNs = LiveShare * double(budget.totalNs());
    double ns = double(out.leaves) * LookNsPerLeaf;
    for (const DrawItem& item : out.items) {
        if (ns > allowedNs)
            return false;
        ns += PictureContent::weightOf(item) * current.paintNsPerWeight();
    }
    return ns <= allowedNs;
}

void DrawingPicture::showPicture(QPainter& painter, const Frame& frame, Shown& shown)
{
    painter.save();
    painter.resetTransform();
    if (current.drawnAll() || last.isNull()) {
        painter.drawImage(QPointF(0, 0), current.image());
    } else {
        if (!(lastKey.view == frame.key.view && lastKey.size == frame.key.size))
            frame.paintBackdrop(painter);
        painter.setTransform(lastKey.view.inverted() * frame.key.view);
        painter.drawImage(QRectF(QPointF(0, 0), QSizeF(lastKey.size)), last);
        // An older picture holds the moving shapes where they were.
        shown.stale = !frame.key.moving.isEmpty();
    }
    painter.restore();
}

bool DrawingPicture::layerRepainted(const Frame& frame, const QTransform& shift)
{
    if (!frame.key.moving.isEmpty() || !layer.active()) {
        dropped.reset();
        return false;
    }
    // From the drop on the picture paints the dropped shapes again, in the
    // drawing's order as the layer holds them, where the layer shows them
    // while they stay there: once it has painted every one the layer shows,
    // the layer adds nothing (a drop of tens of thousands of shapes is
    // blended over the picture in about 4 ms at pixel ratio 2, at every frame).
    if (!dropped)
        dropped = Dropped{shift, layer.strays().size()};
    Dropped& d = *dropped;
    d.moved = d.moved || d.shift != shift || d.strays != layer.strays().size();
    if (d.moved)
        return false;
    const DrawItems& shownItems = layer.drawItems();
    const DrawItems& painted = current.drawItems();
    const qsizetype paintedTo = current.paintedInOrder();
    // Each shown item matched with the first painted one of its leaf after
    // the last match: every painted item is looked at once over the frames.
    while (d.shownAt < layer.painted()) {
        const DrawItem& item = shownItems[size_t(d.shownAt)];
        // Not in the layer's image (a stray, drawn as it is), or left out of the picture's view now.
        if (layer.strays().contains(item.top) || (!item.copy && ShapeDrawing::culled(*item.leaf, frame.visible))) {
            ++d.shownAt;
            continue;
        }
        while (d.paintedAt < paintedTo && (painted[size_t(d.paintedAt)].leaf != item.leaf ||
                                           painted[size_t(d.paintedAt)].copy != item.copy))
            ++d.paintedAt;
        if (d.paintedAt >= paintedTo)
            return false;
        ++d.shownAt;
        ++d.paintedAt;
    }
    return true;
}

void DrawingPicture::prepareMoving(const QList<Shape*>& tops, const ProjectDocument& document)
{
    everythingMoving(tops, document);
}

const QSet<const Shape*>& DrawingPicture::movingSet(const QList<Shape*>& list)
{
    // Kept over the frames without a drag: a press readies it for the drag it may start.
    if (list.isEmpty())
        return noShapes;
    if (list.constData() != movingList.constData() || list.size() != movingList.size()) {
        movingList = list;
        moving = QSet<const Shape*>(list.cbegin(), list.cend());
        movingCheckedIn = nullptr;
    }
    return moving;
}

bool DrawingPicture::everythingMoving(const QList<Shape*>& list, const ProjectDocument& document)
{
    const QSet<const Shape*>& set = movingSet(list);
    if (set.isEmpty() || set.size() != qsizetype(document.shapes.count))
        return false;
    // Asked again only for another set or when the document's shapes changed.
    if (movingCheckedIn != &document || movingCheckedVersion != document.TopLevelVersion()) {
        movingCheckedIn = &document;
        movingCheckedVersion = document.TopLevelVersion();
        movingAllTop = std::all_of(set.cbegin(), set.cend(), [&](const Shape* s) { return document.ContainsShape(s); });
    }
    return movingAllTop;
}
