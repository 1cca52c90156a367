#pragma once

#include "io/SvgLength.h"
#include "io/SvgReferenceChain.h"
#include "io/SvgStyleSheet.h"
#include "io/Translator.h"

#include "geometry/Rect2.h"
#include "geometry/XForm.h"
#include "shapes/text/TextFont.h"

#include <QColor>
#include <QDomElement>
#include <QHash>
#include <QMap>
#include <QStringList>
#include <QString>

#include <map>
#include <optional>

class BitmapShape;
class SvgClipArea;
class GroupShape;
class PathShape;
class QDomDocument;
class QDomElement;
class QDomNode;
class QXmlStreamWriter;
class Shape;
struct PathGeometry;
struct SvgTextCharacter;
struct SvgTextContent;
struct SvgTextStyle;
class TextShape;

// The viewBox of a viewport; not valid when absent, unreadable or without area.
struct SvgViewBox {
    float x = 0.0f;
    float y = 0.0f;
    float width = 0.0f;
    float height = 0.0f;
    bool valid = false;
};

// What a fill or stroke asks for: nothing given (inherited from nowhere), none,
// a paint of no opacity (which SVG draws as none), or a paint.
enum class SvgPaintUse { NotGiven, None, Transparent, Painted };

// Reads SVG documents into one group of shapes in document millimetres (y
// up), on layers by colour: viewports and their units, groups, nested svg
// (cut to its viewport), symbol, switch, links, clip paths (cut with the clip
// area), "use" of any element, style sheets, paints (paint servers as a
// colour), paths and the basic shapes, embedded images and text. What it
// cannot take, and what SVG would not paint, is named in `warnings`; a
// reference that leads back to itself is left out.
//
// Hostile input is bounded: the nesting depth is checked before the DOM is
// built, every shape made or copied counts against the import limits (the
// import then fails with a message), no address is ever fetched and a linked
// image file is read only below the source folder the caller set.
class SVGTranslator : public Translator
{
public:
    SVGTranslator();
    ~SVGTranslator() override;

    QString GetName() const override { return QStringLiteral("SVG"); }
    Shape* Import(const char* data, qint64 size) override;

    static bool parseLength(const QString& text, float& value, SvgUnit& unit);
    // The element's name without a namespace prefix ("svg:rect" is "rect").
    static QString localName(const QDomElement& element);
    float lengthToMm(float value, SvgUnit unit) const { return units.lengthToMm(value, unit); }
    float userLength(float value, SvgUnit unit) const { return units.userLength(value, unit); }
    // Resolves the element's paint colour: style, classes, stroke and fill
    // attributes, then its ancestors. None reports that it asks for no paint;
    // transparent, that the paint it asks for has no opacity.
    bool elementColor(const QDomElement& element, QColor& colour, bool& none, bool* transparent = nullptr);

    const SvgUnitScale& unitScale() const { return units; }
    void setPixelSize(float mmPerPixel) { units.mmPerPixel = mmPerPixel; }
    // Whether count more shapes may be made within the limits; when not, the
    // import fails with a message.
    bool allowShapes(qint64 count);

