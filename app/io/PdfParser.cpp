#include "io/PdfParser.h"

#include "io/PdfCharacters.h"
#include "io/PdfObjectTable.h"
#include "io/PdfStreamFilters.h"

#include <QByteArrayView>

#include <cstring>

namespace {

bool isDelimiter(char c)
{
    switch (c) {
    case '\t':
    case '\n':
    case '\r':
    case ' ':
    case '(':
    case ')':
    case '/':
    case '<':
    case '>':
    case '[':
    case ']':
        return true;
    default:
        return false;
    }
}

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

bool isLineBreak(char c)
{
    return c == '\r' || c == '\n';
}

// Printable ASCII that is neither a letter, a digit nor a blank.
bool isPunctuation(char c)
{
    return c > ' ' && c < 127 && !isDigit(c) && !(c >= 'A' && c <= 'Z') && !(c >= 'a' && c <= 'z');
}

// A decimal number, 0 when the text is none.
qint32 decimalOrZero(const QByteArray& text)
{
    bool ok = false;
    const qint32 value = text.toInt(&ok);
    return ok ? value : 0;
}

// Counts the nesting of containers for the parser's depth limit.
class DepthGuard
{
public:
    explicit DepthGuard(int& counter) : depth(counter) { ++depth; }
    ~DepthGuard() { --depth; }
    DepthGuard(const DepthGuard&) = delete;
    DepthGuard& operator=(const DepthGuard&) = delete;

private:
    int& depth;
};

constexpr qint64 endstreamLength = 9;

} // namespace

PdfParser::PdfParser(PdfObjectTable& store, const PdfObjectTable* lengths, PdfDecodeContext& decodeContext,
                     int depthLimit)
    : maxDepth(depthLimit), table(store), lengthTable(lengths), decoding(decodeContext)
{
}

void PdfParser::reset(const char* bytes, qint64 size)
{
    data = bytes;
    position = 0;
    end = bytes ? size : 0;
    depth = 0;
    tooDeep = false;
    endstreamSearchFrom = endstreamFoundAt = -1;
}

bool PdfParser::follows(const char* word) const
{
    const qint64 length = qint64(std::strlen(word));
    return end - position >= length && std::memcmp(data + position, word, size_t(length)) == 0;
}

void PdfParser::skipWhiteSpace()
{
    while (!atEnd() && isPdfWhiteSpace(peek()))
        ++position;
}

std::unique_ptr<PDFObject> PdfParser::parseObject()
{
    if (depth == 0)
        tooDeep = false;
    while (!atEnd()) {
        const char c = peek();
        switch (c) {
        case '\t':
        case '\n':
        case '\r':
        case ' ':
            ++position;
            continue;
        case '(':
            ++position;
            return parseLiteralString();
        case '+':
        case '-':
        case '.':
            return parseNumber();
        case '/': {
            ++position;
            auto name = std::make_unique<PDFObject_Name>();
            readNameToken(name->value);
            return name;
        }
        case '<':
            ++position;
            if (!atEnd() && peek() == '<') {
                ++position;
                return parseDictionary();
            }
            return parseHexString();
        case '[':
            ++position;
            return parseArray();
        case 't':
        case 'f':
            return parseBool();
        case 'n':
            if (follows("null")) {
                position += 4;
                return std::make_unique<PDFObject_Null>();
            }
            ++position;
            continue;
        case 'e':
            // An empty indirect object ("obj" line, then "endobj").
            return std::make_unique<PDFObject_Int>(0);
        default:
            break;
        }
        if (!isDigit(c)) {
            ++position;
            continue;
        }
        // Number or reference: look ahead. A reference holds two runs of
        // white space before its "R", so the look-ahead ends at the third
        // run; a long run of numbers is not read again for each of them.
        int runs = 0;
        bool inRun = false;
        for (qint64 p = position; p < end; ++p) {
            const char a = data[p];
            if (isPdfWhiteSpace(a)) {
                if (!inRun && ++runs > 2)
                    return parseNumber();
                inRun = true;
                continue;
            }
            inRun = false;
            if (a == '(' || a == '/' || a == '>' || a == ']')
                return parseNumber();
            if (a == '.')
                return parseReal();
            if (a == 'R')
                return runs <= 2 ? parseReference() : parseNumber();
        }
        position = end;
        return nullptr;
    }
    return nullptr;
}

