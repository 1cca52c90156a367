#include "io/DxfWriter.h"

#include "io/CheckedWrite.h"
#include "io/DxfPalette.h"
#include "io/DxfUnits.h"

#include "prefs/Preferences.h"

#include "AppStartupRecord.h"
#include "cutsettings/LayerRecord.h"
#include "device/WorkspaceExtents.h"
#include "geometry/OutputTolerance.h"
#include "shapes/ArrayShape.h"
#include "shapes/GroupShape.h"
#include "shapes/Shape.h"

#include <QIODevice>
#include <QSet>
#include <QTextStream>

#include <algorithm>

namespace {

// Handles below this are the fixed records of the tables, blocks and objects;
// the layers of the drawing and every entity count on from here.
constexpr int kFirstHandle = 0x90;
// The smallest $HANDSEED written: room for handles a CAD program adds.
constexpr int kMinimumHandleSeed = 0x20000;

// Text made through a stream in memory: every section is built whole, then
// written with one checked write.
class SectionText
{
public:
    explicit SectionText(int precision = 6) : stream(&bytes, QIODevice::WriteOnly)
    {
        stream.setRealNumberPrecision(precision);
    }
    QTextStream& out() { return stream; }
    QByteArray take()
    {
        stream.flush();
        return bytes;
    }

private:
    QByteArray bytes;
    QTextStream stream;
};

void writeTableOpening(QTextStream& out, const char* name, const char* handle, int count)
{
    writeDxfGroups(out, {{0, "TABLE"}, {2, name}, {5, handle}, {330, "0"}, {100, "AcDbSymbolTable"}, {70, count}});
}

void writeLineType(QTextStream& out, const char* handle, const char* name, const char* description)
{
    writeDxfGroups(out, {{0, "LTYPE"}, {5, handle}, {330, "5"}, {100, "AcDbSymbolTableRecord"},
                         {100, "AcDbLinetypeTableRecord"}, {2, name}, {70, 0}, {3, description}, {72, 65}, {73, 0},
                         {40, 0.0}});
}

void writeLayerRecord(QTextStream& out, const QString& name, int colourIndex, const QString& handle)
{
    writeDxfGroups(out, {{0, "LAYER"}, {5, handle}, {330, "2"}, {100, "AcDbSymbolTableRecord"},
                         {100, "AcDbLayerTableRecord"}, {2, name}, {70, 0}, {62, colourIndex}, {6, "CONTINUOUS"},
                         {370, -3}, {390, "F"}});
}

void writeBlockRecord(QTextStream& out, const char* name, const char* handle)
{
    writeDxfGroups(out, {{0, "BLOCK_RECORD"}, {5, handle}, {330, "1"}, {100, "AcDbSymbolTableRecord"},
                         {100, "AcDbBlockTableRecord"}, {2, name}, {70, 0}, {280, 1}, {281, 0}});
}

void writeBlockBegin(QTextStream& out, const char* handle, const char* owner, const char* name)
{
    writeDxfGroups(out, {{0, "BLOCK"}, {5, handle}, {330, owner}, {100, "AcDbEntity"}, {8, "0"},
                         {100, "AcDbBlockBegin"}, {2, name}, {70, 0}, {10, 0.0}, {20, 0.0}, {30, 0.0}, {3, name},
                         {1, ""}});
}

void writeBlockEnd(QTextStream& out, const char* handle, const char* owner)
{
    writeDxfGroups(out, {{0, "ENDBLK"}, {5, handle}, {330, owner}, {100, "AcDbEntity"}, {8, "0"},
                         {100, "AcDbBlockEnd"}});
}

} // namespace

DxfLayerEntry dxfLayerEntry(const Shape& shape)
{
    const LayerRecord* record = shape.LayerRecord();
    if (!record)
        return {};
    DxfLayerEntry entry;
    entry.name = QStringLiteral("Layer_%1").arg(record->index);
    entry.colour = record->color;
    entry.colourIndex = nearestAciColor(record->color);
    return entry;
}

bool isLegacyDxf(const QString& filter)
{
    return filter.contains(QLatin1String("AutoCAD Legacy DXF"), Qt::CaseSensitive);
}

void writeDxfGroup(QTextStream& out, int code, const QString& value)
{
    out << "  " << code << '\n' << value << '\n';
}

void writeDxfGroup(QTextStream& out, int code, const char* value)
{
    out << "  " << code << '\n' << value << '\n';
}

void writeDxfGroup(QTextStream& out, int code, double value)
{
    out << "  " << code << '\n' << value << '\n';
}

