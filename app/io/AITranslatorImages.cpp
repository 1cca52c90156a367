// Images of PDF page content: image XObjects and inline images, placed by
// the current transformation matrix.

#include "io/AITranslator.h"

#include "io/PdfCharacters.h"
#include "io/PdfContentInterpreter.h"
#include "io/PdfImage.h"

#include "base/RenderPreferences.h"
#include "cutsettings/LayerTables.h"
#include "shapes/BitmapShape.h"
#include "shapes/GroupShape.h"

#include <QCoreApplication>

#include <memory>

namespace {

constexpr float pointsToMm = 0.35277778f;
constexpr int dotsPerMetre = 1000; // one pixel per millimetre

const PDFObject_Dictionary* firstDictionary(const PDFObject* object)
{
    if (object && object->type == PDFObject::Dictionary)
        return static_cast<const PDFObject_Dictionary*>(object);
    if (object && object->type == PDFObject::Array) {
        const auto& items = static_cast<const PDFObject_Array*>(object)->items;
        if (!items.empty() && items.front() && items.front()->type == PDFObject::Dictionary)
            return static_cast<const PDFObject_Dictionary*>(items.front().get());
    }
    return nullptr;
}

const QByteArray* nameValue(const PDFObject* object)
{
    return object && object->type == PDFObject::Name ? &static_cast<const PDFObject_Name*>(object)->value : nullptr;
}

void readDecodeParameters(const PDFObject* parameters, PdfImageInfo& info)
{
    const PDFObject_Dictionary* dict = firstDictionary(parameters);
    if (!dict)
        return;
    auto integer = [dict](const QByteArray& key, qint32& out) {
        const PDFObject* value = dict->value(key);
        if (value && value->type == PDFObject::Int)
            out = static_cast<const PDFObject_Int*>(value)->value;
    };
    integer("Predictor", info.predictor);
    integer("K", info.k);
    const PDFObject* blackIs1 = dict->value("BlackIs1");
    if (blackIs1 && blackIs1->type == PDFObject::Bool && static_cast<const PDFObject_Bool*>(blackIs1)->value)
        info.blackIs1 = true;
}

// The abbreviations of inline image dictionaries, in their full form.
QByteArray fullInlineName(const QByteArray& name)
{
    static const QHash<QByteArray, QByteArray> names{
        {"G", "DeviceGray"},      {"RGB", "DeviceRGB"},     {"CMYK", "DeviceCMYK"},  {"I", "Indexed"},
        {"AHx", "ASCIIHexDecode"}, {"A85", "ASCII85Decode"}, {"LZW", "LZWDecode"},    {"Fl", "FlateDecode"},
        {"RL", "RunLengthDecode"}, {"CCF", "CCITTFaxDecode"}, {"DCT", "DCTDecode"},
    };
    return names.value(name, name);
}

const PDFObject* inlineEntry(const PDFObject_Dictionary& dict, const char* shortKey, const char* longKey)
{
    const PDFObject* value = dict.value(shortKey);
    return value ? value : dict.value(longKey);
}

// The position of an "ID" word in a line (-1 for none).
qsizetype inlineDataKeyword(const QByteArray& line)
{
    for (qsizetype at = line.indexOf("ID"); at >= 0; at = line.indexOf("ID", at + 1)) {
        const bool before = at == 0 || isPdfWhiteSpace(line.at(at - 1)) || line.at(at - 1) == '>'
                            || line.at(at - 1) == ']';
        const bool after = at + 2 == line.size() || isPdfWhiteSpace(line.at(at + 2));
        if (before && after)
            return at;
    }
    return -1;
}

} // namespace