    // --- export ---
    // Writes the shapes as one SVG document in millimetres on the open device
    // (SvgTranslatorExport.cpp): false for an empty list or when a write
    // failed. Groups and virtual arrays are written as their members; shapes
    // on fill layers become even-odd compound paths, outlines with their holes.
    bool Export(const QList<Shape*>& shapes, QIODevice* device) override;
    bool writeDocument(const QList<Shape*>& shapes, QXmlStreamWriter& writer);
    // Every element gets an "id": the export number it stores in the shape's
    // loadSerial (1, 2, ... in collection order).
    bool writeIds = false;
    // Fill shapes are written as themselves, not merged into compound paths.
    bool keepFillShapes = false;

private:
    // The working lists of one export (SvgTranslatorExport.cpp).
    struct ExportLists;
    void collectShapes(Shape* shape, ExportLists& lists);
    void collectFillShape(Shape* shape, ExportLists& lists);
    static void mergeFillPaths(ExportLists& lists);
    void writeShape(QXmlStreamWriter& writer, Shape* shape) const;
    void writeEllipse(QXmlStreamWriter& writer, Shape* shape) const;
    void writeRect(QXmlStreamWriter& writer, Shape* shape) const;
    void writePath(QXmlStreamWriter& writer, Shape* shape) const;
    void writeImage(QXmlStreamWriter& writer, Shape* shape) const;
    void writeTransform(QXmlStreamWriter& writer, const Shape* shape) const;
    void writeStyle(QXmlStreamWriter& writer, const Shape* shape) const;
    void writeId(QXmlStreamWriter& writer, const Shape* shape) const;
    int nextId = 1;

    friend class SvgPathReader; // builds the subpaths of one path element
    using Handler = void (SVGTranslator::*)(const QDomElement&, const XForm&, GroupShape*, QColor);

    // The document and its containers (SvgTranslator.cpp).
    bool parseDocument(const QByteArray& bytes, QDomDocument& document);
    void reportFailure(const QString& title, const QString& text) const;
    static SvgViewBox readViewBox(const QDomElement& element);
    void detectGenerator(const QDomNode& document);
    void parseRoot(const QDomElement& element, XForm& viewport);
    void applyDocumentAxes(XForm& viewport) const;
    void parseElement(const QDomElement& container, const XForm& parent, GroupShape* target, QColor colour);
    void parseChild(const QDomElement& element, const QString& name, const XForm& parent, GroupShape* target,
                    QColor colour);
    void noteEffects(const QDomElement& element, const QString& name);
    // Whether the element's name belongs to an XML namespace other than SVG's.
    static bool inForeignNamespace(const QDomElement& element);
    // Names a foreign element in the warnings when it or its content looks like drawing.
    void noteForeign(const QDomElement& element);
    QDomElement chosenSwitchChild(const QDomElement& element) const;
    void parseSwitch(const QDomElement& element, const XForm& parent, GroupShape* target, QColor colour);
    void parseNestedSvg(const QDomElement& element, const XForm& parent, GroupShape* target);
    // A nested svg, or an svg or symbol drawn by a use (whose width and height win).
    void parseViewport(const QDomElement& element, const XForm& parent, GroupShape* target, QColor colour,
                       const QDomElement* use);
    void parseGroup(const QDomElement& element, const XForm& parent, GroupShape* target, QColor colour);
    Shape* buildGroup(const QDomElement& element, const XForm& parent, QColor& colour);

