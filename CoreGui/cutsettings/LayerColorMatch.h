#pragma once

#include <QColor>
#include <QtGlobal>

// Which palette layer an imported colour belongs on. The distance of two
// colours is the sum of the squared differences of their 8-bit red, green and
// blue components; a layer qualifies only below the tolerance's limit.
enum class LayerColorTolerance {
    Strict, // below 2560
    Loose,  // below 15360 (the "LooseColorMatch" preference)
};

// The palette slot nearest to the colour among the colour layers 0 to 29, or
// 0 to 31 with the tool layers; an exact match wins at once, ties keep the
// lower slot. -1 when even the nearest is too far.
int nearestLayerColor(const QColor& color, bool includeToolLayers, LayerColorTolerance tolerance);

// The same over all 32 slots, skipping each slot whose bit is set in excluded.
int nearestLayerColorExcluding(const QColor& color, quint64 excluded, LayerColorTolerance tolerance);
