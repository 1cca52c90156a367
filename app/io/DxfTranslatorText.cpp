// TEXT, ATTRIB and MTEXT entities and the fonts their styles name.
#include "io/DxfTranslator.h"

#include "io/DxfTextCodes.h"

#include "prefs/Preferences.h"
#include "shapes/GroupShape.h"
#include "shapes/text/TextShape.h"

#include <QFontMetricsF>

#include <algorithm>
#include <cmath>

namespace {

constexpr double kDegree = 0.017453292;
constexpr double kRadianDegrees = 57.29578;
constexpr double kTwoPi = 6.283185307179586;
// Fonts are measured at this size.
constexpr int kMeasureSize = 100;

enum TextAlign : int {
    AlignLeft = 0,
    AlignCentre = 1,
    AlignRight = 2,
    AlignTop = 0,
    AlignMiddle = 1,
    AlignBottom = 2,
};
// Horizontal justification 4: centred on the second point.
constexpr int kJustifyMiddle = 4;

Point2 mirrored(const Preferences* prefs, const Point2& scale)
{
    return prefs ? prefs->mirrorPoint(scale) : scale;
}

// Metrics the text font set-up does not offer: above and below the baseline
// and both together (a stroke font: its cap height and descent).
struct FontMetrics {
    double capHeight = 0.0;
    double ascent = 0.0;
    double descent = 0.0;
    double height = 0.0;
};

FontMetrics measureFont(const TextFont& font)
{
    if (font.isShx()) {
        const double scale = font.shx.scale;
        return {font.capHeight(), font.shx.capHeight * scale, font.shx.descent * scale,
                (font.shx.capHeight + font.shx.descent) * scale};
    }
    const QFontMetricsF metrics(font.font);
    return {font.capHeight(), metrics.ascent(), metrics.descent(), metrics.height()};
}

bool endsWith(const QString& name, const char* suffix)
{
    return name.endsWith(QLatin1String(suffix), Qt::CaseInsensitive);
}

// The font of a style or code: SHX files by base name, outline font files
// by family, other names as families; then the default font, then the
// window's.
TextFont findFontFile(const Preferences* prefs, QString name)
{
    const FontRegistry& registry = FontRegistry::instance();
    const QString defaultName = prefs ? prefs->DefaultFontName : QString();
    if (name.isEmpty())
        name = defaultName;
    auto system = [&registry](const QString& family) {
        const TextFont registered = registry.findSystemFont(family);
        return registered.isNull() ? TextFont::systemFont(family) : registered;
    };
    if (endsWith(name, ".shx")) {
        name.chop(4);
        if (const TextFont shx = registry.findShxFont(name); !shx.isNull())
            return shx;
    } else if (endsWith(name, ".ttf") || endsWith(name, ".otf")) {
        name.chop(4);
        if (registry.hasSystemFont(name))
            return system(name);
    } else if (registry.hasSystemFont(name)) {
        return system(name);
    } else if (const TextFont shx = registry.findShxFont(name); !shx.isNull()) {
        return shx;
    }
    if (registry.hasSystemFont(defaultName))
        return system(defaultName);
    return TextFont::defaultSystemFont();
}

} // namespace

QString DXFTranslator::styleFontName(const QString& styleName) const
{
    const auto style = styleTable.constFind(styleName.isEmpty() ? QStringLiteral("STANDARD") : styleName);
    if (style == styleTable.constEnd())
        return {};
    return style->fontFamily.isEmpty() ? style->fontFile.toLower() : style->fontFamily;
}

