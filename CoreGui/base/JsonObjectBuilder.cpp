#include "base/JsonObjectBuilder.h"

#include "base/Overloaded.h"

#include <QJsonDocument>
#include <QLocale>

#include <QtEndian>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>

// The text is written as the toolkit's writer (QJsonDocument::Indented)
// writes it, byte for byte: four spaces a step, "key": value, an empty
// object or array as its brackets on two lines, strings escaped as below.
namespace {

char hexDigit(unsigned value)
{
    return char(value < 10 ? '0' + value : 'a' + value - 10);
}

void appendJsonIndent(QByteArray& text, int depth)
{
    text.append(QByteArray::size_type(4 * depth), ' ');
}

// Escaped as the toolkit escapes, or false for a character written as it is.
bool appendEscape(QByteArray& text, char16_t u)
{
    if (u >= 0x20 && u != u'"' && u != u'\\')
        return false;
    text.append('\\');
    switch (u) {
    case u'"': text.append('"'); break;
    case u'\\': text.append('\\'); break;
    case 0x08: text.append('b'); break;
    case 0x0c: text.append('f'); break;
    case 0x0a: text.append('n'); break;
    case 0x0d: text.append('r'); break;
    case 0x09: text.append('t'); break;
    default:
        text.append("u00", 3);
        text.append(hexDigit(u >> 4));
        text.append(hexDigit(u & 0xf));
    }
    return true;
}

void appendUnicodeEscape(QByteArray& text, char16_t u)
{
    const char escape[] = {'\\', 'u', hexDigit(u >> 12), hexDigit((u >> 8) & 0xf), hexDigit((u >> 4) & 0xf),
                           hexDigit(u & 0xf)};
    text.append(escape, sizeof escape);
}

void appendUtf8(QByteArray& text, char32_t code)
{
    char bytes[4];
    int size = 0;
    if (code < 0x800) {
        bytes[size++] = char(0xc0 | (code >> 6));
    } else if (code < 0x10000) {
        bytes[size++] = char(0xe0 | (code >> 12));
        bytes[size++] = char(0x80 | ((code >> 6) & 0x3f));
    } else {
        bytes[size++] = char(0xf0 | (code >> 18));
        bytes[size++] = char(0x80 | ((code >> 12) & 0x3f));
        bytes[size++] = char(0x80 | ((code >> 6) & 0x3f));
    }
    bytes[size++] = char(0x80 | (code & 0x3f));
    text.append(bytes, size);
}

// The text `QJsonDocument::toJson(Indented)` gives for a whole document,
// moved to `depth`: every line after the first indented the more, the last
// line feed left out (strings hold no line feed: it is escaped).
void appendReindented(QByteArray& text, const QByteArray& document, int depth)
{
    const qsizetype end = document.endsWith('\n') ? document.size() - 1 : document.size();
    qsizetype from = 0;
    while (from < end) {
        qsizetype newline = document.indexOf('\n', from);
        if (newline < 0 || newline >= end)
            newline = end;
        text.append(document.constData() + from, newline - from);
        if (newline < end) {
            text.append('\n');
            appendJsonIndent(text, depth);
        }
        from = newline + 1;
    }
}

// Whether any of the eight bytes (or four UTF-16 units) of a word is a
// control character, '"', '\\' or past ASCII: one that is escaped or
// encoded. Each test covers the whole word ("has a zero", "has one below
// n"), so text is checked a word at a time, not a character at a time.
// A word with 1 in each of its units.
template <typename Unit>
constexpr quint64 eachUnit = sizeof(Unit) == 1 ? 0x0101010101010101 : 0x0001000100010001;

template <typename Unit>
bool hasSpecialUnit(quint64 word)
{
    constexpr quint64 ones = eachUnit<Unit>;
    constexpr quint64 highs = ones << (8 * sizeof(Unit) - 1);
    constexpr quint64 pastAscii = sizeof(Unit) == 1 ? highs : 0xff80 * ones;
    const auto anyZero = [&](quint64 x) { return (x - ones) & ~x & highs; };
    // Exact once no unit is past ASCII, which the first test covers.
    const quint64 belowSpace = (word - 0x20 * ones) & ~word & highs;
    return ((word & pastAscii) | belowSpace | anyZero(word ^ ('"' * ones)) | anyZero(word ^ ('\\' * ones))) != 0;
}

// Whether the text is all printable ASCII but '"' and '\\', written as it is.
template <typename Unit>
bool isPlainText(const Unit* at, qsizetype size)
{
    constexpr qsizetype perWord = 8 / sizeof(Unit);
    quint64 word;
    for (; size >= perWord; at += perWord, size -= perWord) {
        std::memcpy(&word, at, 8);
        if (hasSpecialUnit<Unit>(word))
            return false;
    }
    // The last units over spaces, which are plain.
    word = ' ' * eachUnit<Unit>;
    if (size > 0)
        std::memcpy(&word, at, size_t(size) * sizeof(Unit));
    return !hasSpecialUnit<Unit>(word);
}

// A string in quotes: '"', '\\' and control characters escaped (\b \f \n \r
// \t, else \u00XX), other text as UTF-8, a lone surrogate as \uXXXX.
void appendJsonString(QByteArray& text, QStringView value)
{
    text.append('"');
    const char16_t* at = value.utf16();
    const char16_t* const end = at + value.size();
    // Most names and paths need nothing escaped or encoded: their bytes are
    // written in one step rather than a character at a time.
    if (isPlainText(at, value.size())) {
        const qsizetype from = text.size();
        text.resize(from + value.size());
        std::transform(at, end, text.data() + from, [](char16_t u) { return char(u); });
        text.append('"');
        return;
    }
    while (at != end) {
        const char16_t u = *at++;
        if (u < 0x80) {
            if (!appendEscape(text, u))
                text.append(char(u));
        } else if (!QChar::isSurrogate(u)) {
            appendUtf8(text, u);
        } else if (QChar::isHighSurrogate(u) && at != end && QChar::isLowSurrogate(*at)) {
            appendUtf8(text, QChar::surrogateToUcs4(u, *at++));
        } else {
            appendUnicodeEscape(text, u); // a lone surrogate: no UTF-8 for it
        }
    }
    text.append('"');
}

void appendJsonString(QByteArray& text, QLatin1StringView value)
{
    text.append('"');
    if (isPlainText(value.data(), value.size())) {
        text.append(value.data(), value.size());
        text.append('"');
        return;
    }
    for (const char c : value) {
        const auto u = uchar(c);
        if (u >= 0x80)
            appendUtf8(text, u);
        else if (!appendEscape(text, u))
            text.append(c);
    }
    text.append('"');
}

void appendJsonInteger(QByteArray& text, qint64 value)
{
    char digits[24];
    const auto result = std::to_chars(digits, digits + sizeof digits, value);
    text.append(digits, result.ptr - digits);
}

// A number as QJsonValue(double) holds and writes it: an integer of at most
// 2^53 as one, another finite value in its shortest round-trip form, an
// infinite one or NaN as null.
void appendJsonNumber(QByteArray& text, double value)
{
    // QJsonValue(double) keeps an integer of at most 2^53 either way as an
    // integer (-0 as 0); the toolkit writes any other as a double.
    constexpr double largestExact = 9007199254740992.0; // 2^53
    if (value >= -largestExact && value <= largestExact && value == std::trunc(value)) {
        appendJsonInteger(text, qint64(value));
    } else if (std::isfinite(value)) {
        text.append(QByteArray::number(value, 'g', QLocale::FloatingPointShortest));
    } else {
        text.append("null", 4);
    }
}

// Any toolkit value nested at `depth`, as the toolkit writes it there.
void appendIndentedJson(QByteArray& text, const QJsonValue& value, int depth)
{
    switch (value.type()) {
    case QJsonValue::Null: text.append("null", 4); break;
    case QJsonValue::Bool: text.append(value.toBool() ? QByteArrayView("true") : QByteArrayView("false")); break;
    case QJsonValue::String: appendJsonString(text, value.toString()); break;
    case QJsonValue::Object:
        appendReindented(text, QJsonDocument(value.toObject()).toJson(QJsonDocument::Indented), depth);
        break;
    case QJsonValue::Array:
        appendReindented(text, QJsonDocument(value.toArray()).toJson(QJsonDocument::Indented), depth);
        break;
    default: {
        // A number (held as an integer or a double) or undefined: as the
        // toolkit writes it in an array, without the brackets.
        const QByteArray array = QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact);
        text.append(array.constData() + 1, array.size() - 2);
    }
    }
}