std::unique_ptr<PDFObject> PdfParser::parseNumber()
{
    const qint64 start = position;
    qint64 p = start;
    for (; p < end && !isDelimiter(data[p]); ++p) {
        if (data[p] == '.')
            return parseReal();
    }
    if (p >= end) {
        position = end;
        return nullptr;
    }
    // Unsigned arithmetic: a long run of digits wraps at 32 bits, defined.
    quint32 value = 0;
    bool negative = false;
    for (qint64 i = start; i < p; ++i) {
        const char c = data[i];
        if (isDigit(c))
            value = value * 10u + quint32(c - '0');
        else if (c == '-')
            negative = true;
    }
    position = p;
    return std::make_unique<PDFObject_Int>(qint32(negative ? 0u - value : value));
}

std::unique_ptr<PDFObject> PdfParser::parseReal()
{
    QByteArray text;
    while (!atEnd()) {
        const char c = peek();
        if (isDelimiter(c)) {
            bool ok = false;
            const float value = text.toFloat(&ok);
            return ok ? std::make_unique<PDFObject_Real>(value) : nullptr;
        }
        if (!(isDigit(c) || c == '+' || c == '-' || c == '.'))
            return nullptr;
        text.append(c);
        ++position;
    }
    return nullptr;
}

std::unique_ptr<PDFObject> PdfParser::parseBool()
{
    if (end - position < 4)
        return nullptr;
    const QByteArrayView word(data + position, 4);
    position += 4;
    if (word.front() == 'f') {
        if (!atEnd())
            ++position;
        return std::make_unique<PDFObject_Bool>(false);
    }
    if (word == "true")
        return std::make_unique<PDFObject_Bool>(true);
    return nullptr;
}

std::unique_ptr<PDFObject> PdfParser::parseHexString()
{
    auto string = std::make_unique<PDFObject_String>();
    while (!atEnd()) {
        const char c = data[position++];
        const int high = pdfHexValue(c);
        if (high < 0) {
            if (c == '>')
                return string;
            continue;
        }
        if (atEnd())
            break;
        const char next = data[position++];
        const int low = pdfHexValue(next);
        if (low >= 0)
            string->value.append(char(high << 4 | low));
        else if (next == '>') {
            string->value.append(char(high << 4));
            return string;
        }
    }
    return nullptr;
}

std::unique_ptr<PDFObject> PdfParser::parseLiteralString()
{
    auto string = std::make_unique<PDFObject_String>();
    QByteArray& out = string->value;
    int nesting = 0;
    while (!atEnd()) {
        const char c = data[position++];
        if (c == '\\') {
            if (atEnd())
                return nullptr;
            const char e = data[position++];
            if (isDigit(e)) {
                // The digit and the next two characters, whatever they are.
                if (end - position < 2)
                    return nullptr;
                const int d2 = data[position++] - '0';
                const int d3 = data[position++] - '0';
                out.append(char((64 * (e - '0') + 8 * d2 + d3) & 0xFF));
                continue;
            }
            switch (e) {
            case '(':
            case ')':
            case '/':
                out.append(e);
                break;
            case 'b':
                out.append('\b');
                break;
            case 'f':
                out.append('\f');
                break;
            case 'n':
                out.append('\n');
                break;
            case 'r':
                out.append('\r');
                break;
            case 't':
                out.append('\t');
                break;
            default:
                break;
            }
            continue;
        }
        if (c == '(') {
            ++nesting;
        } else if (c == ')') {
            if (nesting == 0)
                return string;
            --nesting;
        }
        out.append(c);
    }
    return nullptr;
}

std::unique_ptr<PDFObject> PdfParser::parseReference()
{
    QByteArray collected;
    while (!atEnd()) {
        const char c = data[position++];
        if (c == 'R') {
            const QByteArrayList parts = collected.split(' ');
            return std::make_unique<PDFObject_Reference>(decimalOrZero(parts.value(0)), decimalOrZero(parts.value(1)));
        }
        if (isPdfWhiteSpace(c)) {
            if (!collected.endsWith(' '))
                collected.append(' ');
        } else {
            collected.append(c);
        }
    }
    return nullptr;
}

void PdfParser::readNameToken(QByteArray& out)
{
    const qint64 start = position;
    while (!atEnd() && !isDelimiter(peek()))
        ++position;
    out.append(data + start, position - start);
}

std::unique_ptr<PDFObject> PdfParser::parseArray()
{
    const DepthGuard guard(depth);
    if (depth > maxDepth) {
        tooDeep = true;
        return nullptr;
    }
    auto array = std::make_unique<PDFObject_Array>();
    skipWhiteSpace();
    while (!atEnd()) {
        if (peek() == ']') {
            ++position;
            return array;
        }
        const qint64 before = position;
        std::unique_ptr<PDFObject> item = parseObject();
        if (tooDeep)
            return nullptr;
        skipWhiteSpace();
        // An element that consumed nothing (the empty-object placeholder
        // "e") would be read again for ever: skip its character instead.
        if (position == before) {
            ++position;
            continue;
        }
        array->items.push_back(std::move(item));
    }
    return nullptr;
}