bool DXFTranslator::finishTextShape(TextShape* shape, float dxfHeight, int verticalAlign)
{
    TextFont measured = shape->font;
    measured.setPixelSize(kMeasureSize);
    measured.setBold(shape->bold);
    measured.setItalic(shape->italic);
    // A font record without a cap height (an empty one) is measured by its
    // whole height; a font without any size cannot place the text.
    const FontMetrics metrics = measureFont(measured);
    double reference = metrics.capHeight;
    if (!(reference > 0.0))
        reference = metrics.height;
    if (!(reference > 0.0) || !(metrics.height > 0.0))
        return false;
    const float h = float(double(dxfHeight) * kMeasureSize / reference);
    if (!std::isfinite(h) || !(h > 0.0f))
        return false;
    double offset = 0.0;
    if (verticalAlign == AlignMiddle)
        offset = (metrics.ascent - metrics.height) / metrics.height;
    else if (verticalAlign == AlignTop)
        offset = (metrics.descent - metrics.ascent) / metrics.height;
    if (offset != 0.0) {
        XForm transform = shape->transform;
        transform.translate(Point2(0.0f, float(-offset * h)));
        shape->SetTransform(transform);
    }
    shape->height = h;
    return true;
}

void DXFTranslator::readText()
{
    readText(false);
}

void DXFTranslator::readAttrib()
{
    readText(true);
}

void DXFTranslator::readText(bool attribute)
{
    QString text, styleName;
    double x1 = 0.0, y1 = 0.0, x2 = 0.0, y2 = 0.0, height = 0.0, widthFactor = 1.0, rotation = 0.0;
    int horizontal = 0, vertical = 0;
    bool hasText = false, hasX = false, hasY = false, hasHeight = false, hasSecond = false;
    bool hasHorizontal = false, hasVertical = false;
    bool geometry = false;
    int code = 0;
    QByteArray value;
    while (reader.nextRecordPair(code, value)) {
        geometry = geometry || code == 10;
        if (!geometry) {
            readCommonCode(code, value);
            continue;
        }
        switch (code) {
        case 1: text += textDecoder.decode(value); hasText = true; break;
        case 3: text += textDecoder.decode(value); break;
        case 7: styleName = textDecoder.decode(value).toUpper(); break;
        case 10: hasX = dxf::toDouble(value, x1); break;
        case 20: hasY = dxf::toDouble(value, y1); break;
        case 11: hasSecond = dxf::toDouble(value, x2) || hasSecond; break;
        case 21: dxf::toDouble(value, y2); break;
        case 40: hasHeight = dxf::toDouble(value, height); break;
        case 41: dxf::toDouble(value, widthFactor); break;
        case 50: dxf::toDouble(value, rotation); break;
        case 71: break;
        case 72:
            if (!(attribute && hasHorizontal))
                hasHorizontal = dxf::toInt(value, horizontal);
            break;
        case 73:
        case 74:
            if (code == (attribute ? 74 : 73) && !(attribute && hasVertical))
                hasVertical = dxf::toInt(value, vertical);
            else
                readCommonCode(code, value);
            break;
        default: readCommonCode(code, value); break;
        }
    }
    if (!entityVisible || !hasText || !hasX || !hasY || !hasHeight)
        return;

    dxftext::parseColorCode(text, currentColour);
    auto shape = std::make_unique<TextShape>();
    shape->weld = false;
    int alignH = horizontal >= 0 && horizontal <= 2 ? horizontal : AlignLeft;
    Point2 anchor = mapPoint(x1, y1);
    if (horizontal == kJustifyMiddle) {
        alignH = AlignCentre;
        if (hasSecond)
            anchor = mapPoint(x2, y2);
    } else if ((horizontal != 0 || vertical != 0) && hasSecond) {
        anchor = mapPoint(x2, y2);
    }
    XForm transform;
    transform.scale(mirrored(prefs, Point2(float(widthFactor), 1.0f)));
    transform.rotate(float(-rotation * kDegree));
    transform.setTranslation(anchor);
    shape->SetTransform(transform);

    dxftext::FontChoice font{styleFontName(styleName)};
    dxftext::processBraceGroups(text, font);
    float dxfHeight = mapLength(height);
    if (float coded = 0.0f; dxftext::parseHeightCode(text, coded))
        dxfHeight = mapLength(coded);
    shape->alignH = alignH;
    shape->alignV = vertical == 2 ? AlignMiddle : vertical == 3 ? AlignTop : AlignBottom;
    shape->font = findFontFile(prefs, font.name);
    shape->bold = font.bold;
    shape->italic = font.italic;
    if (text.isEmpty() || !finishTextShape(shape.get(), dxfHeight, shape->alignV))
        return;
    shape->SetText(text);
    placeShape(shape.release());
}