QJsonValue toolkitValue(JsonBuilderValue& value)
{
    return std::visit(Overloaded{
                          [](bool v) { return QJsonValue(v); },
                          [](double v) { return QJsonValue(v); },
                          [](qint64 v) { return QJsonValue(v); },
                          [](QString& v) { return QJsonValue(std::move(v)); },
                          [](QLatin1StringView v) { return QJsonValue(QString(v)); },
                          [](QJsonValue& v) { return std::move(v); },
                          [](std::unique_ptr<JsonObjectBuilder>& v) { return QJsonValue(v->take()); },
                          [](std::unique_ptr<JsonArrayBuilder>& v) { return QJsonValue(v->take()); },
                          [](const JsonWrittenObject* v) { return QJsonValue(v->object); },
                      },
                      value);
}

void writeValue(QByteArray& text, JsonBuilderValue& value, int depth)
{
    std::visit(Overloaded{
                   [&](bool v) { text.append(v ? QByteArrayView("true") : QByteArrayView("false")); },
                   [&](double v) { appendJsonNumber(text, v); },
                   [&](qint64 v) { appendJsonInteger(text, v); },
                   [&](const QString& v) { appendJsonString(text, v); },
                   [&](QLatin1StringView v) { appendJsonString(text, v); },
                   [&](const QJsonValue& v) { appendIndentedJson(text, v, depth); },
                   [&](std::unique_ptr<JsonObjectBuilder>& v) { v->writeIndented(text, depth); },
                   [&](std::unique_ptr<JsonArrayBuilder>& v) { v->writeIndented(text, depth); },
                   [&](const JsonWrittenObject* v) { appendReindented(text, v->text, depth); },
               },
               value);
}

