#pragma once

#include "markers/VisionMarkers.h"
#include "widgets/BitmapInteractionLayer.h"

#include <QColor>
#include <QMap>

#include <array>
#include <memory>

// The detected tags as filled outlines with their ids: tags of the newest
// batch in the current colours, older ones in the stale colours. A marker
// store of 8 batches itself.
class VisionMarkersInteractionLayer : public VisionMarkers, public BitmapInteractionLayer
{
public:
    // fill, pen and text, each current then stale: the order of the fields below.
    using ColourSet = std::array<QColor, 6>;

    VisionMarkersInteractionLayer();
    // Under the store's mutex; a track's colour group, when the map holds it,
    // replaces the layer's colours.
    void draw(const QTransform& transform, QPainter& painter) override;

    std::shared_ptr<QMap<int, ColourSet>> colourSets;
    QColor fillCurrent{0, 255, 0, 64};
    QColor fillStale{0, 255, 0, 64};
    QColor penCurrent{0, 255, 0, 255};
    QColor penStale{0, 255, 0, 64};
    QColor textCurrent{255, 255, 255, 196};
    QColor textStale{255, 255, 255, 128};

private:
    void adoptColours(int group);
    void drawTrack(int id, MarkerTrack& track, bool current, const QTransform& transform, QPainter& painter) const;
};
