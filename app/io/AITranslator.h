#pragma once

#include "io/PdfContentInterpreter.h"
#include "io/PdfObjectTable.h"
#include "io/PdfPageChooser.h"
#include "io/PdfParser.h"
#include "io/PdfStreamFilters.h"
#include "io/PdfClipRegion.h"
#include "io/PdfFonts.h"
#include "io/PdfTextObject.h"
#include "io/Translator.h"

#include "geometry/Point2.h"
#include "geometry/Rect2.h"
#include "geometry/XForm.h"

#include <QByteArrayList>
#include <QColor>
#include <QHash>
#include <QList>

#include <memory>

class GroupShape;
class PathShape;
class QIODevice;
class QImage;
struct PdfImageInfo;

// Illustrator, PDF and SignCut art. The bytes choose the road: PDF content
// ("%PDF-") is read into an object table, and either Illustrator's private
// data of the first page or one page the user picks is imported; PostScript
// content ("%!PS-Adobe-") is read line by line, Illustrator's compressed
// private data unpacked and imported by a nested translator. Shapes are
// written as an Illustrator 5 file (PostScript text with the document
// structuring comments and procedure sets that Illustrator 5 readers expect).
class AITranslator : public Translator
{
public:
    AITranslator();
    ~AITranslator() override;

    QString GetName() const override { return QStringLiteral("Illustrator"); }

    // --- export ---
    // Writes every vector shape's outline as stroked paths in the layer's
    // CMYK colour, in points (AITranslatorExport.cpp). False for an empty list
    // or when a write failed.
    bool Export(const QList<Shape*>& shapes, QIODevice* device) override;
    // The comments, prolog, setup and layer opening.
    bool writeHeader(const QList<Shape*>& shapes, QIODevice* device);
    // One shape's subpaths; groups and virtual arrays recurse.
    bool writeShape(Shape* shape, QIODevice* device);

    // --- import ---
    Shape* Import(const char* bytes, qint64 size) override;

    // Whether the first page carries /PieceInfo /Illustrator /Private.
    bool hasIllustratorPrivateData();
    // Imports the page of the zero-based index: its private data, else (when
    // privateOnly is clear) its content.
    Shape* readPdfPages(qint32 index, bool privateOnly);
    // Joins the private data streams and imports them with a nested translator.
    Shape* importPrivateData(const PDFObject_Dictionary* privateData);
    // The header comments of the PostScript road; always true.
    bool readAiHeader();
    Shape* importPostScript();
    // Interprets one content stream from start, line by line or token by
    // token (PdfContentInterpreter.cpp).
    void interpretContent(const PDFObject_Dictionary* holder, const QByteArray& content, qint32 start);
    // Draws a form XObject into a group of its own, with pending paths of its
    // own; a form already being drawn, or forms or groups nested deeper than
    // the limit, are skipped.
    void drawForm(const PDFObject_Stream* form);
    // Counts one more shape against the import's limit; false beyond it.
    bool allowShape();
    // The resources of a page or form: its own, else the page tree's.
    const PDFObject_Dictionary* resourcesOf(const PDFObject_Dictionary* holder) const;

    // Images (AITranslatorImages.cpp): an image XObject's parameters, the
    // placed image shape (null when it cannot be decoded), inline images
    // from position (which moves past their "EI"), and the shape of a
    // decoded image placed by the current matrix.
    bool readImageXObject(const PDFObject_Dictionary* dict, const QByteArray& data, PdfImageInfo& info);
    Shape* placeImageXObject(const PDFObject_Dictionary* dict, const QByteArray& data);
    void readInlineImage(const QByteArray& content, qint64& position);
    Shape* makeImageShape(const QImage& image, const Point2& origin);
    // The Illustrator raster operator "XI" (AITranslatorRaster.cpp).
    void placeRaster();

    // The page number chosen last for a PDF import, for the whole process.
    static int lastImportedPdfPage;
    // Private data inside private data: how deep nested imports may go.
    static constexpr int maxPrivateDataNesting = 4;

