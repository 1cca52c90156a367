#include "io/PdfContentInterpreter.h"

#include "io/AITranslator.h"
#include "io/PdfCharacters.h"
#include "io/PdfColor.h"
#include "io/PdfPathBuilder.h"

#include "prefs/Preferences.h"
#include "base/DebugLogFlag.h"
#include "shapes/GroupShape.h"
#include "shapes/path/PathShape.h"

#include <QDebug>
#include <QRegularExpression>

#include <algorithm>

namespace {

void debugLine(const QString& text)
{
    if (debugLogFlag())
        qDebug().noquote() << text;
}

bool isAsciiLetter(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

bool isUpper(char c)
{
    return c >= 'A' && c <= 'Z';
}

// Operands that stay on the stack after the operator.
enum class Operands { Clear, Keep };

// Interprets the tokens of one line: pushes operands, runs operators.
class LineInterpreter
{
public:
    LineInterpreter(AITranslator& translator, ContentCursor& cursor, const PDFObject_Dictionary* holder)
        : t(translator), holder(holder), paths(translator, cursor)
    {
    }

    bool run(const QByteArray& line);

private:
    // Runs one operator; false on a group error.
    bool dispatch(const QByteArray& word, Operands& after);
    bool dispatchDrawing(char letter, const QByteArray& word, Operands& after);

    qsizetype count() const { return t.operandStack.size(); }
    float number(qsizetype i) const { return t.operandStack.at(i).toFloat(); }
    // Operand i counted from the top (1: the newest).
    float fromTop(qsizetype i) const { return number(count() - i); }
    Point2 point(qsizetype i) const { return paths.map(number(i), number(i + 1)); }

    void setColor(const QByteArray& word, const QColor& color);
    void colorByColorSpace(const QByteArray& word);
    void setColorSpace();
    void startLayer();
    bool startGroup();
    bool endGroup();
    void drawXObject();
    void illustratorColor(const QByteArray& word);
    void concatenateMatrix();

    AITranslator& t;
    const PDFObject_Dictionary* holder;
    PdfPathBuilder paths;
};

bool LineInterpreter::run(const QByteArray& line)
{
    QByteArrayList tokens;
    tokenizePdfLine(line, tokens);
    qsizetype first = 0;
    if (!tokens.isEmpty() && tokens.front() == "BX") {
        const qsizetype ex = tokens.indexOf("EX");
        first = ex < 0 ? tokens.size() : ex + 1;
    } else if (t.inTextObject) {
        const qsizetype et = tokens.indexOf("ET");
        first = et < 0 ? tokens.size() : et + 1;
        if (et >= 0)
            t.inTextObject = false;
    }
    bool ok = true;
    for (qsizetype i = first; i < tokens.size(); ++i) {
        const QByteArray& token = tokens.at(i);
        if (token.isEmpty())
            continue;
        if (!isAsciiLetter(token.front()) && token.front() != '*') {
            pushPdfOperand(t.operandStack, tokens, i);
            continue;
        }
        Operands after = Operands::Clear;
        if (!dispatch(token, after))
            ok = false;
        if (after == Operands::Clear)
            t.operandStack.clear();
    }
    return ok;
}

// Path construction, painting and colours; false for a word of another kind.
bool LineInterpreter::dispatchDrawing(char letter, const QByteArray& word, Operands& after)
{
    const qsizetype n = count();
    switch (letter) {
    case 'm':
        if (n == 2)
            paths.moveTo(point(0));
        return true;
    case 'l':
    case 'L':
        if (word.toLower() == "l" && n == 2)
            paths.lineTo(point(0));
        else if (word == "Lb")
            startLayer();
        else if (word == "LB")
            t.inAiLayer = false;
        return true;
    case 'c':
    case 'C':
        if (word == "cm")
            concatenateMatrix();
        else if ((word == "CS" || word == "cs") && n == 1)
            setColorSpace();
        else if ((word == "c" || word == "C" || word == "curveto") && n == 6)
            paths.curveTo(point(0), point(2), point(4));
        return true;
    case 'v':
    case 'V':
        if (n == 4)
            paths.curveV(point(0), point(2));
        return true;
    case 'y':
    case 'Y':
        if (n == 4)
            paths.curveY(point(0), point(2));
        return true;
    case 'r':
    case 'R':
        if (word == "re" && n >= 4)
            paths.rectangle(number(0), number(1), number(2), number(3));
        else if ((word == "rg" || word == "RG") && n >= 3)
            setColor(word, pdfRgbColor(fromTop(3), fromTop(2), fromTop(1)));
        return true;
    case 'g':
    case 'G':
        if ((word == "g" || word == "G") && n >= 1)
            setColor(word, pdfGrayColor(fromTop(1)));
        return true;
    case 'k':
    case 'K':
        if (n == 4)
            setColor(word, pdfCmykColor(number(0), number(1), number(2), number(3)));
        else
            after = Operands::Keep;
        return true;
    case 's':
    case 'S':
        if (word == "SCN" || word == "scn" || word == "SC" || word == "sc")
            colorByColorSpace(word);
        else
            paths.paint(word);
        return true;
    case 'B':
        if (word == "BT") {
            t.inTextObject = true;
            after = Operands::Keep;
        } else {
            paths.paint(word);
        }
        return true;
    case 'F':
    case 'b':
    case 'f':
    case 'h':
        paths.paint(word);
        return true;
    case 'n':
    case 'N':
    case '*':
        paths.discard();
        return true;
    default:
        return false;
    }
}

bool LineInterpreter::dispatch(const QByteArray& word, Operands& after)
{
    const char letter = word.front() == '*' && word.size() > 1 ? word.at(1) : word.front();
    if (dispatchDrawing(letter, word, after))
        return true;
    const qsizetype n = count();
    switch (letter) {
    case 'q':
        t.transformStack.append(t.ctm);
        t.clipStack.append(t.clip);
        t.textStateStack.append(t.textState);
        break;
    case 'Q':
        t.ctm = t.transformStack.isEmpty() ? XForm() : t.transformStack.takeLast();
        t.clip = t.clipStack.isEmpty() ? PdfClipRegion() : t.clipStack.takeLast();
        t.textState = t.textStateStack.isEmpty() ? PdfTextState() : t.textStateStack.takeLast();
        break;
    case 'W':
        // PDF's clipping path operator; Illustrator's PostScript has no such word.
        if ((word == "W" || word == "W*") && t.hasPdfContent)
            t.clipPending = true;
        break;
    case 'u':
        after = Operands::Keep;
        return startGroup();
    case 'U':
        after = Operands::Keep;
        return endGroup();
    case 'E':
        if (word == "ET")
            t.inTextObject = false;
        after = Operands::Keep;
        break;
    case 'T':
        if (word == "To")
            t.skippingTextBlock = true;
        else if (word == "TO")
            t.skippingTextBlock = false;
        break;
    case 'D':
        if (word == "Do" && n >= 1)
            drawXObject();
        break;
    case 'X':
        if (word == "XI")
            t.placeRaster();
        else
            illustratorColor(word);
        break;
    default:
        break;
    }
    return true;
}

// The six numbers nearest the operator; older operands are dropped.
void LineInterpreter::concatenateMatrix()
{
    const qsizetype n = count();
    if (n < 6)
        return;
    const XForm m(number(n - 6), number(n - 5), number(n - 4), number(n - 3), number(n - 2), number(n - 1));
    t.ctm = m * t.ctm;
}

void LineInterpreter::setColor(const QByteArray& word, const QColor& color)
{
    (isUpper(word.front()) ? t.strokeColor : t.fillColor) = color;
}

void LineInterpreter::colorByColorSpace(const QByteArray& word)
{
    const qsizetype n = count();
    QColor color(0, 0, 0, 255);
    if (t.colorSpaceKind == 1 && n >= 3)
        color = pdfRgbColor(number(0), number(1), number(2));
    else if (t.colorSpaceKind == 1 && n >= 1)
        color = pdfGrayColor(number(0));
    else if (t.colorSpaceKind == 2 && n >= 4)
        color = pdfCmykColor(number(0), number(1), number(2), number(3));
    else if (t.colorSpaceKind == 0 && n >= 1)
        color = pdfGrayColor(number(0));
    setColor(word, color);
}

void LineInterpreter::setColorSpace()
{
    const QByteArray name = t.operandStack.front().mid(1);
    auto set = [this](const QByteArray& spaceName, qint32 components, qint32 kind) {
        t.colorSpaceName = spaceName;
        t.colorComponents = components;
        t.colorSpaceKind = kind;
    };
    auto setDevice = [&](const QByteArray& device, const QByteArray& spaceName) {
        if (device == "DeviceRGB")
            set(spaceName, 3, 1);
        else if (device == "DeviceGray")
            set(spaceName, 1, 0);
        else if (device == "DeviceCMYK")
            set(spaceName, 4, 2);
        else
            return false;
        return true;
    };
    if (setDevice(name, name))
        return;
    const PdfObjectTable& objects = t.objects;
    const auto* resources = static_cast<const PDFObject_Dictionary*>(
        objects.getDictEntry(holder, "Resources", PDFObject::Dictionary));
    const auto* spaces = static_cast<const PDFObject_Dictionary*>(
        objects.getDictEntry(resources, "ColorSpace", PDFObject::Dictionary));
    const PDFObject* entry = objects.resolve(spaces ? spaces->value(name) : nullptr);
    if (!entry)
        return;
    if (entry->type == PDFObject::Name) {
        setDevice(static_cast<const PDFObject_Name*>(entry)->value, name);
        return;
    }
    if (entry->type != PDFObject::Array)
        return;
    const PDFObject_Name* family = nullptr;
    const PDFObject_Reference* profile = nullptr;
    for (const auto& item : static_cast<const PDFObject_Array*>(entry)->items) {
        if (!family && item && item->type == PDFObject::Name)
            family = static_cast<const PDFObject_Name*>(item.get());
        if (!profile && item && item->type == PDFObject::Reference)
            profile = static_cast<const PDFObject_Reference*>(item.get());
    }
    if (!family || family->value != "ICCBased" || !profile)
        return;
    const PDFObject* stream = objects.find(profile->number);
    if (!stream || stream->type != PDFObject::Stream)
        return;
    const QByteArray& data = static_cast<const PDFObject_Stream*>(stream)->data;
    if (data.size() < 20)
        return;
    const QByteArray signature = data.mid(16, 4);
    if (signature == "CMYK")
        set("CMYK", 4, 2);
    else if (signature == "RGB ")
        set("RGB", 3, 1);
    else if (signature == "GRAY")
        set("GRAY", 1, 0);
}

// Lb: visibility, preview, enabled (op2), ... A layer that is off, or hidden
// unless hidden layers are imported, keeps its paths out.
void LineInterpreter::startLayer()
{
    if (count() < 3)
        return;
    t.inAiLayer = true;
    t.aiLayerIncluded = t.operandStack.at(2).toInt() != 0;
    const Preferences* prefs = t.preferences();
    const bool importHidden = prefs && prefs->ImportHiddenAILayers;
    if (!importHidden && t.operandStack.at(0).toInt() == 0)
        t.aiLayerIncluded = false;
}

// Groups nested deeper than the limit are not made; their ends are matched
// by the starts that were left out.
bool LineInterpreter::startGroup()
{
    if (!t.currentGroup) {
        debugLine(QStringLiteral("no group to add to"));
        return false;
    }
    if (t.groupDepth >= t.limits.maxNestingDepth || !t.allowShape()) {
        ++t.ignoredGroupStarts;
        return true;
    }
    auto* group = new GroupShape;
    t.currentGroup->AddChild(group, false);
    t.currentGroup = group;
    ++t.groupDepth;
    return true;
}

// An empty group vanishes. An end without a start (at the group the content
// began in) is ignored.
bool LineInterpreter::endGroup()
{
    if (t.ignoredGroupStarts > 0) {
        --t.ignoredGroupStarts;
        return true;
    }
    GroupShape* group = t.currentGroup;
    if (!group) {
        debugLine(QStringLiteral("no group to remove from"));
        return false;
    }
    GroupShape* parent = group->parent;
    if (!parent || group == t.rootGroup || group == t.groupFloor)
        return true;
    t.currentGroup = parent;
    --t.groupDepth;
    if (!group->children.head) {
        parent->RemoveChild(group, true);
        delete group;
    }
    return true;
}

void LineInterpreter::drawXObject()
{
    QByteArray name = t.operandStack.front();
    name.remove(0, name.indexOf('/') + 1);
    const PdfObjectTable& objects = t.objects;
    const PDFObject_Dictionary* resources = t.resourcesOf(holder);
    const auto* xobjects = static_cast<const PDFObject_Dictionary*>(
        objects.getDictEntry(resources, "XObject", PDFObject::Dictionary));
    const auto* stream = static_cast<const PDFObject_Stream*>(objects.getDictEntry(xobjects, name, PDFObject::Stream));
    if (!stream)
        return;
    if (stream->dict->hasName("Subtype", "Form")) {
        t.drawForm(stream);
    } else if (stream->dict->hasName("Subtype", "Image") && t.currentGroup) {
        if (Shape* image = t.placeImageXObject(stream->dict.get(), stream->data))
            t.currentGroup->AddChild(image, false);
    }
}

// XA/Xa: RGB; XK/Xk: CMYK; XX/Xx: CMYK (type 0) or RGB (type 1) before the type.
void LineInterpreter::illustratorColor(const QByteArray& word)
{
    const qsizetype n = count();
    if (word.size() != 2)
        return;
    const char kind = char(word.at(1) & ~0x20);
    const bool stroke = isUpper(word.at(1));
    QColor color;
    if (kind == 'A' && n >= 3) {
        color = pdfRgbColor(fromTop(3), fromTop(2), fromTop(1));
    } else if (kind == 'K' && n >= 4) {
        color = pdfCmykColor(number(0), number(1), number(2), number(3));
    } else if (kind == 'X' && n >= 1) {
        const int type = t.operandStack.back().toInt();
        if (type == 0 && n >= 4)
            color = pdfCmykColor(number(0), number(1), number(2), number(3));
        else if (type == 1 && n >= 6)
            color = pdfRgbColor(fromTop(6), fromTop(5), fromTop(4));
        else if (type != 0 && type != 1)
            color = QColor(0, 0, 0, 255);
    }
    if (color.isValid())
        (stroke ? t.strokeColor : t.fillColor) = color;
}

// Where a text object begins in a line of content: its "BT" word, or -1.
qsizetype textObjectStart(const QByteArray& line)
{
    for (qsizetype at = line.indexOf("BT"); at >= 0; at = line.indexOf("BT", at + 1)) {
        const bool wordStart = at == 0 || isPdfWhiteSpace(line[at - 1]);
        const bool wordEnd = at + 2 == line.size() || isPdfWhiteSpace(line[at + 2]) || line[at + 2] == '/'
                             || line[at + 2] == '[' || line[at + 2] == '(' || line[at + 2] == '<';
        if (wordStart && wordEnd)
            return at;
    }
    return -1;
}

} // namespace

const QRegularExpression& pdfOperatorPattern()
{
    static const QRegularExpression pattern(QStringLiteral(
        "\\b(?:re|BT|ET|Tj|TJ|Tf|Tm|TD|Td|CS|cs|SC|sc|SCN|scn|RG|rg|cm|gs|BI|BDC|EMC|ID|EI|[mclvyhSsfFBbnwJjMdGgKkqQWri])\\b"));
    return pattern;
}

bool matchesPdfOperator(QByteArrayView word)
{
    // Every operator word holds a letter: numbers, the bulk of a stream's
    // tokens, need no pattern match.
    if (std::none_of(word.begin(), word.end(), isAsciiLetter))
        return false;
    return pdfOperatorPattern().match(QString::fromLatin1(word)).hasMatch();
}

void pushPdfOperand(QByteArrayList& stack, const QByteArrayList& tokens, qsizetype& i)
{
    QByteArray token = tokens.at(i);
    if (token == ";") {
        stack.clear();
        return;
    }
    if (token.startsWith('(') && !token.endsWith(')')) {
        while (i + 1 < tokens.size() && !token.endsWith(')'))
            token += ' ' + tokens.at(++i);
        stack.append(token);
        return;
    }
    if (token.startsWith('['))
        token.remove(0, 1);
    else if (token.endsWith(']'))
        token.chop(1);
    if (!token.isEmpty())
        stack.append(token);
}

bool interpretPdfContent(AITranslator& translator, const QByteArray& line, ContentCursor& cursor,
                         const PDFObject_Dictionary* holder)
{
    return LineInterpreter(translator, cursor, holder).run(line);
}

void interpretContentByTokens(AITranslator& translator, bool& tokenMode, const PDFObject_Dictionary* holder,
                              const QByteArray& content, qint32 start)
{
    tokenMode = false;
    const qint64 size = content.size();
    qint64 lineEnd = start;
    while (lineEnd < size && content.at(lineEnd) != '\n' && content.at(lineEnd) != '\r')
        ++lineEnd;
    int operators = 0;
    for (const QByteArray& word : content.mid(start, lineEnd - start).simplified().split(' ')) {
        if (!word.isEmpty() && matchesPdfOperator(word))
            ++operators;
    }
    if (operators < 2)
        return;
    tokenMode = true;

    ContentCursor cursor;
    QByteArrayList gathered;
    qint64 position = start;
    while (true) {
        while (position < size && isPdfWhiteSpace(content.at(position)))
            ++position;
        if (position >= size)
            break;
        const qint64 tokenStart = position;
        while (position < size && !isPdfWhiteSpace(content.at(position)))
            ++position;
        const QByteArray token = content.sliced(tokenStart, position - tokenStart);
        gathered.append(token);
        if (!matchesPdfOperator(token))
            continue;
        if (token == "BDC" || token == "EMC") {
            gathered.clear();
        } else if (token == "BT" && translator.hasPdfContent) {
            gathered.clear();
            position = interpretPdfTextObject(translator, cursor, holder, content, position);
        } else if (token == "BI") {
            translator.readInlineImage(content, position);
        } else {
            interpretPdfContent(translator, gathered.join(' '), cursor, holder);
            gathered.clear();
        }
    }
}

void AITranslator::interpretContent(const PDFObject_Dictionary* holder, const QByteArray& content, qint32 start)
{
    bool tokenMode = false;
    interpretContentByTokens(*this, tokenMode, holder, content, start);
    if (tokenMode)
        return;
    ContentCursor cursor;
    const qint64 size = content.size();
    qint64 position = start;
    while (position < size) {
        const qint64 lineStart = position;
        qint64 lineEnd = position;
        while (lineEnd < size && content.at(lineEnd) != '\n' && content.at(lineEnd) != '\r')
            ++lineEnd;
        QByteArray line = content.sliced(position, lineEnd - position);
        position = lineEnd < size ? lineEnd + 1 : size;
        if (lineEnd < size && content.at(lineEnd) == '\r' && position < size && content.at(position) == '\n')
            ++position;
        while (!line.isEmpty() && isPdfWhiteSpace(line.back()))
            line.chop(1);
        if (const qsizetype textStart = textObjectStart(line); textStart >= 0 && hasPdfContent) {
            const QByteArray before = line.first(textStart).trimmed();
            const QByteArray beforeLast = before.mid(before.lastIndexOf(' ') + 1);
            if (beforeLast != "BDC" && beforeLast != "EMC")
                interpretPdfContent(*this, before, cursor, holder);
            position = interpretPdfTextObject(*this, cursor, holder, content, lineStart + textStart + 2);
            continue;
        }
        const QByteArray lastWord = line.mid(line.lastIndexOf(' ') + 1);
        if (lastWord == "BDC" || lastWord == "EMC")
            continue;
        if (lastWord == "BI") {
            readInlineImage(content, position);
            continue;
        }
        interpretPdfContent(*this, line, cursor, holder);
    }
}

bool AITranslator::allowShape()
{
    if (shapesCreated >= limits.maxShapes)
        return false;
    ++shapesCreated;
    return true;
}

void AITranslator::drawForm(const PDFObject_Stream* form)
{
    if (!currentGroup || formsBeingDrawn.contains(form) || formsBeingDrawn.size() >= limits.maxNestingDepth
        || groupDepth >= limits.maxNestingDepth || !allowShape()) {
        debugLine(QStringLiteral("Form XObject skipped: drawn inside itself or nested too deep"));
        return;
    }
    auto* group = new GroupShape;
    currentGroup->AddChild(group, false);

    // A form is drawn in a saved state: its clipping paths end with it.
    const PdfClipRegion outerClip = clip;
    const QList<PdfClipRegion> outerClipStack = clipStack;
    const PdfTextState outerTextState = textState;
    const QList<PdfTextState> outerTextStack = textStateStack;
    GroupShape* const outerGroup = currentGroup;
    GroupShape* const outerFloor = groupFloor;
    const int outerDepth = groupDepth;
    const int outerIgnored = ignoredGroupStarts;
    QList<PathShape*> outerPending = std::exchange(pendingPaths, {});
    currentGroup = groupFloor = group;
    ++groupDepth;
    ignoredGroupStarts = 0;
    formsBeingDrawn.append(form);

    interpretContent(form->dict.get(), form->data, 0);

    formsBeingDrawn.removeLast();
    qDeleteAll(pendingPaths); // built in the form and never painted
    pendingPaths = std::move(outerPending);
    currentGroup = outerGroup;
    groupFloor = outerFloor;
    groupDepth = outerDepth;
    ignoredGroupStarts = outerIgnored;
    clip = outerClip;
    clipStack = outerClipStack;
    textState = outerTextState;
    textStateStack = outerTextStack;
    clipPending = false;
}

const PDFObject_Dictionary* AITranslator::resourcesOf(const PDFObject_Dictionary* holder) const
{
    if (const auto* own = static_cast<const PDFObject_Dictionary*>(
            objects.getDictEntry(holder, "Resources", PDFObject::Dictionary)))
        return own;
    const PDFObject_Dictionary* catalog = objects.findObjectWithName("Type", "Catalog");
    const auto* pages = static_cast<const PDFObject_Dictionary*>(objects.getDictEntry(catalog, "Pages", PDFObject::Dictionary));
    return static_cast<const PDFObject_Dictionary*>(objects.getDictEntry(pages, "Resources", PDFObject::Dictionary));
}
