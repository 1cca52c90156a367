#pragma once

#include <QColor>
#include <QHash>
#include <QList>

class Preferences;
class Shape;

// One colour met during an import and the shapes drawn in it.
struct ImportColorEntry {
    quint8 red = 0;
    quint8 green = 0;
    quint8 blue = 0;
    int paletteIndex = -1; // palette layer chosen for the colour, -1 none
    QList<Shape*> shapes;  // in order of addition; not owned

    QColor color() const { return QColor(red, green, blue); }
};

// Collects the shapes an importer creates by colour and, when the import is
// done, puts each colour on a layer of the 32-entry palette: the nearest
// palette colour when it is close enough and still free, else the nearest
// free one, else the lowest free one; when the palette runs out the remaining
// colours share the layer given last. Shapes carry their entry in
// Shape::importColorSlot meanwhile. Follows the preferences it is given
// (MatchToolLayerColors, LooseColorMatch) when there are any.
class ImportColorMap
{
public:
    // Registers a shape the importer made in that colour (once per shape).
    void addShape(const QColor& color, Shape* shape);
    // Undoes addShape for a shape the importer drops, merges or replaces.
    void removeShapeFromColor(const QColor& color, Shape* shape);
    void removeShape(Shape* shape);
    // Registers a copy of registered shapes (a group: each child) under the
    // colours of the shapes it was copied from.
    void addClone(Shape* shape);
    // The finishing step: gives every colour a layer and every registered
    // shape its cut setting (image settings for bitmaps).
    void assignLayers();

    // In order of first appearance; never shrinks during an import.
    const QList<ImportColorEntry>& entries() const { return colorEntries; }

    // The translator's preferences (Translator::setPreferences); none: strict
    // matching, the tool layers left out.
    const Preferences* prefs = nullptr;

private:
    QHash<QRgb, int> colorIndex;
    QHash<Shape*, int> shapeIndex;
    QList<ImportColorEntry> colorEntries;
};
