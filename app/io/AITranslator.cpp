#include "io/AITranslator.h"

#include "base/CriticalMessage.h"
#include "base/DebugLogFlag.h"
#include "base/RenderPreferences.h"
#include "device/WorkspaceExtents.h"
#include "shapes/GroupShape.h"
#include "shapes/path/PathShape.h"

#include <QCoreApplication>
#include <QDebug>
#include <QSet>

#include <algorithm>

namespace {

constexpr float pointsToMm = 0.35277778f;

void debugLine(const QString& text)
{
    if (debugLogFlag())
        qDebug().noquote() << text;
}

// The binary header of encapsulated PostScript files.
constexpr uchar binaryEpsMagic[4] = {0xC5, 0xD0, 0xD3, 0xC6};

// Four numbers of an array (integers or reals), as a box.
bool readBox(const PDFObject_Array* array, float box[4])
{
    if (!array || array->items.size() != 4)
        return false;
    for (int i = 0; i < 4; ++i) {
        if (!pdfNumberValue(array->items[size_t(i)].get(), box[i]))
            return false;
    }
    return true;
}

} // namespace

int AITranslator::lastImportedPdfPage = 0;

AITranslator::AITranslator() : reader(objects, &objects, decoding)
{
}

// The result belongs to the caller; paths built but never painted are ours.
AITranslator::~AITranslator()
{
    qDeleteAll(pendingPaths);
}

void AITranslator::startImport(const char* bytes, qint64 size)
{
    operandStack.clear();
    objects.clear();
    objects.maxPageTreeDepth = limits.maxNestingDepth;
    decoding = PdfDecodeContext(limits.maxDecodedBytes);
    strokeColor = fillColor = QColor(0, 0, 0, 255);
    hasPdfContent = hasPostScriptContent = inRasterData = skippingTextBlock = epsCandidate = false;
    rasterEndMarker.clear();
    rasterMarkerSearches.clear();
    fileFormatVersion = 0.0f;
    pageBox = Rect2();
    pageOrigin = Point2();
    inAiLayer = inTextObject = aiLayerIncluded = false;
    colorSpaceName = "DeviceRGB";
    colorComponents = 3;
    colorSpaceKind = 1;
    transformStack.clear();
    clip = PdfClipRegion();
    clipStack.clear();
    clipPending = false;
    textState = PdfTextState();
    textStateStack.clear();
    fonts = std::make_unique<PdfFonts>();
    ctm = XForm();
    groupDepth = ignoredGroupStarts = 0;
    groupFloor = nullptr;
    formsBeingDrawn.clear();
    shapesCreated = 0;
    reader.maxDepth = limits.maxNestingDepth;
    reader.reset(bytes, bytes ? size : 0);
}

Shape* AITranslator::Import(const char* bytes, qint64 size)
{
    startImport(bytes, size);
    Shape* result = importFile();
    fonts->addWarnings(warnings);
    if (nestingLevel == 0) {
        reportUnknownFilters();
        reportWarnings(QStringLiteral("PDF ") + QCoreApplication::translate("PDF_Import", "Import"));
    }
    return result;
}

Shape* AITranslator::importFile()
{
    if (!skipBinaryEpsHeader())
        return nullptr;
    QByteArray line;
    reader.readLine(line);
    if (line.startsWith('%')) {
        if (line.startsWith("%PDF-")) {
            hasPdfContent = true;
            debugLine(QStringLiteral("File contains PDF content"));
        } else if (line.startsWith("%!PS-Adobe-")) {
            hasPostScriptContent = true;
            debugLine(QStringLiteral("File contains AI content"));
        }
    }
    if (line.contains(" EPSF")) {
        epsCandidate = true;
        debugLine(QStringLiteral("Candidate EPS file"));
    }
    if (!hasPdfContent && !hasPostScriptContent)
        return nullptr;
    if (hasPostScriptContent)
        return importPostScript();

    scanObjects();
    if (isEncrypted()) {
        reportError(QStringLiteral("PDF ") + QCoreApplication::translate("PDF_Import", "Error"),
                    QCoreApplication::translate("PDF_Import", "Encrypted PDF files are not supported"));
        return nullptr;
    }
    if (hasIllustratorPrivateData()) {
        if (Shape* shape = readPdfPages(0, true))
            return shape;
    }
    return choosePdfPage();
}

