#include "cutsettings/LayerColorMatch.h"

#include "cutsettings/LayerTables.h"

#include <limits>

namespace {

int colourDistanceSquared(const QColor& a, const QColor& b)
{
    const int dr = a.red() - b.red();
    const int dg = a.green() - b.green();
    const int db = a.blue() - b.blue();
    return dr * dr + dg * dg + db * db;
}

int distanceLimit(LayerColorTolerance tolerance)
{
    return tolerance == LayerColorTolerance::Loose ? 15360 : 2560;
}

// Scans slots 0 .. count - 1 of the palette, skipping those set in excluded.
int nearestSlot(const QColor& color, int count, quint64 excluded, LayerColorTolerance tolerance)
{
    const QList<LayerRecord*>& palette = layerColors();
    count = qMin(count, int(palette.size()));
    int best = -1;
    int bestDistance = std::numeric_limits<int>::max();
    for (int slot = 0; slot < count; ++slot) {
        if (excluded & (quint64(1) << slot))
            continue;
        const int distance = colourDistanceSquared(color, palette[slot]->color);
        if (distance == 0)
            return slot;
        if (distance < bestDistance) {
            bestDistance = distance;
            best = slot;
        }
    }
    return bestDistance < distanceLimit(tolerance) ? best : -1;
}

} // namespace

int nearestLayerColor(const QColor& color, bool includeToolLayers, LayerColorTolerance tolerance)
{
    return nearestSlot(color, includeToolLayers ? layerPaletteSize : colourLayerCount, 0, tolerance);
}

int nearestLayerColorExcluding(const QColor& color, quint64 excluded, LayerColorTolerance tolerance)
{
    return nearestSlot(color, layerPaletteSize, excluded, tolerance);
}
