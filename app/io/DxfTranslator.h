#pragma once

#include "io/DxfBlockWarnings.h"
#include "io/DxfGroupReader.h"
#include "io/DxfTextDecoder.h"
#include "io/DxfWriter.h"
#include "io/Translator.h"

#include "geometry/Point2.h"

#include <QColor>
#include <QHash>
#include <QList>
#include <QMap>
#include <QSet>
#include <QString>

#include <initializer_list>
#include <map>
#include <memory>

class GroupShape;
class PathShape;
class Shape;
class TextShape;
struct DxfPathBuilder;

// A record of the LAYER table.
struct DXFLayer {
    QByteArray handle;
    QByteArray name;
    QColor colour;        // invalid for a colour number of 256 or more
    int colourIndex = 0;  // made positive
    quint32 trueColour = 0;
    int flags = 0;
    bool visible = true;  // a negative colour number hides the layer
    bool hasTrueColour = false;
};

// A record of the STYLE table.
struct DXFTextStyle {
    QString name;
    float height = 0.0f;
    float widthFactor = 1.0f;
    QString fontFile;   // code 3
    QString fontFamily; // code 1000 (extended data)
};

// A record of the LTYPE table: dashes (positive), gaps (negative) and dots (0).
struct DXFLineType {
    QString name;
    float patternLength = 0.0f;
    QList<float> elements;
};

// A block definition; its group holds the block's entities.
struct DXFBlock {
    QByteArray name;
    std::unique_ptr<GroupShape> group;
    QSet<QByteArray> references; // block names its INSERTs still wait for
    qint64 shapeCount = 0;       // shapes below the group, placeholders included
    int depth = 1;               // levels of blocks inside each other, itself included
    ImportWarnings warnings;     // what its entities could not draw
    QSet<QByteArray> inserts;    // every block name its INSERTs give
    DXFBlock();
    ~DXFBlock();
};

// Where an INSERT places its block: point in millimetres, scale, rotation
// (degrees) and, for an array insert, the grid (spacings in millimetres).
struct DxfPlacement {
    Point2 position;
    Point2 scale{1.0f, 1.0f};
    float rotation = 0.0f;
    int columns = 1;
    int rows = 1;
    float columnSpacing = 0.0f;
    float rowSpacing = 0.0f;

    qint64 copies() const { return qint64(columns) * qint64(rows); }
};

// An INSERT met inside a block definition, waiting for its block.
struct PendingInsert {
    QByteArray blockName;
    PathShape* placeholder = nullptr; // holds the insert's place in the parent
    GroupShape* parent = nullptr;
    DXFBlock* parentBlock = nullptr;
    DxfPlacement placement;
};

// Reads DXF drawings (the text form, every version) into one group of shapes
// in millimetres, on layers by colour: header units and extents, layers,
// text styles and line types, lines, circles, arcs, ellipses, polylines and
// polyface meshes, blocks and (array) inserts, splines, TEXT, ATTRIB and
// MTEXT. The drawing's lower-left extents corner becomes the origin.
//
// Hostile input is bounded: every shape made or copied counts against the
// import limits (an insert whose copies would pass them ends the import with
// a message), blocks nested deeper than the limit count as circular, and
// non-finite or out-of-reach numbers drop their entity.
class DXFTranslator : public Translator, public DXFWriter
{
public:
    DXFTranslator();
    ~DXFTranslator() override;

    QString GetName() const override { return QStringLiteral("AutoCAD DXF"); }
    Shape* Import(const char* data, qint64 size) override;
    // Writes the shapes through the DXF writer; false when a write failed.
    bool Export(const QList<Shape*>& shapes, QIODevice* device) override;

    // What the header and tables gave, for the tests.
    const std::map<QByteArray, DXFLayer>& layers() const { return layerTable; }
    const QMap<QString, DXFTextStyle>& styles() const { return styleTable; }
    const QMap<QString, DXFLineType>& lineTypes() const { return lineTypeTable; }
    Point2 extentsMinimum() const { return Point2(float(extMinX), float(extMinY)); }

private:
    // The import and the non-entity sections (DxfTranslator.cpp).
    void reportFailure(const QString& text) const;
    // Moves to the first section of that name (sections may come in any order).
    bool findSection(const QByteArray& name);
    void readHeader();
    void checkExtents();
    void readTables();
    void readLayer();
    void readStyle();
    void readLineType();
    void readObjects();
    void readDictionary();
    void readXRecord();
    void readCommonCode(int code, const QByteArray& value);
    void readEntities(bool blockMode);
    // Notes an entity kind the import does not draw in the warnings.
    void noteUnhandledEntity(const QByteArray& name);
    // Where what an entity cannot draw is noted: the block under way's own
    // warnings (they count once an insert reaches the block), else the import's.
    ImportWarnings& entityWarnings();
    void skipRecord();
    // Joins the paths of each group that meet within DXFAutoClose, layer by layer.
    void autoCloseShapes(GroupShape* result);