bool AITranslator::skipBinaryEpsHeader()
{
    if (reader.end <= 8 || reader.data[0] == '%')
        return true;
    if (!std::equal(binaryEpsMagic, binaryEpsMagic + 4, reinterpret_cast<const uchar*>(reader.data))) {
        reportError(QStringLiteral("Unsupported file type"),
                    QStringLiteral("This file does not appear to be an Adobe Illustrator file"));
        return false;
    }
    const auto* header = reinterpret_cast<const uchar*>(reader.data);
    const quint32 offset = quint32(header[4]) | quint32(header[5]) << 8 | quint32(header[6]) << 16
                           | quint32(header[7]) << 24;
    reader.position = qint64(offset) <= reader.end ? qint64(offset) : 8;
    return true;
}

// Finds the objects by their "obj" lines. An object that cannot be read is
// skipped and the scan goes on where its reading stopped, so one damaged
// object does not lose the rest of the file.
void AITranslator::scanObjects()
{
    QByteArray line;
    while (reader.position < reader.end) {
        reader.readObjectLine(line);
        trimLine(line);
        if (line.startsWith('%') || !line.endsWith("obj") || line.endsWith("endobj"))
            continue;
        const QByteArrayList parts = line.split(' ');
        if (parts.size() < 3)
            continue;
        bool ok = false;
        const qint32 number = parts[0].toInt(&ok);
        const qint32 generation = parts[1].toInt();
        if (!reader.readIndirectObject(ok ? number : 0, generation))
            debugLine(QStringLiteral("Unreadable PDF object %1 skipped").arg(number));
    }
}

// Encrypted files read as noise: the latest trailer, or a cross-reference
// stream, names an /Encrypt dictionary.
bool AITranslator::isEncrypted() const
{
    for (const auto& [number, object] : objects.all()) {
        if (object && object->type == PDFObject::Stream) {
            const PDFObject_Dictionary* dict = static_cast<const PDFObject_Stream*>(object.get())->dict.get();
            if (dict->hasName("Type", "XRef") && dict->contains("Encrypt"))
                return true;
        }
    }
    const QByteArrayView input(reader.data, reader.end);
    const qsizetype trailer = input.lastIndexOf(QByteArrayView("trailer"));
    if (trailer < 0)
        return false;
    PdfObjectTable scratch;
    PdfDecodeContext noDecoding;
    PdfParser parser(scratch, nullptr, noDecoding, limits.maxNestingDepth);
    parser.reset(reader.data, reader.end);
    parser.position = trailer + 7;
    const std::unique_ptr<PDFObject> dict = parser.parseObject();
    return dict && dict->type == PDFObject::Dictionary
           && static_cast<const PDFObject_Dictionary*>(dict.get())->contains("Encrypt");
}

Shape* AITranslator::choosePdfPage()
{
    const PDFObject_Dictionary* catalog = objects.findCatalog();
    if (!catalog)
        return nullptr;
    const auto* pages = static_cast<const PDFObject_Dictionary*>(objects.getDictEntry(catalog, "Pages", PDFObject::Dictionary));
    int page = 1;
    if (pages) {
        const PDFObject* countEntry = pages->value("Count");
        if (!countEntry || countEntry->type != PDFObject::Int)
            return nullptr;
        const int count = static_cast<const PDFObject_Int*>(countEntry)->value;
        if (count < 1)
            return nullptr;
        if (count >= 2) {
            if (pageChooser.ctrlHeld && pageChooser.ctrlHeld()) {
                page = int(std::min<qint64>(qint64(lastImportedPdfPage) + 1, count));
            } else {
                const std::optional<int> chosen = pageChooser.askPage ? pageChooser.askPage(count) : std::nullopt;
                if (!chosen)
                    return nullptr;
                page = std::clamp(*chosen, 1, count);
            }
        }
        lastImportedPdfPage = page;
    } else if (!objects.findObjectWithName("Type", "Page")) {
        return nullptr;
    }
    return readPdfPages(page - 1, false);
}

