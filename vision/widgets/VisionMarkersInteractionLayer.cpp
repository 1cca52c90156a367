#include "widgets/VisionMarkersInteractionLayer.h"

#include <QApplication>
#include <QMutexLocker>
#include <QPainter>
#include <QPolygonF>

namespace {

constexpr int batches = 8;

} // namespace

VisionMarkersInteractionLayer::VisionMarkersInteractionLayer() : VisionMarkers(batches) {}

void VisionMarkersInteractionLayer::adoptColours(int group)
{
    if (!colourSets)
        return;
    const auto entry = colourSets->constFind(group);
    if (entry == colourSets->constEnd())
        return;
    const ColourSet& set = *entry;
    fillCurrent = set[0];
    fillStale = set[1];
    penCurrent = set[2];
    penStale = set[3];
    textCurrent = set[4];
    textStale = set[5];
}

void VisionMarkersInteractionLayer::drawTrack(int id, MarkerTrack& track, bool current, const QTransform& transform,
                                              QPainter& painter) const
{
    const std::array<QPointF, 4> corners = track.meanCorners();
    const QPolygonF outline{corners[0], corners[1], corners[2], corners[3]};
    painter.resetTransform();
    painter.setPen(current ? penCurrent : penStale);
    painter.setBrush(current ? fillCurrent : fillStale);
    painter.drawPolygon(transform.map(outline), Qt::OddEvenFill);
    painter.setTransform(transform);
    const QRect box = outline.boundingRect().toRect();
    QFont font = QApplication::font();
    font.setPixelSize(std::max(1, box.height() / 4));
    painter.setFont(font);
    painter.setPen(current ? textCurrent : textStale);
    painter.drawText(box, Qt::AlignCenter, QString::number(id));
}

void VisionMarkersInteractionLayer::draw(const QTransform& transform, QPainter& painter)
{
    if (!visible)
        return;
    QMutexLocker lock(&mutex);
    if (batchTimes.empty())
        return;
    const qint64 newest = batchTimes.back();
    painter.save();
    for (const int id : ids) {
        const auto track = tracks.find(id);
        if (track == tracks.end() || !track->hasSamples())
            continue;
        adoptColours(track->colourGroup);
        drawTrack(id, *track, track->lastSeen == newest, transform, painter);
    }
    painter.restore();
}