// A toolkit object drops a member inserted as undefined, and the key's
// earlier members with it.
bool isUndefined(const JsonBuilderValue& value)
{
    const auto* toolkit = std::get_if<QJsonValue>(&value);
    return toolkit && toolkit->isUndefined();
}

} // namespace

JsonObjectBuilder::~JsonObjectBuilder() = default;

void JsonObjectBuilder::insert(QLatin1StringView key, JsonObjectBuilder&& value)
{
    add(key, std::make_unique<JsonObjectBuilder>(std::move(value)));
}

void JsonObjectBuilder::insert(QLatin1StringView key, JsonArrayBuilder&& value)
{
    add(key, std::make_unique<JsonArrayBuilder>(std::move(value)));
}

namespace {

// Byte order, as QLatin1StringView's operator< gives it (here without a call
// of memcmp for each pair: the sanitizers' version of it is costly).
int compareKeys(QLatin1StringView a, QLatin1StringView b)
{
    const auto* x = reinterpret_cast<const uchar*>(a.data());
    const auto* y = reinterpret_cast<const uchar*>(b.data());
    const qsizetype common = std::min(a.size(), b.size());
    for (qsizetype i = 0; i < common; ++i) {
        if (x[i] != y[i])
            return x[i] < y[i] ? -1 : 1;
    }
    return a.size() == b.size() ? 0 : a.size() < b.size() ? -1 : 1;
}

} // namespace