// The first page by the first kid of each node; a chain that leads back to
// a node met before, or deeper than the nesting limit, has none.
const PDFObject_Dictionary* AITranslator::firstPage()
{
    const PDFObject_Dictionary* catalog = objects.findCatalog();
    if (!catalog)
        return nullptr;
    const auto* pages = static_cast<const PDFObject_Dictionary*>(objects.getDictEntry(catalog, "Pages", PDFObject::Dictionary));
    if (!pages)
        return objects.findObjectWithName("Type", "Page");
    auto firstKid = [this](const PDFObject_Dictionary* node) -> const PDFObject_Dictionary* {
        const auto* kids = static_cast<const PDFObject_Array*>(objects.getDictEntry(node, "Kids", PDFObject::Array));
        if (!kids || kids->items.empty() || !kids->items.front() || kids->items.front()->type != PDFObject::Reference)
            return nullptr;
        const PDFObject* kid = objects.find(static_cast<const PDFObject_Reference*>(kids->items.front().get())->number);
        return kid && kid->type == PDFObject::Dictionary ? static_cast<const PDFObject_Dictionary*>(kid) : nullptr;
    };
    const PDFObject_Dictionary* node = firstKid(pages);
    QSet<const PDFObject_Dictionary*> visited;
    while (node) {
        if (node->hasName("Type", "Page") || !node->value("Kids"))
            return node;
        if (visited.contains(node) || visited.size() > limits.maxNestingDepth)
            return nullptr;
        visited.insert(node);
        node = firstKid(node);
    }
    return nullptr;
}

bool AITranslator::hasIllustratorPrivateData()
{
    const PDFObject_Dictionary* page = firstPage();
    const auto* pieceInfo = static_cast<const PDFObject_Dictionary*>(objects.getDictEntry(page, "PieceInfo", PDFObject::Dictionary));
    const auto* illustrator = static_cast<const PDFObject_Dictionary*>(objects.getDictEntry(pieceInfo, "Illustrator", PDFObject::Dictionary));
    return objects.getDictEntry(illustrator, "Private", PDFObject::Dictionary) != nullptr;
}

void AITranslator::placePageBox(float llx, float lly, float urx, float ury)
{
    const float sx = deviceMirrorX() ? -1.0f : 1.0f;
    const float sy = deviceMirrorY() ? -1.0f : 1.0f;
    const Point2 area = workArea;
    const float ox = deviceMirrorX() ? area.x : 0.0f;
    const float oy = deviceMirrorY() ? area.y : 0.0f;
    const float k = pointsToMm;
    pageBox = Rect2::fromCoords(sx * k * llx + ox, sy * k * lly + oy, sx * k * urx + ox, sy * k * ury + oy);
    pageOrigin = Point2(sx * pageBox.x + ox, sy * pageBox.y + oy);
}

Shape* AITranslator::readPdfPages(qint32 index, bool privateOnly)
{
    const PDFObject_Dictionary* catalog = objects.findCatalog();
    if (!catalog)
        return nullptr;
    const auto* pages = static_cast<const PDFObject_Dictionary*>(objects.getDictEntry(catalog, "Pages", PDFObject::Dictionary));
    const PDFObject_Dictionary* page = nullptr;
    if (pages) {
        PDFObject_Dictionary* found = nullptr;
        objects.findPage(pages, index, found);
        PDFObject* candidate = found;
        if (!candidate) {
            const auto* kids = static_cast<const PDFObject_Array*>(objects.getDictEntry(pages, "Kids", PDFObject::Array));
            if (!kids || kids->items.empty())
                return nullptr;
            PDFObject* first = kids->items.front().get();
            if (!first || first->type != PDFObject::Reference)
                return nullptr;
            candidate = objects.find(static_cast<PDFObject_Reference*>(first)->number);
        }
        candidate = objects.resolve(candidate);
        if (!candidate || candidate->type != PDFObject::Dictionary)
            return nullptr;
        page = static_cast<const PDFObject_Dictionary*>(candidate);
    } else {
        page = objects.findObjectWithName("Type", "Page");
        if (!page)
            return nullptr;
    }

    float box[4];
    if (readBox(static_cast<const PDFObject_Array*>(objects.getDictEntry(page, "ArtBox", PDFObject::Array)), box))
        placePageBox(box[0], box[1], box[2], box[3]);

    const auto* pieceInfo = static_cast<const PDFObject_Dictionary*>(objects.getDictEntry(page, "PieceInfo", PDFObject::Dictionary));
    const auto* illustrator = static_cast<const PDFObject_Dictionary*>(objects.getDictEntry(pieceInfo, "Illustrator", PDFObject::Dictionary));
    const auto* privateData = static_cast<const PDFObject_Dictionary*>(objects.getDictEntry(illustrator, "Private", PDFObject::Dictionary));
    if (privateData) {
        if (Shape* shape = importPrivateData(privateData)) {
            debugLine(QStringLiteral("PDF contains embedded AI content"));
            return shape;
        }
    }
    if (privateOnly)
        return nullptr;

    ctm = XForm();
    transformStack.clear();
    clip = PdfClipRegion();
    clipStack.clear();
    clipPending = false;
    textState = PdfTextState();
    textStateStack.clear();
    if (const auto* stream = static_cast<const PDFObject_Stream*>(objects.getDictEntry(page, "Contents", PDFObject::Stream))) {
        rootGroup = currentGroup = new GroupShape;
        interpretContent(page, stream->data, 0);
        return finishContentGroup(false);
    }
    const auto* parts = static_cast<const PDFObject_Array*>(objects.getDictEntry(page, "Contents", PDFObject::Array));
    if (!parts)
        return nullptr;
    QByteArray content;
    for (const auto& item : parts->items) {
        const PDFObject* part = objects.resolve(item.get());
        if (!part || part->type != PDFObject::Stream || !objects.appendStreamData(part, content))
            return nullptr;
    }
    rootGroup = currentGroup = new GroupShape;
    interpretContent(page, content, 0);
    return finishContentGroup(true);
}

