#include "io/ImportColorMap.h"

#include "prefs/Preferences.h"

#include "cutsettings/LayerColorMatch.h"
#include "cutsettings/LayerTables.h"
#include "shapes/GroupShape.h"

namespace {

constexpr int firstToolLayer = colourLayerCount; // 30 and 31 are the tool layers
constexpr int lastColourLayer = colourLayerCount - 1;

quint64 bit(int slot)
{
    return quint64(1) << slot;
}

LayerColorTolerance colorTolerance(const Preferences* prefs)
{
    return prefs && prefs->LooseColorMatch ? LayerColorTolerance::Loose : LayerColorTolerance::Strict;
}

void putOnLayer(Shape* shape, int slot)
{
    shape->linksChanging();
    shape->cutSetting = layerSettingAt(slot, shape->GetType() == ShapeKind::Bitmap);
    shape->importColorSlot = 0;
}

} // namespace

void ImportColorMap::addShape(const QColor& color, Shape* shape)
{
    const QRgb key = color.rgb();
    int index = colorIndex.value(key, -1);
    if (index < 0) {
        ImportColorEntry entry;
        entry.red = quint8(color.red());
        entry.green = quint8(color.green());
        entry.blue = quint8(color.blue());
        entry.paletteIndex = nearestLayerColor(color, prefs && prefs->MatchToolLayerColors, colorTolerance(prefs));
        index = int(colorEntries.size());
        colorEntries.append(entry);
        colorIndex.insert(key, index);
    }
    shapeIndex.insert(shape, index);
    colorEntries[index].shapes.append(shape);
    shape->importColorSlot = index + 1;
}

void ImportColorMap::removeShapeFromColor(const QColor& color, Shape* shape)
{
    const int index = colorIndex.value(color.rgb(), -1);
    if (index >= 0)
        colorEntries[index].shapes.removeOne(shape);
    shapeIndex.remove(shape);
}

void ImportColorMap::removeShape(Shape* shape)
{
    const auto it = shapeIndex.constFind(shape);
    if (it == shapeIndex.cend())
        return;
    colorEntries[*it].shapes.removeOne(shape);
    shapeIndex.erase(it);
}

void ImportColorMap::addClone(Shape* shape)
{
    if (shape->GetType() == ShapeKind::Group) {
        for (MinNode* child = static_cast<GroupShape*>(shape)->children.head; child; child = child->next)
            addClone(static_cast<Shape*>(child));
        return;
    }
    const qint64 slot = shape->importColorSlot;
    if (slot <= 0 || slot > colorEntries.size())
        return;
    const int index = int(slot - 1);
    shapeIndex.insert(shape, index);
    colorEntries[index].shapes.append(shape);
}

void ImportColorMap::assignLayers()
{
    // A set bit of the mask marks a layer that is given out or not available.
    quint64 mask = 0;
    int limit = layerPaletteSize;
    if (prefs && !prefs->MatchToolLayerColors) {
        limit = firstToolLayer;
        mask = bit(firstToolLayer) | bit(firstToolLayer + 1);
    }
    // Matched colours keep their layer; a later colour on a taken layer waits.
    for (ImportColorEntry& entry : colorEntries) {
        const int slot = entry.paletteIndex;
        if (slot < 0 || slot >= limit || (mask & bit(slot)))
            entry.paletteIndex = -1;
        else
            mask |= bit(slot);
    }
    QList<int> freeLayers;
    for (int slot = 0; slot < limit; ++slot) {
        if (!(mask & bit(slot)))
            freeLayers.append(slot);
    }
    for (const ImportColorEntry& entry : std::as_const(colorEntries)) {
        if (entry.paletteIndex != -1) {
            for (Shape* shape : entry.shapes)
                putOnLayer(shape, entry.paletteIndex);
        }
    }
    int lastGiven = lastColourLayer;
    for (ImportColorEntry& entry : colorEntries) {
        if (entry.paletteIndex != -1)
            continue;
        if (!freeLayers.isEmpty()) {
            int slot = nearestLayerColorExcluding(entry.color(), mask, colorTolerance(prefs));
            if (slot < 0 || !freeLayers.contains(slot))
                slot = freeLayers.first();
            freeLayers.removeOne(slot);
            entry.paletteIndex = slot;
            mask |= bit(slot);
            lastGiven = slot;
        }
        // Once the palette is used up, the rest share the layer given last.
        for (Shape* shape : entry.shapes)
            putOnLayer(shape, lastGiven);
    }
}