QByteArray DXFTranslator::readXDictionaryHandle()
{
    QByteArray handle;
    int code = 0;
    QByteArray value;
    while (reader.nextPair(code, value)) {
        if (code == 102)
            return handle;
        if (code == 0 && value == "ENDSEC")
            return {};
        if (code == 360)
            handle = value;
    }
    return {};
}

namespace {
// How far the first baseline lies from the insertion point for the attachment's row: the text's
// height, less the paragraphs' lines for top and middle rows.
double mtextRowOffset(int rowAlign, qsizetype paragraphs, float textHeight, double u, double spacing)
{
    double c = 0.0;
    const double lines = double(paragraphs);
    if (rowAlign == AlignTop) {
        c = -double(textHeight);
        if (paragraphs > 0)
            c -= (lines + 1.0) * u + u * spacing * lines;
    } else if (rowAlign == AlignMiddle) {
        c = double(textHeight);
        if (paragraphs > 0)
            c -= (lines + 1.0) * u + u * spacing * lines;
        c /= 2.0;
    }
    return c;
}

} // namespace

// The group codes of an MTEXT entity, as read.
struct DXFTranslator::MTextCodes {
    QString text, styleName;
    double x = 0.0, y = 0.0, directionX = 1.0, directionY = 0.0, height = 0.0, width = 0.0, rotation = 0.0;
    double spacing = 0.0;
    int attachment = 1;
    unsigned seen = 0;
    enum Seen : unsigned { Text = 1, X = 2, Y = 4, Height = 8 };
    QByteArray dictionary;
};

void DXFTranslator::readMTextCodes(MTextCodes& m)
{
    using Seen = MTextCodes::Seen;
    int code = 0;
    QByteArray value;
    bool more = true;
    while (more && reader.nextRecordPair(code, value)) {
        double number = 0.0;
        switch (code) {
        case 1: m.text += textDecoder.decode(value); m.seen |= Seen::Text; break;
        case 3: m.text += textDecoder.decode(value); break;
        case 7: m.styleName = textDecoder.decode(value).toUpper(); break;
        case 10: if (dxf::toDouble(value, m.x)) m.seen |= Seen::X; break;
        case 20: if (dxf::toDouble(value, m.y)) m.seen |= Seen::Y; break;
        case 11: dxf::toDouble(value, m.directionX); m.rotation = 0.0; break;
        case 21: dxf::toDouble(value, m.directionY); m.rotation = 0.0; break;
        case 40: if (dxf::toDouble(value, m.height)) m.seen |= Seen::Height; break;
        case 41: dxf::toDouble(value, m.width); break;
        case 44: if (dxf::toDouble(value, number)) m.spacing = (number - 1.0) * 1.375; break;
        case 50:
            dxf::toDouble(value, m.rotation);
            m.directionX = 1.0;
            m.directionY = 0.0;
            break;
        case 71: dxf::toInt(value, m.attachment); break;
        case 72: break;
        case 101: more = false; break;
        case 102: m.dictionary = readXDictionaryHandle(); break;
        default: readCommonCode(code, value); break;
        }
    }
}

void DXFTranslator::readMText()
{
    MTextCodes m;
    readMTextCodes(m);
    placeMText(m);
}

