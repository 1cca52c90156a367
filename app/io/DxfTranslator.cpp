#include "io/DxfTranslator.h"

#include "io/DxfPalette.h"
#include "io/DxfPathBuilder.h"
#include "io/DxfUnits.h"

#include "prefs/Preferences.h"
#include "base/CriticalMessage.h"
#include "base/DebugLogFlag.h"
#include "shapeops/ShapeJoiner.h"
#include "shapes/GroupShape.h"
#include "shapes/path/PathShape.h"

#include <QCoreApplication>
#include <QDebug>

#include <algorithm>
#include <cctype>
#include <cmath>

namespace {

// Header extents wider or taller than this are taken as unset.
constexpr double kMaxExtent = 1.0e8;
// A layer colour number at or above this is no colour.
constexpr int kColourByLayer = 256;

QString tr(const char* text)
{
    return QCoreApplication::translate("DXFTranslator", text);
}

// Hands the name of every record of a section to read, up to ENDSEC; the
// record's own pairs are left to it (or skipped by the next search).
template <typename Read>
void forEachRecord(DxfGroupReader& reader, Read read)
{
    int code = 0;
    QByteArray value;
    while (reader.nextPair(code, value)) {
        if (code != 0)
            continue;
        if (value == "ENDSEC")
            break;
        read(value);
    }
}

} // namespace

DXFBlock::DXFBlock() = default;
DXFBlock::~DXFBlock() = default;

DXFTranslator::DXFTranslator() = default;

// Blocks (finished or not) own their groups; the result left with the caller.
DXFTranslator::~DXFTranslator() = default;

void DXFTranslator::reportFailure(const QString& text) const
{
    const QString title = tr("Error reading DXF");
    if (silentErrors)
        qDebug().noquote() << title << text;
    else
        showCriticalMessage(title, text);
}

bool DXFTranslator::Export(const QList<Shape*>& shapes, QIODevice* device)
{
    return write(shapes, device, prefs, workArea);
}

Shape* DXFTranslator::Import(const char* data, qint64 size)
{
    setUnits(prefs ? prefs->DXFUnits : 0);
    autoDetectUnits = prefs ? prefs->DXFAutoDetectUnits : true;
    reader.reset(data, size);
    sectionStarts = reader.sectionStarts();

    if (findSection("HEADER"))
        readHeader();
    if (findSection("TABLES"))
        readTables();
    if (findSection("OBJECTS"))
        readObjects();
    if (findSection("BLOCKS"))
        readEntities(true);
    resolveBlockInserts();

    std::unique_ptr<GroupShape> result;
    if (!limitReached && findSection("ENTITIES")) {
        result = std::make_unique<GroupShape>();
        currentGroup = result.get();
        readEntities(false);
        currentGroup = nullptr;
    }
    dropPendingInserts();
    blockWarnings.addReached(modelInserts, warnings);
    if (limitReached) {
        reportFailure(failure);
        return nullptr;
    }
    reportWarnings(tr("DXF import"));
    if (!result || !result->children.head)
        return nullptr;

    const Point2 mirror = prefs ? prefs->mirrorPoint(Point2(1.0f, 1.0f)) : Point2(1.0f, 1.0f);
    colorMap.assignLayers();
    if (prefs && prefs->DXFAutoClose > 0.0f)
        autoCloseShapes(result.get());
    // The shapes' outlines stand under the mirror: only their world rectangles change.
    result->transform.scale(mirror);
    result->placementChanged();
    return result.release();
}

bool DXFTranslator::findSection(const QByteArray& name)
{
    const auto start = sectionStarts.constFind(name);
    if (start == sectionStarts.cend())
        return false;
    reader.seek(*start);
    dxf::debugLine("Section:", name);
    return true;
}

Point2 DXFTranslator::mapPoint(double x, double y) const
{
    return Point2(float((x - extMinX) * double(unitScale)), float((y - extMinY) * double(unitScale)));
}