// Finishes the group the content went into; an empty one is dropped unless kept.
Shape* AITranslator::finishContentGroup(bool keepEmpty)
{
    GroupShape* group = rootGroup;
    rootGroup = currentGroup = nullptr;
    if (!group->children.head && !keepEmpty) {
        delete group;
        return nullptr;
    }
    colorMap.assignLayers();
    group->invalidate();
    return group;
}

Shape* AITranslator::importPrivateData(const PDFObject_Dictionary* privateData)
{
    QByteArray joined;
    if (privateData->contains("AIMetaData") && !objects.appendStreamData(privateData->value("AIMetaData"), joined))
        return nullptr;
    for (int i = 1;; ++i) {
        if (!objects.appendStreamData(privateData->value("AIPrivateData" + QByteArray::number(i)), joined))
            break;
    }
    const std::unique_ptr<AITranslator> nested = makeNested();
    if (!nested)
        return nullptr;
    Shape* result = nested->Import(joined.constData(), joined.size());
    if (!result)
        debugLine(QStringLiteral("Embedded AI version: %1").arg(double(nested->fileFormatVersion)));
    takeBackFrom(*nested);
    return result;
}

// A translator for data unpacked from or embedded in this one, on the same
// limits and the decoded-bytes budget that is left; null when the nesting
// would pass its limit (hostile data wrapping itself).
std::unique_ptr<AITranslator> AITranslator::makeNested()
{
    if (nestingLevel >= maxPrivateDataNesting) {
        debugLine(QStringLiteral("Illustrator data nested too deep"));
        return nullptr;
    }
    auto nested = std::make_unique<AITranslator>();
    nested->limits = limits;
    nested->limits.maxDecodedBytes = decoding.bytesLeft;
    nested->silentErrors = silentErrors;
    nested->setPreferences(prefs);
    nested->workArea = workArea;
    nested->projectFileName = projectFileName;
    nested->sourceFolder = sourceFolder;
    nested->pageChooser = pageChooser;
    nested->nestingLevel = nestingLevel + 1;
    return nested;
}

void AITranslator::takeBackFrom(const AITranslator& nested)
{
    decoding.bytesLeft = nested.decoding.bytesLeft;
    decoding.exhausted = decoding.exhausted || nested.decoding.exhausted;
    for (const QByteArray& name : nested.decoding.unknownFilters)
        decoding.noteUnknownFilter(name);
    warnings.merge(nested.warnings);
}

void AITranslator::reportError(const QString& title, const QString& text) const
{
    if (silentErrors)
        qDebug().noquote() << title << text;
    else
        showCriticalMessage(title, text);
}

// One message for every filter met that cannot be decoded, after the import
// (a file may name one on each of hundreds of streams).
void AITranslator::reportUnknownFilters() const
{
    if (decoding.unknownFilters.isEmpty())
        return;
    reportError(QStringLiteral("PDF ") + QCoreApplication::translate("PDF_Import", "Error"),
                QCoreApplication::translate("PDF_Import", "Unknown filter: %1\nMaybe export as an image")
                    .arg(QString::fromLatin1(decoding.unknownFilters.join(", "))));
}