std::unique_ptr<PDFObject> PdfParser::parseDictionary()
{
    const DepthGuard guard(depth);
    if (depth > maxDepth) {
        tooDeep = true;
        return nullptr;
    }
    auto dict = std::make_unique<PDFObject_Dictionary>();
    skipWhiteSpace();
    while (!atEnd()) {
        if (follows(">>")) {
            position += 2;
            break;
        }
        QByteArray key;
        if (data[position++] == '/') {
            readNameToken(key);
            skipWhiteSpace();
        }
        std::unique_ptr<PDFObject> value = parseObject();
        if (tooDeep)
            return nullptr;
        skipWhiteSpace();
        dict->set(key, std::move(value));
    }
    skipWhiteSpace();
    if (follows("stream"))
        return parseStream(std::move(dict));
    return dict;
}

qint64 PdfParser::findEndstream(qint64 from)
{
    // A search from inside the span of the last one meets the same keyword.
    if (endstreamSearchFrom >= 0 && from >= endstreamSearchFrom
        && (endstreamFoundAt < 0 || from <= endstreamFoundAt))
        return endstreamFoundAt;
    // The keyword must start before the input's last nine bytes.
    const qint64 limit = end - endstreamLength;
    qint64 found = -1;
    if (from < limit) {
        const QByteArrayView haystack(data + from, limit - from + endstreamLength - 1);
        const qsizetype at = haystack.indexOf(QByteArrayView("endstream"));
        if (at >= 0)
            found = from + at;
    }
    endstreamSearchFrom = from;
    endstreamFoundAt = found;
    return found;
}

qint64 PdfParser::measureStream(qint64 dataStart, const PDFObject* lengthEntry)
{
    const PDFObject* lengthObject = lengthEntry;
    if (lengthObject && lengthObject->type == PDFObject::Reference)
        lengthObject = lengthTable ? lengthTable->find(static_cast<const PDFObject_Reference*>(lengthObject)->number)
                                   : nullptr;
    // A negative length, or one past the input, would read outside the
    // data: such a stream is measured by its keyword instead.
    const bool haveLength = lengthObject && lengthObject->type == PDFObject::Int
                            && static_cast<const PDFObject_Int*>(lengthObject)->value >= 0
                            && static_cast<const PDFObject_Int*>(lengthObject)->value <= end - dataStart;
    const qint64 length = haveLength ? static_cast<const PDFObject_Int*>(lengthObject)->value : 0;
    if (haveLength) {
        if (dataStart + length >= end - endstreamLength)
            return length;
        qint64 p = dataStart + length;
        for (int i = 0; i < 2 && p < end && isLineBreak(data[p]); ++i)
            ++p;
        if (end - p >= endstreamLength && std::memcmp(data + p, "endstream", size_t(endstreamLength)) == 0)
            return length;
    }
    const qint64 keyword = findEndstream(dataStart);
    if (keyword < 0)
        return length;
    qint64 measured = keyword - dataStart;
    if (measured > 0 && isLineBreak(data[keyword - 1]))
        --measured;
    return measured;
}

std::unique_ptr<PDFObject> PdfParser::parseStream(std::unique_ptr<PDFObject_Dictionary> dict)
{
    QByteArray line;
    readLine(line);
    const qint64 dataStart = position;
    const qint64 length = measureStream(dataStart, dict->value("Length"));
    auto stream = std::make_unique<PDFObject_Stream>(std::move(dict));
    if (length <= end - dataStart) {
        stream->data = QByteArray(data + dataStart, length);
        position = dataStart + length;
    }
    skipWhiteSpace();
    const qint64 wordStart = position;
    while (!atEnd() && !isPdfWhiteSpace(peek()))
        ++position;
    if (atEnd() || QByteArrayView(data + wordStart, position - wordStart) != "endstream")
        return nullptr;
    stream->decode(decoding);
    return stream;
}

bool PdfParser::readIndirectObject(qint32 number, qint32 generation)
{
    Q_UNUSED(generation)
    std::unique_ptr<PDFObject> object = parseObject();
    if (!object)
        return false;
    QByteArray line;
    for (;;) {
        const bool broke = readLine(line);
        if (line == "endobj" || line.startsWith("endobj "))
            break;
        if (!broke)
            return false;
    }
    // Text after "endobj" on its line is read again by the scan.
    if (line.size() > 6)
        position -= line.size() - 6;
    if (object->type == PDFObject::Stream) {
        const auto& stream = static_cast<const PDFObject_Stream&>(*object);
        if (stream.dict->hasName("Type", "ObjStm"))
            readObjectStream(stream);
    }
    table.store(number, std::move(object));
    return true;
}