    PdfPageChooser pageChooser = PdfPageChooser::interactive();
    // 0 for the file itself; one more for each nested import of private data.
    int nestingLevel = 0;

    // Interpretation state, read and written by the content interpreter.
    QByteArrayList operandStack;
    QColor strokeColor{0, 0, 0, 255};
    QColor fillColor{0, 0, 0, 255};
    bool hasPdfContent = false;
    bool hasPostScriptContent = false;
    bool inRasterData = false;
    bool skippingTextBlock = false;
    QByteArray rasterEndMarker;
    float fileFormatVersion = 0.0f;
    bool epsCandidate = false;
    Rect2 pageBox;
    Point2 pageOrigin;
    float canvasScale = 1.0f;
    GroupShape* rootGroup = nullptr;    // owned until returned
    GroupShape* currentGroup = nullptr;
    bool inAiLayer = false;
    bool inTextObject = false;
    bool aiLayerIncluded = false;
    QByteArray colorSpaceName = "DeviceRGB";
    qint32 colorComponents = 3;
    qint32 colorSpaceKind = 1; // 0 grey, 1 RGB, 2 CMYK
    QList<XForm> transformStack;
    XForm ctm;
    // The clipping region, saved and restored with the matrix; a clipping
    // path ("W") waits for the next painting or discarding operator.
    PdfClipRegion clip;
    QList<PdfClipRegion> clipStack;
    bool clipPending = false;
    // The text parameters, saved and restored with the matrix, and the
    // fonts their text is drawn with.
    PdfTextState textState;
    QList<PdfTextState> textStateStack;
    std::unique_ptr<PdfFonts> fonts = std::make_unique<PdfFonts>();
    QList<PathShape*> pendingPaths; // built, not painted yet; owned while listed

    // Bounds of the interpretation: group nesting (starts beyond the limit
    // are left out and so are their ends), the group a form's content began
    // in (no group end leaves it), the forms being drawn, shapes made so far.
    int groupDepth = 0;
    int ignoredGroupStarts = 0;
    GroupShape* groupFloor = nullptr;
    QList<const PDFObject_Stream*> formsBeingDrawn;
    qint64 shapesCreated = 0;

    // The decoded-bytes budget and the unknown filters of this import.
    PdfDecodeContext decoding;
    // The file's indirect objects.
    PdfObjectTable objects;
    // The read state over the input: data, position, end.
    PdfParser reader;

private:
    void startImport(const char* bytes, qint64 size);
    Shape* importFile();
    bool skipBinaryEpsHeader();
    void scanObjects();
    bool isEncrypted() const;
    Shape* choosePdfPage();
    const PDFObject_Dictionary* firstPage();
    void placePageBox(float llx, float lly, float urx, float ury);
    Shape* finishContentGroup(bool keepEmpty);
    // The PostScript road's comment lines; a nested import's result (null
    // included) ends the road through done.
    Shape* handleComment(const QByteArray& line, qint64 lineStart, bool& done);
    void skipLinesUntil(const QByteArray& prefix, bool wholeLine);
    bool rasterEndFollows(const QByteArray& marker);
    // Imports unpacked or embedded Illustrator data with a nested translator.
    std::unique_ptr<AITranslator> makeNested();
    void takeBackFrom(const AITranslator& nested);
    void reportError(const QString& title, const QString& text) const;
    void reportUnknownFilters() const;
    // An inline image's dictionary text: its parameters, and its data with
    // the filters other than the image codecs applied.
    bool readInlineDictionary(const QByteArray& text, QByteArray& data, PdfImageInfo& info);
    QByteArray readRasterData(int encoding, qint64 keep);

    // Searches for raster end markers: from which offset, where found (-1 none).
    QHash<QByteArray, std::pair<qint64, qint64>> rasterMarkerSearches;
};

// A text for a one-line structuring comment: control characters (line
// breaks above all, which would start PostScript lines of their own) are
// dropped.
QString singleLineComment(const QString& text);