    // Shared by the entity readers.
    Point2 mapPoint(double x, double y) const;
    float mapLength(double value) const { return float(value * double(unitScale)); }
    // Whether count more shapes fit the limits; when not, the import ends.
    bool allowShapes(qint64 count);
    // Gives the shape its serial and colour and appends it to the current
    // group; a shape out of reach, beyond the limits or without a group is
    // deleted. False when it was dropped.
    bool placeShape(Shape* shape);
    bool placePath(DxfPathBuilder& path);

    // Lines, circles, arcs, ellipses, polylines, dimensions (DxfTranslatorEntities.cpp).
    // The numbers of an entity read in two stages: before its first code 10
    // every code is a common code (geometry codes that come early are
    // ignored); from there on the listed codes are the entity's numbers,
    // extrusion x and y (210, 220) are passed over and others are common.
    QHash<int, double> readGeometryCodes(std::initializer_list<int> own);
    void readLine();
    void readCircle();
    void readArc();
    void readEllipse();
    void readLWPolyline();
    void readPolyline();
    void readDimension();
    void addDashedLine(DxfPathBuilder& path, const Point2& start, const Point2& end, const DXFLineType& type,
                       double typeScale) const;

    // Blocks and inserts (DxfTranslatorBlocks.cpp).
    void beginBlock();
    void endBlock();
    void readInsert();
    void resolveBlockInserts();
    void dropPendingInserts();
    // Takes the insert's placeholder out of its parent and deletes it.
    void dropPlaceholder(const PendingInsert& insert);
    // Drops the pending inserts that sit in the block's tree and the colour
    // entries of its shapes, then deletes it.
    void discardBlock(std::unique_ptr<DXFBlock> block);
    void forgetInsertsNamed(const QByteArray& name);
    void forgetInsertsInside(const DXFBlock* block);
    // Copies of the block for every cell of the placement, each registered
    // under its source's colours; none (import ended) beyond the limits.
    QList<Shape*> placeBlockCopies(const DXFBlock& block, const DxfPlacement& placement);

    // Splines (DxfTranslatorSpline.cpp).
    void readSpline();
    struct SplineCodes;
    void readSplineCodes(SplineCodes& spline);

    // Text (DxfTranslatorText.cpp).
    void readText();
    void readAttrib();
    void readText(bool attribute);
    void readMText();
    struct MTextCodes;
    void readMTextCodes(MTextCodes& codes);
    void placeMText(MTextCodes& codes);
    QByteArray readXDictionaryHandle();
    QString styleFontName(const QString& styleName) const;
    // Positions a text shape for the font's metrics; false when the font
    // gives no size to lay it out with.
    bool finishTextShape(TextShape* shape, float dxfHeight, int verticalAlign);

    DxfGroupReader reader;
    QHash<QByteArray, qint64> sectionStarts; // of the data being imported
    DxfTextDecoder textDecoder;

    double extMinX = 0.0;
    double extMinY = 0.0;
    double extMaxX = 0.0;
    double extMaxY = 0.0;
    std::map<QByteArray, DXFLayer> layerTable;
    QMap<QString, DXFTextStyle> styleTable;
    QMap<QString, DXFLineType> lineTypeTable;
    QHash<QByteArray, QByteArray> mtextDictionaries; // dictionary handle -> xrecord handle
    QHash<QByteArray, QByteArray> xrecordTexts;      // xrecord handle -> its text

    GroupShape* currentGroup = nullptr;
    bool inBlock = false;
    std::unique_ptr<DXFBlock> currentBlock; // the definition under way, owned until ENDBLK
    Point2 blockBase;
    std::map<QByteArray, std::unique_ptr<DXFBlock>> blocks;
    std::map<QByteArray, QList<PendingInsert>> pendingInserts;
    DxfBlockWarnings blockWarnings;
    QSet<QByteArray> modelInserts; // the block names the model space's INSERTs give

    QColor currentColour = Qt::black;
    DXFLayer currentLayer;
    bool entityVisible = true;
    bool entityTrueColour = false; // the entity gave code 420, so its 62 and layer colour are passed over
    qint32 nextShapeId = 0;
    qint64 shapesMade = 0;
    bool limitReached = false;
    QString failure; // why the import ended early
};