bool AITranslator::readImageXObject(const PDFObject_Dictionary* dict, const QByteArray& data, PdfImageInfo& info)
{
    const PDFObject* filter = dict->value("Filter");
    if (const QByteArray* name = nameValue(filter)) {
        info.filter = *name;
    } else if (filter && filter->type == PDFObject::Array) {
        for (const auto& item : static_cast<const PDFObject_Array*>(filter)->items) {
            const QByteArray* element = nameValue(item.get());
            if (element && (*element == "DCTDecode" || *element == "CCITTFaxDecode"))
                info.filter = *element;
        }
    }
    const auto* width = static_cast<const PDFObject_Int*>(objects.getDictEntry(dict, "Width", PDFObject::Int));
    const auto* height = static_cast<const PDFObject_Int*>(objects.getDictEntry(dict, "Height", PDFObject::Int));
    const auto* bits = static_cast<const PDFObject_Int*>(objects.getDictEntry(dict, "BitsPerComponent", PDFObject::Int));
    if (!width || !height || !bits)
        return false;
    info.width = width->value;
    info.height = height->value;
    info.bitsPerComponent = bits->value;
    if (!dict->contains("ColorSpace") && info.bitsPerComponent > 1)
        return false;
    readDecodeParameters(dict->value("DecodeParms"), info);

    if (const QByteArray* name = nameValue(dict->value("ColorSpace"))) {
        info.colorSpace = *name;
        return true;
    }
    const auto* space = static_cast<const PDFObject_Array*>(objects.getDictEntry(dict, "ColorSpace", PDFObject::Array));
    if (space && space->items.size() >= 2) {
        const QByteArray* family = nameValue(space->items.front().get());
        if (family && *family == "ICCBased") {
            const PDFObject* profile = objects.resolve(space->items.at(1).get());
            if (profile && profile->type == PDFObject::Stream) {
                if (const QByteArray* alternate = nameValue(static_cast<const PDFObject_Stream*>(profile)->dict->value("Alternate")))
                    info.colorSpace = *alternate;
            }
        } else if (family && *family == "Indexed") {
            for (size_t i = 1; i < space->items.size(); ++i) {
                const PDFObject* item = space->items.at(i).get();
                // The lookup table: a stream, or (as Ghostscript writes small
                // ones) a string.
                const PDFObject* table = objects.resolve(const_cast<PDFObject*>(item));
                const bool stream = table && table->type == PDFObject::Stream;
                if ((stream || (table && table->type == PDFObject::String)) && info.bitsPerComponent == 8) {
                    info.colorSpace = "Indexed";
                    info.hasPalette = true;
                    info.palette = stream ? static_cast<const PDFObject_Stream*>(table)->data
                                          : static_cast<const PDFObject_String*>(table)->value;
                } else if (const QByteArray* base = nameValue(item)) {
                    if (*base == "DeviceCMYK")
                        info.paletteBase = "CMYK";
                    else if (*base == "DeviceRGB")
                        info.paletteBase = "RGB";
                }
            }
        }
    }
    const qint64 pixels = qint64(info.width) * qint64(info.height);
    if (info.colorSpace.isEmpty() && data.size() == pixels) {
        info.colorSpace = "DeviceGray";
        info.invert = isSeparationBlack(space);
    }
    if (info.colorSpace.isEmpty() && data.size() == pixels * 3)
        info.colorSpace = "DeviceRGB";
    return true;
}

Shape* AITranslator::placeImageXObject(const PDFObject_Dictionary* dict, const QByteArray& data)
{
    PdfImageInfo info;
    if (!readImageXObject(dict, data, info))
        return nullptr;
    QImage mask;
    if (const auto* smask = static_cast<const PDFObject_Stream*>(objects.getDictEntry(dict, "SMask", PDFObject::Stream))) {
        PdfImageInfo maskInfo;
        if (readImageXObject(smask->dict.get(), smask->data, maskInfo))
            mask = decodePdfImage(maskInfo, smask->data, limits);
    }
    QImage image = decodePdfImage(info, data, limits);
    if (image.isNull())
        return nullptr;
    if (!mask.isNull() && mask.size() == image.size() && mask.allGray())
        image.setAlphaChannel(mask.convertToFormat(QImage::Format_Grayscale8));
    return makeImageShape(image, pageOrigin);
}

Shape* AITranslator::makeImageShape(const QImage& decoded, const Point2& origin)
{
    if (!allowShape())
        return nullptr;
    // The shape shows pixel row 0 at its top, as the image's first row lies
    // at the top of its unit square: no flip is needed.
    QImage image = decoded;
    image.setDotsPerMeterX(dotsPerMetre);
    image.setDotsPerMeterY(dotsPerMetre);
    auto shape = std::make_unique<BitmapShape>();
    if (!shape->SetImage(image, false, false))
        return nullptr;
    shape->cutSetting = layerSettingAt(0, true);
    const float width = 2.0f * shape->halfWidth;
    const float height = 2.0f * shape->halfHeight;
    if (width <= 0.0f || height <= 0.0f)
        return nullptr;
    const float sx = deviceMirrorX() ? -1.0f : 1.0f;
    const float sy = deviceMirrorY() ? -1.0f : 1.0f;
    const XForm place = XForm(Point2(width / 2.0f, height / 2.0f)) * XForm(1.0f / width, 0.0f, 0.0f, 1.0f / height, 0.0f, 0.0f)
                        * ctm * XForm(sx * pointsToMm, 0.0f, 0.0f, sy * pointsToMm, 0.0f, 0.0f) * XForm(origin);
    shape->SetTransform(place);
    shape->invalidate();
    if (!ImportLimits::withinReach(shape->Bounds()))
        return nullptr;
    if (!clip.contains(shape->Bounds()))
        warnings.note(QCoreApplication::translate("PDF_Import", "Images under a clipping path (kept unclipped)"));
    return shape.release();
}