bool DXFTranslator::allowShapes(qint64 count)
{
    if (limitReached)
        return false;
    if (count <= limits.maxShapes - shapesMade) {
        shapesMade += count;
        return true;
    }
    limitReached = true;
    failure = tr("The file makes more than %1 shapes; nothing was imported.").arg(limits.maxShapes);
    return false;
}

bool DXFTranslator::placeShape(Shape* shape)
{
    std::unique_ptr<Shape> owned(shape);
    if (!currentGroup || !allowShapes(1))
        return false;
    shape->invalidate();
    // A block's shapes are measured from its base point, where they will be placed from.
    Rect2 reach = shape->Bounds();
    if (inBlock && currentBlock && currentGroup == currentBlock->group.get()) {
        reach.x -= blockBase.x;
        reach.y -= blockBase.y;
    }
    if (!ImportLimits::withinReach(reach)) {
        entityWarnings().note(tr("Shapes beyond the reach of a drawing"));
        return false;
    }
    shape->loadSerial = nextShapeId++;
    colorMap.addShape(currentColour, shape);
    currentGroup->AddChild(owned.release(), false);
    return true;
}

bool DXFTranslator::placePath(DxfPathBuilder& path)
{
    if (path.vertexCount() < 2)
        return false;
    return placeShape(path.take());
}

void DXFTranslator::readHeader()
{
    QByteArray variable;
    int code = 0;
    QByteArray value;
    while (reader.nextPair(code, value)) {
        if (code == 0 && value == "ENDSEC")
            break;
        double number = 0.0;
        if (code == 9) {
            variable = value;
        } else if ((code == 10 || code == 20) && dxf::toDouble(value, number)) {
            if (variable == "$EXTMIN")
                (code == 10 ? extMinX : extMinY) = number;
            else if (variable == "$EXTMAX")
                (code == 10 ? extMaxX : extMaxY) = number;
        } else if (code == 70 && autoDetectUnits && variable == "$INSUNITS") {
            int units = 0;
            if (dxf::toInt(value, units)) {
                if (const std::optional<double> scale = insunitsScale(units))
                    unitScale = float(*scale);
            }
        } else if (code == 1 && variable == "$ACADVER") {
            textDecoder.setVersion(value);
        } else if (code == 3 && variable == "$DWGCODEPAGE") {
            textDecoder.setCodePage(value);
        }
    }
    checkExtents();
}

void DXFTranslator::checkExtents()
{
    const double width = extMaxX - extMinX;
    const double height = extMaxY - extMinY;
    if (width < 0.0 || height < 0.0 || width > kMaxExtent || height > kMaxExtent)
        extMinX = extMinY = extMaxX = extMaxY = 0.0;
}

void DXFTranslator::skipRecord()
{
    int code = 0;
    QByteArray value;
    while (reader.nextRecordPair(code, value)) {
    }
}

void DXFTranslator::readTables()
{
    forEachRecord(reader, [this](const QByteArray& name) {
        if (name == "LAYER")
            readLayer();
        else if (name == "STYLE")
            readStyle();
        else if (name == "LTYPE")
            readLineType();
        else
            dxf::debugLine("Unhandled entity:", name);
    });
}

void DXFTranslator::readLayer()
{
    DXFLayer layer;
    int code = 0;
    QByteArray value;
    while (reader.nextRecordPair(code, value)) {
        switch (code) {
        case 2: layer.name = value; break;
        case 5: layer.handle = value; break;
        case 62: dxf::toInt(value, layer.colourIndex); break;
        case 70: dxf::toInt(value, layer.flags); break;
        case 420: {
            bool ok = false;
            const uint colour = value.toUInt(&ok);
            if (ok) {
                layer.trueColour = colour;
                layer.hasTrueColour = true;
            }
            break;
        }
        default: break;
        }
    }
    if (layer.colourIndex < kColourByLayer) {
        if (layer.colourIndex < 0) {
            layer.visible = false;
            layer.colourIndex = -layer.colourIndex;
        }
        layer.colour = layer.hasTrueColour ? QColor::fromRgb(layer.trueColour & 0xFFFFFFu) : aciColor(layer.colourIndex);
        if (debugLogFlag())
            qDebug().noquote() << "Layer:" << layer.name << "idx:" << layer.colourIndex << "RGB:"
                               << layer.colour.red() << layer.colour.green() << layer.colour.blue();
    } else {
        qDebug() << "layer color > 255";
    }
    layerTable[layer.name] = layer;
}

