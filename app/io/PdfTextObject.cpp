#include "io/PdfTextObject.h"

#include "io/AITranslator.h"
#include "io/PdfCharacters.h"
#include "io/PdfContentInterpreter.h"
#include "io/PdfFont.h"
#include "io/PdfFonts.h"
#include "io/PdfPathBuilder.h"

#include <QByteArrayList>
#include <QCoreApplication>
#include <QPainterPath>
#include <QTransform>

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

namespace {

// A TJ adjustment wider than this (thousandths of the font size) separates
// words in the named text of a font that is not drawn.
constexpr float kWordGap = 200.0f;

// What the rendering mode does with a glyph ("Tr"): 0 fill, 1 stroke, 2 both,
// 3 nothing, 4 to 6 the same and clip, 7 clip only.
enum class GlyphPaint { Fill, Stroke, FillAndStroke, None };

GlyphPaint glyphPaint(int mode)
{
    switch (mode) {
    case 0:
    case 4: return GlyphPaint::Fill;
    case 1:
    case 5: return GlyphPaint::Stroke;
    case 2:
    case 6: return GlyphPaint::FillAndStroke;
    default: return GlyphPaint::None;
    }
}

bool isTextDelimiter(char c)
{
    return c == '(' || c == ')' || c == '<' || c == '>' || c == '[' || c == ']' || c == '{' || c == '}' || c == '/'
           || c == '%';
}

bool startsOperand(char c)
{
    return c == '(' || c == '<' || c == '[' || c == '/' || c == '+' || c == '-' || c == '.' || (c >= '0' && c <= '9');
}

// The operators of the graphics state a text object may hold (colours, line
// style, "gs"), and the saved states and matrix, which some files put there.
bool isStateOperator(const QByteArray& word)
{
    static const QByteArrayList words{"CS", "cs", "SC", "sc", "SCN", "scn", "G",  "g",  "RG", "rg", "K", "k",
                                      "w",  "J",  "j",  "M",   "d",   "ri", "i", "gs", "q",  "Q",  "cm"};
    return words.contains(word);
}

class TextObjectReader
{
public:
    TextObjectReader(AITranslator& translator, ContentCursor& cursor, const PDFObject_Dictionary* holder,
                     const QByteArray& content)
        : t(translator), cursor(cursor), holder(holder), content(content), parser(scratch, nullptr, noStreams, 16),
          paths(translator, cursor)
    {
        parser.reset(content.constData(), content.size());
    }

    qint64 run(qint64 position);

private:
    void skipBlanksAndComments();
    void dispatch(const QByteArray& word, qint64 operandsStart, qint64 wordEnd);
    float number(size_t i) const;
    void setFont();
    void moveLine(float tx, float ty);
    void nextLine() { moveLine(0.0f, -t.textState.leading); }
    void showArray();
    void show(const QByteArray& string);
    void drawGlyph(const QPainterPath& glyph, const QTransform& toUser);