// "BI" dictionary "ID" data "EI". The dictionary runs from position to the
// "ID" word; the data from the byte after the blank that follows "ID" up to
// the white space before "EI". Filters other than the image codecs are
// applied here (within the import's byte budget), so Ghostscript's deflated,
// predicted small images come out too.
void AITranslator::readInlineImage(const QByteArray& content, qint64& position)
{
    const qint64 size = content.size();
    const qint64 dictionaryStart = position;
    qint64 keyword = -1;
    qint64 dataStart = -1;
    qint64 dataEnd = -1;
    while (position < size && dataStart < 0) {
        const qint64 lineStart = position;
        qint64 lineEnd = lineStart;
        while (lineEnd < size && content.at(lineEnd) != '\n' && content.at(lineEnd) != '\r')
            ++lineEnd;
        const QByteArray raw = content.sliced(lineStart, lineEnd - lineStart);
        position = lineEnd < size ? lineEnd + 1 : size;
        if (lineEnd < size && content.at(lineEnd) == '\r' && position < size && content.at(position) == '\n')
            ++position;
        QByteArray line = raw;
        trimLine(line);
        QByteArrayList tokens;
        tokenizePdfLine(line, tokens);
        for (qsizetype i = 0; i < tokens.size(); ++i) {
            const QByteArray& token = tokens.at(i);
            if (token.isEmpty())
                continue;
            const char first = token.front();
            const bool letter = (first >= 'A' && first <= 'Z') || (first >= 'a' && first <= 'z');
            if (!letter) {
                pushPdfOperand(operandStack, tokens, i);
                continue;
            }
            if (token != "ID" || dataStart >= 0)
                continue;
            const qsizetype at = inlineDataKeyword(raw);
            keyword = lineStart + (at < 0 ? 0 : at);
            dataStart = keyword + 3;
            qint64 p = dataStart;
            for (; p + 2 <= size; ++p) {
                if (content.at(p) == 'E' && content.at(p + 1) == 'I' && (p + 2 == size || isPdfWhiteSpace(content.at(p + 2))))
                    break;
            }
            if (p + 2 <= size) {
                dataEnd = p - 1;
                position = p + 2;
            } else {
                position = std::max(size - 2, std::min(dataStart, size));
            }
        }
    }
    if (dataStart < 0 || dataEnd < dataStart)
        return;
    PdfImageInfo info;
    QByteArray data = content.sliced(dataStart, dataEnd - dataStart + 1);
    if (!readInlineDictionary(content.sliced(dictionaryStart, keyword - dictionaryStart), data, info))
        return;
    const QImage image = decodePdfImage(info, data, limits);
    if (image.isNull() || !currentGroup)
        return;
    if (Shape* shape = makeImageShape(image, pageOrigin))
        currentGroup->AddChild(shape, false);
}

bool AITranslator::readInlineDictionary(const QByteArray& text, QByteArray& data, PdfImageInfo& info)
{
    PdfObjectTable scratch;
    PdfDecodeContext noStreams;
    PdfParser parser(scratch, nullptr, noStreams, limits.maxNestingDepth);
    const QByteArray closed = text + "\n>>";
    parser.reset(closed.constData(), closed.size());
    const std::unique_ptr<PDFObject> parsed = parser.parseDictionary();
    if (!parsed || parsed->type != PDFObject::Dictionary)
        return false;
    const auto& dict = *static_cast<const PDFObject_Dictionary*>(parsed.get());
    auto integer = [&](const char* shortKey, const char* longKey, qint32& out) {
        const PDFObject* value = inlineEntry(dict, shortKey, longKey);
        if (value && value->type == PDFObject::Int)
            out = static_cast<const PDFObject_Int*>(value)->value;
    };
    integer("W", "Width", info.width);
    integer("H", "Height", info.height);
    integer("BPC", "BitsPerComponent", info.bitsPerComponent);
    const PDFObject* mask = inlineEntry(dict, "IM", "ImageMask");
    if (mask && mask->type == PDFObject::Bool && static_cast<const PDFObject_Bool*>(mask)->value)
        info.bitsPerComponent = 1;
    if (const QByteArray* space = nameValue(inlineEntry(dict, "CS", "ColorSpace")))
        info.colorSpace = fullInlineName(*space);
    readDecodeParameters(inlineEntry(dict, "DP", "DecodeParms"), info);

    QByteArrayList filters;
    const PDFObject* filter = inlineEntry(dict, "F", "Filter");
    if (const QByteArray* name = nameValue(filter)) {
        filters.append(fullInlineName(*name));
    } else if (filter && filter->type == PDFObject::Array) {
        for (const auto& item : static_cast<const PDFObject_Array*>(filter)->items) {
            if (const QByteArray* name = nameValue(item.get()))
                filters.append(fullInlineName(*name));
        }
    }
    for (const QByteArray& name : std::as_const(filters)) {
        if (name == "DCTDecode" || name == "CCITTFaxDecode") {
            info.filter = name;
        } else if (!applyDataFilter(name, data, decoding)) {
            return false;
        }
    }
    return true;
}