bool PdfParser::readObjectStream(const PDFObject_Stream& stream)
{
    const PDFObject* firstEntry = stream.dict->value("First");
    if (!firstEntry || firstEntry->type != PDFObject::Int)
        return false;
    const qint64 first = static_cast<const PDFObject_Int*>(firstEntry)->value;
    if (first < 0)
        return false;
    const QByteArray& bytes = stream.data;
    const QByteArrayList words = bytes.left(qsizetype(first)).simplified().split(' ');
    if (words.size() == 1 && words.front().isEmpty())
        return true;
    if (words.size() % 2 != 0)
        return false;
    PdfParser inner(table, nullptr, decoding, maxDepth);
    inner.reset(bytes.constData(), bytes.size());
    // Objects lie side by side, so reading them all reads the data about
    // once; a header whose many offsets point into one large object would
    // read it again for each.
    const qint64 readLimit = 4 * qint64(bytes.size()) + 4096;
    qint64 read = 0;
    for (qsizetype i = 0; i < words.size(); i += 2) {
        const qint64 offset = decimalOrZero(words[i + 1]);
        // Offsets are checked against the data: a hostile one points nowhere.
        if (offset < 0 || first + offset >= inner.end)
            return false;
        inner.position = first + offset;
        std::unique_ptr<PDFObject> object = inner.parseObject();
        read += inner.position - (first + offset);
        if (!object || read > readLimit)
            return false;
        table.store(decimalOrZero(words[i]), std::move(object));
    }
    return true;
}

bool PdfParser::readLine(QByteArray& line)
{
    line.clear();
    skipWhiteSpace();
    const qint64 start = position;
    while (!atEnd() && !isLineBreak(peek()))
        ++position;
    if (atEnd()) {
        line = QByteArray(data + start, position - start);
        return false;
    }
    ++position;
    if (!atEnd() && isLineBreak(peek()))
        ++position;
    qint64 stop = position;
    while (stop > start && isPdfWhiteSpace(data[stop - 1]))
        --stop;
    line = QByteArray(data + start, stop - start);
    return true;
}

bool PdfParser::readObjectLine(QByteArray& line)
{
    if (!atEnd() && peek() == '%')
        return readLine(line);
    line.clear();
    while (!atEnd()) {
        const char c = peek();
        if (c == '\n') {
            ++position;
            return true;
        }
        if (c == '\r') {
            ++position;
            if (!atEnd() && peek() == '\n')
                ++position;
            return true;
        }
        if (isPunctuation(c)) {
            if (line.isEmpty())
                return readLine(line);
            return true;
        }
        ++position;
        if (isPdfWhiteSpace(c) && line.endsWith("obj"))
            return true;
        line.append(c);
    }
    return false;
}

void trimLine(QByteArray& line)
{
    qsizetype stop = line.size();
    while (stop > 0) {
        const char c = line[stop - 1];
        if (c != '\0' && c != '\t' && c != '\n' && c != '\r' && c != ' ')
            break;
        --stop;
    }
    qsizetype start = 0;
    while (start < stop && (line[start] == '\0' || line[start] == ' ' || line[start] == '\t'))
        ++start;
    line = line.sliced(start, stop - start);
}

void tokenizePdfLine(const QByteArray& line, QByteArrayList& tokens)
{
    QByteArray current;
    auto flush = [&] {
        if (!current.isEmpty())
            tokens.append(current);
        current.clear();
    };
    const qsizetype n = line.size();
    for (qsizetype i = 0; i < n; ++i) {
        const char c = line[i];
        if (isPdfWhiteSpace(c)) {
            flush();
        } else if (c == '/') {
            flush();
            current.append(c);
        } else if (c == '(') {
            flush();
            QByteArray string(1, '(');
            qsizetype j = i + 1;
            for (; j < n; ++j) {
                const char s = line[j];
                if (s == ')' && line[j - 1] != '\\')
                    break;
                if (s == '\\' && j + 1 < n && (line[j + 1] == '(' || line[j + 1] == ')')) {
                    string.append(line[++j]);
                    continue;
                }
                string.append(s);
            }
            if (j < n)
                string.append(')');
            tokens.append(string);
            i = j;
        } else if (c == '<' && i + 1 < n && line[i + 1] == '<') {
            flush();
            const qsizetype close = line.indexOf('>', i + 2);
            qsizetype stop = close < 0 ? n : close + 1;
            if (close >= 0 && stop < n && line[stop] == '>')
                ++stop;
            tokens.append(line.sliced(i, stop - i));
            i = stop - 1;
        } else {
            current.append(c);
        }
    }
    flush();
}