    // Properties (SvgTranslatorStyle.cpp).
    static QString hrefOf(const QDomElement& element);
    QDomElement elementById(const QString& reference) const;
    // The value the element gives a property itself: its style attribute,
    // then the style sheet rules that match it, then the presentation
    // attribute; empty when none.
    QString specifiedValue(const QDomElement& element, const QString& property) const;
    // The nearest value given on the element or those it inherits from (the
    // root of a use's copy inherits from the use).
    QString inheritedValue(const QDomElement& element, const QString& property) const;
    // The colour property, inherited from the given level of the reference chain.
    QColor currentColour(const QDomElement& element, qsizetype level) const;
    // A gradient's first stop colour (of the gradients it refers to when it
    // has no stops), or the fixed colour of patterns.
    bool paintServerColour(const QDomElement& referrer, const QString& id, QColor& colour);
    bool serverColour(const QDomElement& server, QColor& colour) const;
    // Whether the inherited opacity property is zero.
    bool zeroOpacity(const QDomElement& element, const QString& property) const;
    // The inherited fill or stroke, and with its opacity property.
    SvgPaintUse resolvePaint(const QDomElement& element, const QString& property, QColor& colour);
    SvgPaintUse visiblePaint(const QDomElement& element, const QString& property, QColor& colour);
    // Names the element that a reference came back to in the warnings, once,
    // and marks the references of the loop.
    void noteLoop(const QDomElement& element);
    // Deletes a shape made by the import, with the colour map's entries of it.
    void discardShape(Shape* shape);
    bool isDisplayed(const QDomElement& element) const;
    bool isVisible(const QDomElement& element) const;
    // The computed font size in user units (16 when nowhere given).
    float fontSizeOf(const QDomElement& element) const;
    float fontSizeOf(const QDomElement& element, qsizetype level) const;
    SvgLengthBasis lengthBasis(const QDomElement& element) const;
    // A length attribute in user units: fallback when absent or unreadable
    // (given then false).
    float lengthAttribute(const QDomElement& element, const QString& name, SvgAxis axis, float fallback = 0.0f,
                          bool* given = nullptr) const;
    // The box of a viewport (x, y, width, height) mapped from its viewBox
    // with the preserveAspectRatio text: the transform into the parent space.
    static XForm viewBoxTransform(const SvgViewBox& box, const QString& aspect, const Rect2& viewport);
    void indexDocument(const QDomElement& root);
    // False, said, when the file draws more elements than shapes an import may make
    // (countSvgElements); a large drawing is noted with the memory it takes.
    bool admitsDrawing(qint64 drawn);
    void reportTooManyShapes() const;

    // "use" (SvgTranslatorUse.cpp): the referenced element is parsed again
    // for each copy, after the shapes it would make are counted.
    void parseUse(const QDomElement& element, const XForm& parent, GroupShape* target, QColor colour);
    // At most how many shapes the element makes (limit + 1 when more); the
    // uses in it are followed to the given depth.
    qint64 shapeEstimate(const QDomElement& element, qsizetype depth, bool& truncated);

    // Shapes made by the handlers (SvgTranslatorShapes.cpp).
    // Whether a shape's bounds are finite and of a size a machine can have.
    static bool withinReach(const Rect2& bounds);
    void noteBeyondReach();
    bool ownTransform(const QDomElement& element, const XForm& parent, XForm& composed, bool warn = true);
    // The colour of a shape, false when SVG paints nothing of it (a paint
    // without opacity is named in the warnings); in clip content every shape counts.
    bool resolveColour(const QDomElement& element, QColor& colour);
    void placeShape(Shape* shape, const QColor& colour, GroupShape* target);
    void placePathPiece(PathShape* path, GroupShape* target);
    void parsePath(const QDomElement& element, const XForm& parent, GroupShape* target, QColor colour);
    void parsePolyline(const QDomElement& element, const XForm& parent, GroupShape* target, QColor colour,
                       bool closed);
    void parsePolygonElement(const QDomElement& element, const XForm& parent, GroupShape* target, QColor colour);
    void parsePolylineElement(const QDomElement& element, const XForm& parent, GroupShape* target, QColor colour);
    void parseLine(const QDomElement& element, const XForm& parent, GroupShape* target, QColor colour);
    void parseRect(const QDomElement& element, const XForm& parent, GroupShape* target, QColor colour);
    void parseCircle(const QDomElement& element, const XForm& parent, GroupShape* target, QColor colour);
    void parseEllipse(const QDomElement& element, const XForm& parent, GroupShape* target, QColor colour);
    void addEllipse(const XForm& xf, const Point2& centre, const Point2& radii,
                    const QColor& colour, GroupShape* target);