void writeDxfGroup(QTextStream& out, int code, int value)
{
    out << "  " << code << '\n' << value << '\n';
}

void writeDxfGroups(QTextStream& out, std::initializer_list<DxfGroup> groups)
{
    for (const DxfGroup& group : groups)
        std::visit([&out, &group](const auto& value) { writeDxfGroup(out, group.code, value); }, group.value);
}

void DXFWriter::setUnits(int code)
{
    unitScale = dxfUnitScale(code);
    insUnits = dxfInsunitsCode(code);
}

QString DXFWriter::nextHandle()
{
    return QString::number(++handleCounter, 16);
}

bool DXFWriter::write(const QList<Shape*>& shapes, QIODevice* device, const Preferences* prefs, const Point2& workArea)
{
    handleCounter = kFirstHandle;
    setUnits(prefs ? prefs->DXFUnits : 0);
    legacy = prefs && isLegacyDxf(prefs->LastExportType);
    exportArcs = prefs ? prefs->DXFExportArcs : true;
    tolerance = prefs ? prefs->OutputTolerance : outputTolerance();

    mirrorScaleX = mirrorScaleY = 1.0;
    mirrorOffsetX = mirrorOffsetY = 0.0;
    if (prefs && prefs->mirrorX()) {
        mirrorScaleX = -1.0;
        mirrorOffsetX = workArea.x;
    }
    if (prefs && prefs->mirrorY()) {
        mirrorScaleY = -1.0;
        mirrorOffsetY = workArea.y;
    }

    layerTable.clear();
    layerNames.clear();
    for (Shape* shape : shapes) {
        if (shape)
            collectLayers(shape);
    }

    // The tables and entities take their handles before the header is made,
    // so that $HANDSEED lies above every handle of the file.
    const QByteArray tables = legacy ? legacyTablesSection() : tablesSection();
    SectionText entities(8);
    writeDxfGroup(entities.out(), 0, "SECTION");
    writeDxfGroup(entities.out(), 2, "ENTITIES");
    for (Shape* shape : layerTable)
        writeShapeEntities(shape, entities.out());
    writeDxfGroup(entities.out(), 0, "ENDSEC");

    QList<QByteArray> sections{headerSection(), tables};
    if (!legacy)
        sections.append(blocksSection());
    sections.append(entities.take());
    if (legacy) {
        SectionText end;
        writeDxfGroup(end.out(), 0, "EOF");
        sections.append(end.take());
    } else {
        sections.append(objectsSection());
    }
    return std::all_of(sections.cbegin(), sections.cend(),
                       [device](const QByteArray& section) { return writeAllBytes(device, section); });
}

void DXFWriter::enterLayerName(const DxfLayerEntry& entry)
{
    if (entry.name.isEmpty())
        return;
    const bool known = std::any_of(layerNames.cbegin(), layerNames.cend(),
                                   [&entry](const DxfLayerEntry& e) { return e.name == entry.name; });
    if (!known)
        layerNames.append(entry);
}

void DXFWriter::collectLayers(Shape* shape)
{
    switch (shape->GetType()) {
    case ShapeKind::Group:
        // Members are written directly; the group itself has no entities.
        for (MinNode* node = static_cast<GroupShape*>(shape)->children.head; node; node = node->next)
            collectLayers(static_cast<Shape*>(node));
        return;
    case ShapeKind::VirtualArray: {
        // Its copies go on their sources' layers, which the table must hold.
        if (std::find(layerTable.cbegin(), layerTable.cend(), shape) == layerTable.cend())
            layerTable.push_back(shape);
        QList<Shape*> pending(static_cast<ArrayShape*>(shape)->sources);
        while (!pending.isEmpty()) {
            Shape* source = pending.takeFirst();
            enterLayerName(dxfLayerEntry(*source));
            if (source->GetType() == ShapeKind::Group)
                pending.append(static_cast<GroupShape*>(source)->FlattenChildren());
        }
        return;
    }
    default:
        if (!shape->LayerRecord() || std::find(layerTable.cbegin(), layerTable.cend(), shape) != layerTable.cend())
            return;
        layerTable.push_back(shape);
        enterLayerName(dxfLayerEntry(*shape));
    }
}

QByteArray DXFWriter::headerSection() const
{
    SectionText text;
    QTextStream& out = text.out();
    writeDxfGroup(out, 0, "SECTION");
    writeDxfGroup(out, 2, "HEADER");
    writeDxfGroup(out, 9, "$ACADVER");
    writeDxfGroup(out, 1, legacy ? "AC1009" : "AC1021");
    writeDxfGroup(out, 9, "$DWGCODEPAGE");
    writeDxfGroup(out, 3, "ansi_1252");
    if (!legacy) {
        writeDxfGroup(out, 9, "$HANDSEED");
        writeDxfGroup(out, 5, QString::number(std::max(kMinimumHandleSeed, handleCounter + 1), 16));
    }
    writeDxfGroup(out, 9, "$INSUNITS");
    writeDxfGroup(out, 70, insUnits);
    writeDxfGroup(out, 0, "ENDSEC");
    return text.take();
}

