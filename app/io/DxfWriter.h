#pragma once

#include "geometry/Point2.h"

#include <QByteArray>
#include <QColor>
#include <QList>
#include <QString>

#include <initializer_list>
#include <variant>
#include <vector>

class PathShape;
class Preferences;
class QIODevice;
class QTextStream;
class Shape;
struct DxfSpline;

// The layer a shape's entities go on: "Layer_" and the index of its palette
// record, its colour and the nearest colour index.
struct DxfLayerEntry {
    QString name;
    QColor colour;
    int colourIndex = 7;
};

// One vertex of a legacy polyline: a point in document millimetres and the
// bulge of the segment to the next vertex (tan of a quarter of the arc's
// sweep, 0 for a straight segment).
struct DxfBulgeVertex {
    double x = 0.0;
    double y = 0.0;
    double bulge = 0.0;
};

// The writing half of the DXF translator (and the drawing unit the reader
// shares): shapes as an ASCII drawing, either modern (AC1021: header,
// tables, blocks, entities, objects, with handles and subclass markers) or
// legacy (AC1009: a short header, the layer table and the entities). Every
// point is mapped into the device's work area when the device mirrors an
// axis and divided by the drawing unit.
//
// Every section is made in memory and written with a checked write, so a
// full disk or a failing device makes write() fail instead of leaving a
// truncated drawing behind.
class DXFWriter
{
public:
    DXFWriter() = default;
    virtual ~DXFWriter() = default;
    DXFWriter(const DXFWriter&) = delete;
    DXFWriter& operator=(const DXFWriter&) = delete;

    // Writes the shapes to an open device; false when a write failed. An
    // empty list gives a complete drawing without entities. The version comes
    // from the export filter the user picked (LastExportType), units and
    // curves from the preferences (none: the fallbacks); a mirrored axis is
    // turned over the work area (mm).
    virtual bool write(const QList<Shape*>& shapes, QIODevice* device, const Preferences* prefs,
                       const Point2& workArea);

    // Takes a DXFUnits code (DxfUnits.h).
    void setUnits(int code);
    float getUnitScale() const { return float(unitScale); }
    bool legacyOutput() const { return legacy; }

protected:
    double unitScale = 1.0;       // millimetres per drawing unit
    bool autoDetectUnits = true;  // the reader honours $INSUNITS

private:
    // Sections (DxfWriter.cpp).
    void collectLayers(Shape* shape);
    void enterLayerName(const DxfLayerEntry& entry);
    QByteArray headerSection() const;
    QByteArray tablesSection();
    QByteArray legacyTablesSection() const;
    QByteArray blocksSection() const;
    QByteArray objectsSection() const;
    QString nextHandle();

    // Entities (DxfWriterEntities.cpp). Each writes one shape's entities and
    // returns false when its outline cannot be written.
    bool writeShapeEntities(Shape* shape, QTextStream& out);
    bool writeGroupEntities(Shape* shape, QTextStream& out);
    bool writeArrayEntities(Shape* shape, QTextStream& out);
    bool writeEllipseEntity(Shape* shape, QTextStream& out);
    void writeEntityCommon(const Shape* shape, QTextStream& out);
    bool writePathEntities(Shape* shape, QTextStream& out);
    bool writeLwPolyline(PathShape& subpath, const Shape* shape, QTextStream& out);
    void writeSpline(const DxfSpline& spline, const Shape* shape, QTextStream& out);
    bool writePolyline(Shape* shape, QTextStream& out);
    bool writeArcPolylines(Shape* shape, QTextStream& out);
    void writeBulgePolyline(const Shape* shape, QList<DxfBulgeVertex> vertices, bool closed, QTextStream& out);
    void writeVertex(const Shape* shape, const DxfBulgeVertex& vertex, QTextStream& out);
    void writeMappedPoint(QTextStream& out, double x, double y) const;

    double mapX(double x) const { return (x * mirrorScaleX + mirrorOffsetX) / unitScale; }
    double mapY(double y) const { return (y * mirrorScaleY + mirrorOffsetY) / unitScale; }

    double mirrorScaleX = 1.0;
    double mirrorScaleY = 1.0;
    double mirrorOffsetX = 0.0;
    double mirrorOffsetY = 0.0;
    int handleCounter = 0;      // the last handle given out
    int insUnits = 4;           // the header's unit code
    bool legacy = false;
    bool exportArcs = true;     // legacy curves: circular arcs as bulges
    float tolerance = 0.05f;    // flattening of other curves, millimetres
    // The shapes whose entities are written, in document order (members of
    // groups directly), and the layer names in order of first use, each once:
    // a table may not hold two records of one name.
    std::vector<Shape*> layerTable;
    QList<DxfLayerEntry> layerNames;
};

// The layer entry of a shape with a palette record; none (empty name) without.
DxfLayerEntry dxfLayerEntry(const Shape& shape);
// Whether an export filter text names the legacy DXF entry.
bool isLegacyDxf(const QString& filter);
// One group: two blanks and the code on one line, the value on the next.
// Numbers in the stream's precision (short notation) and the C locale.
void writeDxfGroup(QTextStream& out, int code, const QString& value);
void writeDxfGroup(QTextStream& out, int code, const char* value);
void writeDxfGroup(QTextStream& out, int code, double value);
void writeDxfGroup(QTextStream& out, int code, int value);
// One group of a record written as a list.
struct DxfGroup {
    int code = 0;
    std::variant<const char*, QString, int, double> value;
};
void writeDxfGroups(QTextStream& out, std::initializer_list<DxfGroup> groups);