    AITranslator& t;
    ContentCursor& cursor;
    const PDFObject_Dictionary* holder;
    const QByteArray& content;
    PdfObjectTable scratch;
    PdfDecodeContext noStreams;
    PdfParser parser;
    PdfPathBuilder paths;
    std::vector<std::unique_ptr<PDFObject>> operands;
    QTransform textMatrix;
    QTransform lineMatrix;
    bool newRun = true;
};

void TextObjectReader::skipBlanksAndComments()
{
    while (parser.position < parser.end) {
        const char c = content[parser.position];
        if (c == '%') {
            while (parser.position < parser.end && content[parser.position] != '\n' && content[parser.position] != '\r')
                ++parser.position;
        } else if (isPdfWhiteSpace(c) || c == '\0') {
            ++parser.position;
        } else {
            return;
        }
    }
}

qint64 TextObjectReader::run(qint64 position)
{
    parser.position = position;
    qint64 operandsStart = -1;
    while (true) {
        skipBlanksAndComments();
        if (parser.position >= parser.end)
            return parser.end;
        const qint64 start = parser.position;
        const char c = content[start];
        if (startsOperand(c)) {
            if (operandsStart < 0)
                operandsStart = start;
            std::unique_ptr<PDFObject> operand = parser.parseObject();
            if (parser.position <= start)
                parser.position = start + 1;
            if (operand)
                operands.push_back(std::move(operand));
            continue;
        }
        if (isTextDelimiter(c)) {
            ++parser.position; // a stray ")", "]", ">" or "{"
            continue;
        }
        while (parser.position < parser.end && !isPdfWhiteSpace(content[parser.position])
               && !isTextDelimiter(content[parser.position]))
            ++parser.position;
        const QByteArray word = content.sliced(start, parser.position - start);
        if (word == "ET")
            return parser.position;
        dispatch(word, operandsStart < 0 ? start : operandsStart, parser.position);
        operands.clear();
        operandsStart = -1;
    }
}

float TextObjectReader::number(size_t i) const
{
    float value = 0.0f;
    return i < operands.size() && pdfNumberValue(operands[i].get(), value) ? value : 0.0f;
}

void TextObjectReader::dispatch(const QByteArray& word, qint64 operandsStart, qint64 wordEnd)
{
    PdfTextState& state = t.textState;
    const size_t n = operands.size();
    if (word == "Tf" && n >= 2) {
        setFont();
    } else if (word == "Tc" && n >= 1) {
        state.charSpacing = number(0);
    } else if (word == "Tw" && n >= 1) {
        state.wordSpacing = number(0);
    } else if (word == "Tz" && n >= 1) {
        state.horizontalScale = number(0);
    } else if (word == "TL" && n >= 1) {
        state.leading = number(0);
    } else if (word == "Ts" && n >= 1) {
        state.rise = number(0);
    } else if (word == "Tr" && n >= 1) {
        const float mode = number(0);
        state.renderMode = std::isfinite(mode) ? int(std::clamp(mode, 0.0f, 7.0f)) : 0;
        if (state.renderMode == 7)
            t.warnings.note(QCoreApplication::translate("PDF_Import", "Text used as a clipping path (not applied)"));
    } else if (word == "Td" && n >= 2) {
        moveLine(number(0), number(1));
    } else if (word == "TD" && n >= 2) {
        state.leading = -number(1);
        moveLine(number(0), number(1));
    } else if (word == "Tm" && n >= 6) {
        lineMatrix = textMatrix = QTransform(number(0), number(1), number(2), number(3), number(4), number(5));
        newRun = true;
    } else if (word == "T*") {
        nextLine();
    } else if (word == "Tj" && n >= 1 && operands.back()->type == PDFObject::String) {
        show(static_cast<const PDFObject_String*>(operands.back().get())->value);
    } else if (word == "TJ" && n >= 1 && operands.back()->type == PDFObject::Array) {
        showArray();
    } else if ((word == "'" || word == "\"") && n >= 1 && operands.back()->type == PDFObject::String) {
        if (word == "\"" && n >= 3) {
            state.wordSpacing = number(0);
            state.charSpacing = number(1);
        }
        nextLine();
        show(static_cast<const PDFObject_String*>(operands.back().get())->value);
    } else if (isStateOperator(word)) {
        interpretPdfContent(t, content.sliced(operandsStart, wordEnd - operandsStart), cursor, holder);
    }
    // Anything else (marked content, path operators, which a text object may
    // not hold, text operators without their operands) is passed over.
}

void TextObjectReader::setFont()
{
    const PDFObject* name = operands[operands.size() - 2].get();
    t.textState.size = number(operands.size() - 1);
    t.textState.font = nullptr;
    if (name->type != PDFObject::Name)
        return;
    const auto* fonts = static_cast<const PDFObject_Dictionary*>(
        t.objects.getDictEntry(t.resourcesOf(holder), "Font", PDFObject::Dictionary));
    const auto* dict = static_cast<const PDFObject_Dictionary*>(
        t.objects.getDictEntry(fonts, static_cast<const PDFObject_Name*>(name)->value, PDFObject::Dictionary));
    t.textState.font = t.fonts ? t.fonts->font(t.objects, dict) : nullptr;
}

void TextObjectReader::moveLine(float tx, float ty)
{
    lineMatrix = QTransform::fromTranslate(tx, ty) * lineMatrix;
    textMatrix = lineMatrix;
    newRun = true;
}

void TextObjectReader::showArray()
{
    const PdfTextState& state = t.textState;
    for (const auto& item : static_cast<const PDFObject_Array*>(operands.back().get())->items) {
        float adjustment = 0.0f;
        if (item && item->type == PDFObject::String) {
            show(static_cast<const PDFObject_String*>(item.get())->value);
        } else if (pdfNumberValue(item.get(), adjustment)) {
            const float tx = -adjustment / 1000.0f * state.size * state.horizontalScale / 100.0f;
            textMatrix = QTransform::fromTranslate(tx, 0.0) * textMatrix;
            newRun = newRun || adjustment < -kWordGap;
        }
    }
}

void TextObjectReader::show(const QByteArray& string)
{
    const PdfTextState& state = t.textState;
    PdfFont* font = state.font;
    if (!font || string.isEmpty())
        return;
    const GlyphPaint paint = glyphPaint(state.renderMode);
    const bool drawn = font->readable() && paint != GlyphPaint::None;
    if (!font->readable() && paint != GlyphPaint::None && t.fonts)
        t.fonts->noteLostText(*font, font->text(string), std::exchange(newRun, false));
    const float scale = state.horizontalScale / 100.0f;
    for (const uint code : font->codes(string)) {
        if (drawn) {
            const QTransform toUser = QTransform(state.size * scale, 0.0, 0.0, state.size, 0.0, state.rise) * textMatrix;
            drawGlyph(font->outline(code), toUser);
        }
        const float spacing = state.charSpacing + (font->isWordSpace(code) ? state.wordSpacing : 0.0f);
        const float tx = (font->advance(code) * state.size + spacing) * scale;
        textMatrix = QTransform::fromTranslate(tx, 0.0) * textMatrix;
    }
    if (drawn)
        paths.paint(paint == GlyphPaint::Fill ? "f" : paint == GlyphPaint::Stroke ? "S" : "B");
}

void TextObjectReader::drawGlyph(const QPainterPath& glyph, const QTransform& toUser)
{
    auto at = [&](int i) {
        const QPointF p = toUser.map(QPointF(glyph.elementAt(i).x, glyph.elementAt(i).y));
        return paths.map(float(p.x()), float(p.y()));
    };
    for (int i = 0; i < glyph.elementCount(); ++i) {
        switch (glyph.elementAt(i).type) {
        case QPainterPath::MoveToElement: paths.moveTo(at(i)); break;
        case QPainterPath::LineToElement: paths.lineTo(at(i)); break;
        case QPainterPath::CurveToElement:
            if (i + 2 < glyph.elementCount()) {
                paths.curveTo(at(i), at(i + 1), at(i + 2));
                i += 2;
            }
            break;
        case QPainterPath::CurveToDataElement: break;
        }
    }
}

} // namespace

qint64 interpretPdfTextObject(AITranslator& translator, ContentCursor& cursor, const PDFObject_Dictionary* holder,
                              const QByteArray& content, qint64 position)
{
    return TextObjectReader(translator, cursor, holder, content).run(position);
}