QByteArray DXFWriter::tablesSection()
{
    SectionText text;
    QTextStream& out = text.out();
    writeDxfGroup(out, 0, "SECTION");
    writeDxfGroup(out, 2, "TABLES");

    writeTableOpening(out, "VPORT", "8", 0);
    writeDxfGroup(out, 0, "ENDTAB");

    writeTableOpening(out, "LTYPE", "5", 3);
    writeLineType(out, "14", "ByBlock", "");
    writeLineType(out, "15", "ByLayer", "");
    writeLineType(out, "16", "Continuous", "Solid line");
    writeDxfGroup(out, 0, "ENDTAB");

    writeTableOpening(out, "LAYER", "2", int(layerNames.size()) + 1);
    writeLayerRecord(out, QStringLiteral("0"), 7, QStringLiteral("10"));
    for (const DxfLayerEntry& entry : std::as_const(layerNames))
        writeLayerRecord(out, entry.name, entry.colourIndex, nextHandle());
    writeDxfGroup(out, 0, "ENDTAB");

    writeTableOpening(out, "STYLE", "3", 0);
    writeDxfGroup(out, 0, "ENDTAB");
    writeTableOpening(out, "VIEW", "6", 0);
    writeDxfGroup(out, 0, "ENDTAB");
    writeTableOpening(out, "UCS", "7", 0);
    writeDxfGroup(out, 0, "ENDTAB");

    writeTableOpening(out, "APPID", "9", 1);
    writeDxfGroups(out, {{0, "APPID"}, {5, "12"}, {330, "9"}, {100, "AcDbSymbolTableRecord"},
                         {100, "AcDbRegAppTableRecord"}, {2, "ACAD"}, {70, 0}, {0, "ENDTAB"}});

    writeTableOpening(out, "DIMSTYLE", "A", 0);
    writeDxfGroups(out, {{100, "AcDbDimStyleTable"}, {71, 0}, {0, "ENDTAB"}});

    writeTableOpening(out, "BLOCK_RECORD", "1", 2);
    writeBlockRecord(out, "*Model_Space", "1F");
    writeBlockRecord(out, "*Paper_Space", "1E");
    writeDxfGroup(out, 0, "ENDTAB");

    writeDxfGroup(out, 0, "ENDSEC");
    return text.take();
}

QByteArray DXFWriter::legacyTablesSection() const
{
    SectionText text;
    QTextStream& out = text.out();
    writeDxfGroups(out, {{0, "SECTION"}, {2, "TABLES"}, {0, "TABLE"}, {2, "LAYER"}, {70, int(layerNames.size())}});
    for (const DxfLayerEntry& entry : layerNames)
        writeDxfGroups(out, {{0, "LAYER"}, {2, entry.name}, {70, 0}, {62, entry.colourIndex}, {6, "CONTINUOUS"}});
    writeDxfGroups(out, {{0, "ENDTAB"}, {0, "ENDSEC"}});
    return text.take();
}

QByteArray DXFWriter::blocksSection() const
{
    SectionText text;
    QTextStream& out = text.out();
    writeDxfGroup(out, 0, "SECTION");
    writeDxfGroup(out, 2, "BLOCKS");
    writeBlockBegin(out, "20", "1F", "*Model_Space");
    writeBlockEnd(out, "21", "1F");
    // Both ends of a block belong to its own block record.
    writeBlockBegin(out, "1C", "1E", "*Paper_Space");
    writeBlockEnd(out, "1D", "1E");
    writeDxfGroup(out, 0, "ENDSEC");
    return text.take();
}

QByteArray DXFWriter::objectsSection() const
{
    SectionText text;
    QTextStream& out = text.out();
    writeDxfGroups(out, {{0, "SECTION"}, {2, "OBJECTS"}, {0, "DICTIONARY"}, {5, "C"}, {330, "0"},
                         {100, "AcDbDictionary"}, {281, 1}, {3, "ACAD_GROUP"}, {350, "D"}, {0, "DICTIONARY"},
                         {5, "D"}, {330, "C"}, {100, "AcDbDictionary"}, {281, 1}, {0, "ENDSEC"}, {0, "EOF"}});
    return text.take();
}