void DXFTranslator::readStyle()
{
    DXFTextStyle style;
    int code = 0;
    QByteArray value;
    double number = 0.0;
    while (reader.nextRecordPair(code, value)) {
        switch (code) {
        case 2: style.name = textDecoder.decode(value); break;
        case 3: style.fontFile = textDecoder.decode(value); break;
        case 40: if (dxf::toDouble(value, number)) style.height = float(number); break;
        case 41: if (dxf::toDouble(value, number)) style.widthFactor = float(number); break;
        case 1000: style.fontFamily = textDecoder.decode(value); break;
        default: break;
        }
    }
    if (!style.name.isEmpty())
        styleTable.insert(style.name.toUpper(), style);
}

void DXFTranslator::readLineType()
{
    DXFLineType type;
    int count = 0;
    int code = 0;
    QByteArray value;
    double number = 0.0;
    while (reader.nextRecordPair(code, value)) {
        if (code == 2)
            type.name = textDecoder.decode(value);
        else if (code == 40 && dxf::toDouble(value, number))
            type.patternLength = float(number);
        else if (code == 49 && dxf::toDouble(value, number))
            type.elements.append(float(number));
        else if (code == 73)
            dxf::toInt(value, count);
    }
    if (!type.name.isEmpty() && count > 1 && type.patternLength > 0.0f && std::isfinite(type.patternLength))
        lineTypeTable.insert(type.name.toUpper(), type);
}

void DXFTranslator::readObjects()
{
    forEachRecord(reader, [this](const QByteArray& name) {
        if (name == "DICTIONARY")
            readDictionary();
        else if (name == "XRECORD")
            readXRecord();
    });
}

void DXFTranslator::readDictionary()
{
    QByteArray handle;
    int code = 0;
    QByteArray value;
    while (reader.nextRecordPair(code, value)) {
        if (code == 5) {
            handle = value;
        } else if (code == 3 && value == "ACAD_MTEXT_2008_RT") {
            if (!reader.nextPair(code, value))
                return;
            if (code == 360 && !handle.isEmpty()) {
                mtextDictionaries.insert(handle, value);
                return;
            }
        }
    }
}

void DXFTranslator::readXRecord()
{
    QByteArray handle;
    int code = 0;
    QByteArray value;
    while (reader.nextRecordPair(code, value)) {
        if (code == 5) {
            handle = value;
        } else if (code == 1) {
            if (!handle.isEmpty())
                xrecordTexts.insert(handle, value);
            return;
        }
    }
}

void DXFTranslator::readCommonCode(int code, const QByteArray& value)
{
    switch (code) {
    case 5:
        dxf::debugLine("  ID:", value);
        break;
    case 8: {
        const auto layer = layerTable.find(value);
        if (layer != layerTable.end()) {
            currentLayer = layer->second;
            if (!entityTrueColour)
                currentColour = currentLayer.colour;
            entityVisible = currentLayer.visible;
        }
        break;
    }
    case 60: {
        int hidden = 0;
        if (dxf::toInt(value, hidden))
            entityVisible = hidden == 0;
        break;
    }
    case 62: {
        qint64 number = 0;
        if (!dxf::toInt64(value, number) || number == kColourByLayer || entityTrueColour)
            break;
        const quint32 bits = quint32(number);
        if (number < 0 || number > kColourByLayer)
            currentColour = QColor::fromRgb(bits & 0xFFFFFFu);
        else
            currentColour = aciColor(int(number));
        break;
    }
    case 420: {
        // The true colour wins over the index (62), which files also write
        // for readers without true colours, in whatever order.
        qint64 number = 0;
        if (!dxf::toInt64(value, number))
            break;
        currentColour = QColor::fromRgb(quint32(number) & 0xFFFFFFu);
        entityTrueColour = true;
        break;
    }
    default:
        break;
    }
}