void JsonObjectBuilder::add(QLatin1StringView key, JsonBuilderValue value)
{
    uchar bytes[8] = {}; // zeros past the key's end
    if (!key.isEmpty())
        std::memcpy(bytes, key.data(), size_t(std::min<qsizetype>(key.size(), 8)));
    const quint64 prefix = qFromBigEndian<quint64>(bytes);
    if (inKeyOrder && !members.empty()) {
        const Member& last = members.back();
        inKeyOrder = last.prefix < prefix || (last.prefix == prefix && compareKeys(last.key, key) < 0);
    }
    members.push_back({key, prefix, std::move(value)});
}

void JsonObjectBuilder::clear()
{
    members.clear();
    inKeyOrder = true;
}

JsonObjectBuilder::Order JsonObjectBuilder::sortedMembers()
{
    // Pointers are sorted, not the members; of two of a key the later (the
    // one further on in the vector) comes first and the other is dropped.
    Order order;
    order.reserve(qsizetype(members.size()));
    for (Member& member : members)
        order.append(&member);
    if (inKeyOrder)
        return order; // each key greater than the one before: nothing to sort or drop
    const auto before = [](const Member* a, const Member* b) {
        if (a->prefix != b->prefix)
            return a->prefix < b->prefix; // zeros past a key's end: byte order still
        const int keys = compareKeys(a->key, b->key);
        return keys != 0 ? keys < 0 : a > b;
    };
    // Members often come in key order for a while (a table kept in that
    // order): those after the first out of order are sorted, then merged in.
    const auto unsorted = std::is_sorted_until(order.begin(), order.end(), before);
    std::sort(unsorted, order.end(), before);
    std::inplace_merge(order.begin(), unsorted, order.end(), before);
    const auto last = std::unique(order.begin(), order.end(),
                                  [](const Member* a, const Member* b) {
        return a->prefix == b->prefix && compareKeys(a->key, b->key) == 0;
    });
    order.resize(last - order.begin());
    return order;
}

void JsonObjectBuilder::addTo(QJsonObject& object)
{
    for (Member* member : sortedMembers())
        object.insert(member->key, toolkitValue(member->value));
    clear();
}

QJsonObject JsonObjectBuilder::take()
{
    QJsonObject object;
    addTo(object);
    return object;
}

void JsonObjectBuilder::writeIndented(QByteArray& text, int depth)
{
    text.append("{\n", 2);
    bool first = true;
    for (Member* member : sortedMembers()) {
        if (isUndefined(member->value))
            continue;
        if (!first)
            text.append(",\n", 2);
        first = false;
        appendJsonIndent(text, depth + 1);
        appendJsonString(text, member->key);
        text.append(": ", 2);
        writeValue(text, member->value, depth + 1);
    }
    if (!first)
        text.append('\n');
    appendJsonIndent(text, depth);
    text.append('}');
    clear();
}

QByteArray JsonObjectBuilder::takeIndentedText()
{
    QByteArray text;
    text.reserve(32 * 1024); // a preferences document is about 20 KB
    writeIndented(text, 0);
    text.append('\n');
    return text;
}

void JsonArrayBuilder::append(JsonObjectBuilder&& value)
{
    elements.emplace_back(std::make_unique<JsonObjectBuilder>(std::move(value)));
}

void JsonArrayBuilder::append(JsonArrayBuilder&& value)
{
    elements.emplace_back(std::make_unique<JsonArrayBuilder>(std::move(value)));
}

QJsonArray JsonArrayBuilder::take()
{
    QJsonArray array;
    for (JsonBuilderValue& element : elements)
        array.append(toolkitValue(element));
    elements.clear();
    return array;
}

void JsonArrayBuilder::writeIndented(QByteArray& text, int depth)
{
    text.append("[\n", 2);
    for (size_t i = 0; i < elements.size(); ++i) {
        if (i)
            text.append(",\n", 2);
        appendJsonIndent(text, depth + 1);
        writeValue(text, elements[i], depth + 1);
    }
    if (!elements.empty())
        text.append('\n');
    appendJsonIndent(text, depth);
    text.append(']');
    elements.clear();
}