    // Clipping of drawn elements (SvgTranslatorClip.cpp).
    QDomElement clipPathOf(const QDomElement& element) const;
    // The shape or text a child of a clip path draws (itself, or what a use
    // of it refers to); none for content that SVG does not draw in a clip.
    QDomElement clipContentTarget(const QDomElement& child) const;
    // The clip's area in the user space given, each child under its
    // clip-rule, paint ignored; false when it cannot be applied exactly (text
    // in it, or units of the bounding box).
    bool buildClipRegion(const QDomElement& clip, const XForm& userSpace, SvgClipArea& area);
    void parseClipped(const QDomElement& element, const QString& name, const QDomElement& clip, const XForm& parent,
                      GroupShape* target, QColor colour);
    // Moves the content's shapes into target, cut to the viewport's corners.
    void clipToViewport(const QList<Point2>& corners, GroupShape* content, GroupShape* target);
    // Adds the pieces (leaves) to target cut to the area: closed ones by
    // area, open ones as lines; those that cannot be cut come in whole, named.
    void cutToArea(const QList<Shape*>& pieces, const SvgClipArea& area, bool exact, GroupShape* target);
    // The piece cut by the clip's outline into kept; false when the clipping library refused it.
    bool intersectWithArea(Shape* piece, GroupShape& outline, QList<Shape*>& kept);
    void noteClipTooLarge();

    // Images (SvgTranslatorImages.cpp).
    void parseImage(const QDomElement& element, const XForm& parent, GroupShape* target, QColor colour);
    QByteArray imageBytes(const QString& reference);
    QByteArray linkedImageBytes(const QString& reference) const;
    void placeImage(const QDomElement& element, const XForm& parent, GroupShape* target, const QColor& colour,
                    BitmapShape* bitmap);
    void attachClipPath(const QDomElement& element, const XForm& composed, GroupShape* target, BitmapShape* bitmap);

    // Text (SvgTranslatorText.cpp): the characters of a text and its tspans
    // are gathered with their styles and positions, then laid out in chunks
    // (each starting at an absolute position, aligned by its text-anchor) of
    // runs, one text shape per run.
    void parseText(const QDomElement& element, const XForm& parent, GroupShape* target, QColor colour);
    SvgTextStyle textStyleOf(const QDomElement& element, const SvgTextStyle& parent);
    // basis: the element's, worked out by the first list that has a value.
    QList<float> lengthList(const QDomElement& element, const QString& name, SvgAxis axis,
                            std::optional<SvgLengthBasis>& basis) const;
    void collectText(const QDomElement& element, const SvgTextStyle& parent, bool preserve, SvgTextContent& content);
    void appendTextCharacters(const QString& text, const SvgTextStyle& style, bool preserve, SvgTextContent& content);
    void layoutText(const QList<SvgTextCharacter>& characters, GroupShape* target);
    // A text shape of the run (nullptr past the shape limit) and its advance.
    TextShape* makeTextShape(const QString& text, const SvgTextStyle& style, float& advance);
    void placeTextShape(TextShape* shape, const Point2& pen, const SvgTextStyle& style, int alignH, GroupShape* target);

    SvgUnitScale units;
    QHash<QString, QDomElement> elementsById;
    // The uses and clip paths being followed, innermost last.
    SvgReferenceChain references;
    // The ids (or names) of elements a reference came back to.
    QStringList loopedElements;
    bool readingClip = false; // shapes of clip content: their geometry is the clip, their paint ignored
    QDomElement clippedElement; // being parsed for its clip, which is applied after
    Point2 viewportSize; // of the nearest viewport, in its user units
    Point2 rootViewportSize;
    SvgStyleSheet styleSheet;
    // shapeEstimate of each use target, by id.
    QHash<QString, qint64> useEstimates;
    // The font each family named by a text resolved to in this import: the
    // lookup asks the system's font configuration each time, and a text placed
    // character by character makes a run, and a lookup, per character. A
    // tree, one node a family: a hash's first block of entries has room for
    // many fonts, allocated and freed by each import for one or two. Each
    // holds the family as the last text set it up.
    std::map<QString, TextFont> fontsByFamily;
    XForm documentTransform;
    qint64 shapesMade = 0;
    qint64 imageBytesDecoded = 0;
    bool limitReached = false;
};