void DXFTranslator::readEntities(bool blockMode)
{
    const bool ignoreText = prefs && prefs->DxfIgnoreText;
    int code = 0;
    QByteArray name;
    while (!limitReached && reader.nextPair(code, name)) {
        if (code != 0)
            continue;
        if (name == "ENDSEC")
            break;
        dxf::debugLine("", name);
        entityVisible = true;
        entityTrueColour = false;
        if (blockMode && name == "BLOCK")
            beginBlock();
        else if (blockMode && name == "ENDBLK")
            endBlock();
        else if (name == "LWPOLYLINE")
            readLWPolyline();
        else if (name == "POLYLINE")
            readPolyline();
        else if (name == "LINE")
            readLine();
        else if (name == "CIRCLE")
            readCircle();
        else if (name == "ELLIPSE")
            readEllipse();
        else if (name == "ARC")
            readArc();
        else if (name == "MTEXT" && !ignoreText)
            readMText();
        else if (name == "TEXT" && !ignoreText)
            readText();
        else if (name == "ATTRIB")
            readAttrib();
        else if (name == "DIMENSION")
            readDimension();
        else if (name == "SPLINE")
            readSpline();
        else if (name == "INSERT")
            readInsert();
        else
            noteUnhandledEntity(name);
    }
}

void DXFTranslator::noteUnhandledEntity(const QByteArray& name)
{
    dxf::debugLine("Unhandled entity:", name);
    // Records that draw nothing of their own.
    static const QByteArrayList silent{"ATTDEF", "SEQEND", "VERTEX", "VIEWPORT"};
    if (silent.contains(name))
        return;
    const bool plain = !name.isEmpty() && name.size() <= 32
        && std::all_of(name.begin(), name.end(), [](char c) { return std::isupper(uchar(c)) || std::isdigit(uchar(c)) || c == '_'; });
    entityWarnings().note(plain ? tr("%1 entities (not supported)").arg(QString::fromLatin1(name))
                        : tr("Entities of unknown kinds"));
}

ImportWarnings& DXFTranslator::entityWarnings()
{
    return inBlock && currentBlock ? currentBlock->warnings : warnings;
}

void DXFTranslator::autoCloseShapes(GroupShape* result)
{
    QList<GroupShape*> work{result};
    for (qsizetype next = 0; next < work.size(); ++next) {
        GroupShape* group = work[next];
        QList<Shape*> paths;
        for (MinNode* node = group->children.head; node;) {
            auto* child = static_cast<Shape*>(node);
            node = node->next;
            if (child->GetType() == ShapeKind::Path) {
                group->RemoveChild(child, false);
                paths.append(child);
            } else if (child->GetType() == ShapeKind::Group) {
                work.append(static_cast<GroupShape*>(child));
            }
        }
        while (!paths.isEmpty()) {
            // One layer at a time, in the order the layers first appear.
            const CutSetting* layer = paths.first()->cutSetting;
            QList<Shape*> set;
            for (qsizetype i = 0; i < paths.size();) {
                if (paths[i]->cutSetting == layer)
                    set.append(paths.takeAt(i));
                else
                    ++i;
            }
            ShapeJoiner joiner;
            joiner.setShapes(set);
            joiner.tolerance = prefs->DXFAutoClose;
            joiner.undoable = false;
            joiner.showProgress = !silentErrors;
            if (joiner.run())
                set = joiner.results;
            for (Shape* shape : std::as_const(set))
                group->AddChild(shape, false);
        }
        group->invalidate();
    }
}