void DXFTranslator::placeMText(MTextCodes& m)
{
    using Seen = MTextCodes::Seen;
    QString& text = m.text;
    const QString& styleName = m.styleName;
    const double x = m.x, y = m.y, directionX = m.directionX, directionY = m.directionY, height = m.height,
                 width = m.width, rotation = m.rotation, spacing = m.spacing;
    const unsigned seen = m.seen;
    const QByteArray& dictionary = m.dictionary;
    // The reference width, attachment and drawing direction have defaults
    // (0, top left, left to right) and many writers leave them out.
    const unsigned required = Seen::Text | Seen::X | Seen::Y | Seen::Height;
    if (!entityVisible || (seen & required) != required)
        return;
    const int attachment = std::clamp(m.attachment, 1, 9);

    dxftext::parseColorCode(text, currentColour);
    auto shape = std::make_unique<TextShape>();
    shape->weld = false;
    const Point2 insertion = mapPoint(x, y);
    double angle = -rotation;
    if (directionX != 1.0 || directionY != 0.0)
        angle = (kTwoPi - std::atan2(directionY, directionX)) * kRadianDegrees;
    XForm placement;
    if (angle != 0.0)
        placement.setRotation(float(angle * kDegree));
    placement.setTranslation(insertion);

    const auto record = mtextDictionaries.constFind(dictionary);
    if (!dictionary.isEmpty() && record != mtextDictionaries.constEnd()) {
        const QByteArray full = xrecordTexts.value(*record);
        if (!full.isEmpty()) {
            text = textDecoder.decode(full);
            dxf::debugLine("MTEXT using xrecord raw string instead of code 1 string", {});
        }
    }
    const auto style = styleTable.constFind(styleName.isEmpty() ? QStringLiteral("STANDARD") : styleName);
    const float styleWidth = style == styleTable.constEnd() ? 1.0f : style->widthFactor;
    float widthCode = 1.0f;
    dxftext::parseWidthCode(text, widthCode);
    const Point2 scale = mirrored(prefs, Point2(widthCode * styleWidth, 1.0f));
    XForm transform;
    transform.scale(scale);
    transform = transform * placement;

    dxftext::FontChoice font{styleFontName(styleName)};
    dxftext::processBraceGroups(text, font);
    float textHeight = mapLength(height);
    if (float coded = 0.0f; dxftext::parseHeightCode(text, coded))
        textHeight = mapLength(coded);
    const int columnAlign = (attachment - 1) % 3;
    const int rowAlign = (attachment - 1) / 3;
    shape->alignH = columnAlign;
    shape->alignV = rowAlign;
    shape->font = findFontFile(prefs, font.name);
    shape->bold = font.bold;
    shape->italic = font.italic;
    shape->SetTransform(transform);
    if (!finishTextShape(shape.get(), textHeight, AlignBottom))
        return;
    const double u = shape->height;
    shape->lineSpacing = float(spacing * 100.0);

    const double c = mtextRowOffset(rowAlign, text.count(QStringLiteral("\\P")), textHeight, u, spacing);
    // Offsets keep their fractions: centred text stays centred.
    const double referenceWidth = mapLength(width);
    double columnOffset = 0.0;
    switch (dxftext::mtextJustification(text)) {
    case 0: shape->alignH = AlignLeft; break;
    case 1: shape->alignH = AlignCentre; columnOffset = referenceWidth * 0.5; break;
    case 2: shape->alignH = AlignRight; columnOffset = referenceWidth; break;
    default: break;
    }
    const int column = attachment % 3;
    const double e = column == 0 ? columnOffset - referenceWidth
        : column == 1            ? columnOffset
                                 : columnOffset - referenceWidth * 0.5;
    shape->alignV = AlignBottom;
    shape->SetTransform(XForm(Point2(float(e) * scale.x, float(c) * scale.y)) * transform);

    dxftext::cleanMText(text);
    if (text.isEmpty())
        return;
    shape->SetText(text);
    TextShape* placed = shape.get();
    if (!placeShape(shape.release()))
        return;
    if (dictionary.isEmpty()) {
        placed->invalidate();
        const Point2 anchor = placed->Bounds().anchorPoint(columnAlign, rowAlign);
        placed->Translate(insertion - anchor);
    }
}
