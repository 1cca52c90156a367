#include "widgets/MarkerStateColours.h"

namespace {

using ColourSet = VisionMarkersInteractionLayer::ColourSet;

// fill, fill, outline, outline, text, text: newest batch then older ones.
ColourSet stateSet(int r, int g, int b, int fillAlpha)
{
    return {QColor(r, g, b, fillAlpha), QColor(r, g, b, fillAlpha), QColor(r, g, b, 255),
            QColor(r, g, b, 64),        QColor(255, 255, 255, 196), QColor(255, 255, 255, 128)};
}

} // namespace

void useMarkerStateColours(VisionMarkersInteractionLayer& layer)
{
    auto sets = std::make_shared<QMap<int, ColourSet>>();
    ColourSet detected = stateSet(255, 255, 0, 64);
    detected[0] = detected[1] = QColor(196, 196, 0, 64);
    sets->insert(int(MarkerState::Detected), detected);
    sets->insert(int(MarkerState::Matched), stateSet(0, 255, 0, 64));
    sets->insert(int(MarkerState::Collected), stateSet(0, 0, 255, 64));
    layer.colourSets = sets;
    const ColourSet& green = sets->value(int(MarkerState::Matched));
    layer.fillCurrent = green[0];
    layer.fillStale = green[1];
    layer.penCurrent = green[2];
    layer.penStale = green[3];
    layer.textCurrent = green[4];
    layer.textStale = green[5];
}
