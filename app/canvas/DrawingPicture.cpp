#include "canvas/DrawingPicture.h"

#include "document/ProjectDocument.h"
#include "shapes/Shape.h"

#include <QPainter>
#include <QSet>

#include <optional>

namespace {

// The clock is read once per this many shapes drawn.
constexpr int ClockStride = 32;

} // namespace

DrawingPicture::Shown DrawingPicture::paint(QPainter& painter, const Frame& frame, ShapeDrawing& drawing,
                                            const QList<Shape*>& selected)
{
    Shown shown;
    shown.live = frame.key.moving;
    if (frame.key.size.isEmpty()) {
        shown.complete = true;
        return shown;
    }
    if (current.image.isNull() || !(current.key == frame.key))
        start(frame);
    if (!advance(frame, drawing)) {
        start(frame);
        advance(frame, drawing);
    }
    shown.complete = current.complete;
    if (current.complete) {
        last = {};
        painter.save();
        painter.resetTransform();
        painter.drawImage(QPointF(0, 0), current.image);
        painter.restore();
        return shown;
    }
    showOlder(painter, frame);
    // The older picture may show the selection where it was (or leave it out,
    // when it was dragged): it is drawn over it where it is now, so that an
    // edit of it shows at once.
    if (selected.size() <= MaxLiveSelection) {
        const QSet<const Shape*> moving(frame.key.moving.cbegin(), frame.key.moving.cend());
        for (Shape* s : selected)
            if (!moving.contains(s))
                shown.live.append(s);
    }
    return shown;
}

void DrawingPicture::clear()
{
    if (current.complete)
        last = std::move(current);
    last.stamps = {};
    last.held = {};
    current = {};
}

void DrawingPicture::start(const Frame& frame)
{
    // The image let go is painted over again when it has the size: a new one
    // costs the first touch of every page of it.
    QImage spare;
    if (current.complete) {
        spare = std::move(last.image);
        last = std::move(current);
    } else {
        spare = std::move(current.image);
    }
    current = {};
    current.key = frame.key;
    const QSize pixels = (QSizeF(frame.key.size) * frame.key.devicePixelRatio).toSize();
    if (spare.size() == pixels && spare.isDetached())
        current.image = std::move(spare);
    else
        current.image = QImage(pixels, QImage::Format_ARGB32_Premultiplied);
    current.image.setDevicePixelRatio(frame.key.devicePixelRatio);
    QPainter backdrop(&current.image);
    frame.paintBackdrop(backdrop);
}

bool DrawingPicture::advance(const Frame& frame, ShapeDrawing& drawing)
{
    // While a picture is built, a frame goes on from the first shape not yet
    // drawn (if the document still holds it); once all are drawn, the next
    // frame looks at each from the start.
    const bool looking = current.drawnAll;
    const bool fresh = current.stamps.empty();
    const ProjectDocument& document = *frame.key.document;
    if (current.resume && !document.ContainsShape(current.resume))
        return false;
    const QSet<const Shape*> moving(frame.key.moving.cbegin(), frame.key.moving.cend());
    const Key& key = frame.key;
    ShapeDrawing::Session lookingSession(drawing, nullptr, key.view, frame.visible, key.style);
    std::optional<QPainter> painter;
    std::optional<ShapeDrawing::Session> drawingSession;
    std::size_t index = current.resume ? current.stamps.size() : 0;
    int drawnNow = 0;
    MinNode* n = current.resume ? current.resume : document.shapes.head;
    current.resume = nullptr;
    for (; n; n = n->next) {
        Shape* shape = static_cast<Shape*>(n);
        if (!moving.isEmpty() && moving.contains(shape))
            continue;
        if (index < current.stamps.size()) {
            const Stamp& stamp = current.stamps[index];
            if (stamp.shape != shape)
                return false;
            if (looking) {
                ShapeDrawing::Look look;
                lookingSession.draw(shape, &look);
                if (stamp.look != look.hash)
                    return false;
            }
        } else {
            if (drawnNow >= MinShapesPerFrame && drawnNow % ClockStride == 0 &&
                frame.clock.nsecsElapsed() > BuildBudgetNs) {
                current.resume = shape;
                break;
            }
            if (!drawingSession) {
                painter.emplace(&current.image);
                drawingSession.emplace(drawing, &*painter, key.view, frame.visible, key.style);
            }
            ShapeDrawing::Look look;
            look.held = &current.held;
            drawingSession->draw(shape, &look);
            current.stamps.push_back({shape, look.hash});
            ++drawnNow;
        }
        ++index;
    }
    // Shapes drawn that the list no longer reaches.
    if (!n && index != current.stamps.size())
        return false;
    current.drawnAll = !n;
    // Drawn within this one frame, or looked at in it: what the drawing is now.
    current.complete = !n && (fresh || looking);
    return true;
}

void DrawingPicture::showOlder(QPainter& painter, const Frame& frame) const
{
    painter.save();
    painter.resetTransform();
    if (last.image.isNull() || current.drawnAll) {
        painter.drawImage(QPointF(0, 0), current.image);
    } else {
        if (!(last.key.view == frame.key.view && last.key.size == frame.key.size))
            frame.paintBackdrop(painter);
        painter.setTransform(last.key.view.inverted() * frame.key.view);
        painter.drawImage(QRectF(QPointF(0, 0), QSizeF(last.key.size)), last.image);
    }
    painter.restore();
}
