#pragma once

#include <QByteArray>
#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>
#include <QVarLengthArray>

#include <memory>
#include <variant>
#include <vector>

class JsonArrayBuilder;
class JsonObjectBuilder;

// An object written once for many uses (a table's fresh entry): the toolkit's
// object and its indented text at depth 0, from brace to brace, byte for byte
// what a builder of the same members writes. It must outlive the builders
// holding it.
struct JsonWrittenObject {
    QJsonObject object;
    QByteArray text;
};

// A value held by a builder: as the toolkit's JSON value of it would be
// written (a double as QJsonValue(double), a qint64 as an integer, a view of
// Latin-1 text as the string of it), a nested builder, or a toolkit value
// taken as it is.
using JsonBuilderValue = std::variant<bool, double, qint64, QString, QLatin1StringView, QJsonValue,
                                      std::unique_ptr<JsonObjectBuilder>, std::unique_ptr<JsonArrayBuilder>,
                                      const JsonWrittenObject*>;

// Collects an object's members in any order; then either builds the toolkit's
// object in one pass or writes the indented text of it without building one.
// The writers of a document emit into a builder once, whichever is wanted:
// the text is byte for byte what QJsonDocument(take()).toJson(Indented) gives
// (the toolkit's object allocates for every key it takes, and its writer again
// for every string and number). QJsonObject keeps its keys sorted, so members
// inserted out of order move those already there on every insert; here they
// are sorted once. A later member of a key replaces an earlier one, as a
// second insert would. Keys are views of Latin-1 text that must outlive the
// builder.
class JsonObjectBuilder
{
public:
    // Room for `expected` members before the first growth.
    explicit JsonObjectBuilder(qsizetype expected = 8) { members.reserve(size_t(expected)); }
    JsonObjectBuilder(JsonObjectBuilder&&) = default;
    JsonObjectBuilder& operator=(JsonObjectBuilder&&) = default;
    ~JsonObjectBuilder();

    void insert(QLatin1StringView key, bool value) { add(key, value); }
    void insert(QLatin1StringView key, double value) { add(key, value); }
    void insert(QLatin1StringView key, qint64 value) { add(key, value); }
    void insert(QLatin1StringView key, const QString& value) { add(key, value); }
    // Text that outlives the builder, such as a name from a table.
    void insert(QLatin1StringView key, QLatin1StringView value) { add(key, value); }
    void insert(QLatin1StringView key, const QJsonValue& value) { add(key, value); }
    void insert(QLatin1StringView key, const QJsonObject& value) { add(key, QJsonValue(value)); }
    void insert(QLatin1StringView key, const QJsonArray& value) { add(key, QJsonValue(value)); }
    void insert(QLatin1StringView key, JsonObjectBuilder&& value);
    void insert(QLatin1StringView key, JsonArrayBuilder&& value);
    // Would be taken as a bool.
    void insert(QLatin1StringView key, const char* value) = delete;
    bool isEmpty() const { return members.empty(); }

    // The object of the members; the builder is left empty.
    QJsonObject take();
    // Adds the members to `object` (each replaces a member of its key there).
    void addTo(QJsonObject& object);
    // The indented document of the members, with its final line feed.
    QByteArray takeIndentedText();

    // The members at the indentation `depth` (in steps of four spaces), from
    // the opening brace to the closing one; the builder is left empty.
    void writeIndented(QByteArray& text, int depth);

private:
    struct Member {
        QLatin1StringView key;
        quint64 prefix; // the key's first eight bytes, big-endian: most keys differ there
        JsonBuilderValue value;
    };
    using Order = QVarLengthArray<Member*, 64>;
    void add(QLatin1StringView key, JsonBuilderValue value);
    // The members in key order, only the last inserted of each key.
    Order sortedMembers();
    void clear();

    std::vector<Member> members;
    // Whether each member's key is greater than the one before it (a writer
    // that emits in key order): then there is nothing to sort or drop.
    bool inKeyOrder = true;
};

// Collects an array's elements in order, to build the toolkit's array or
// write its indented text, as JsonObjectBuilder does for an object.
class JsonArrayBuilder
{
public:
    void append(bool value) { elements.emplace_back(value); }
    void append(double value) { elements.emplace_back(value); }
    void append(qint64 value) { elements.emplace_back(value); }
    void append(const QString& value) { elements.emplace_back(value); }
    void append(const QJsonValue& value) { elements.emplace_back(value); }
    void append(JsonObjectBuilder&& value);
    void append(JsonArrayBuilder&& value);
    // Held by reference: written as its text, taken as its object.
    void append(const JsonWrittenObject& value) { elements.emplace_back(&value); }
    void append(const char* value) = delete;
    void reserve(qsizetype size) { elements.reserve(size_t(size)); }

    // The array of the elements; the builder is left empty.
    QJsonArray take();
    // As JsonObjectBuilder::writeIndented, from bracket to bracket.
    void writeIndented(QByteArray& text, int depth);

private:
    std::vector<JsonBuilderValue> elements;
};

// The writers of JsonValueHelpers.h for a builder: the same JSON values.
inline void writeJsonValue(JsonObjectBuilder& object, QLatin1StringView key, int value)
{
    object.insert(key, double(value));
}
inline void writeJsonValue(JsonObjectBuilder& object, QLatin1StringView key, bool value)
{
    object.insert(key, value);
}
// Widened to double, as writeJsonFloat does.
inline void writeJsonValue(JsonObjectBuilder& object, QLatin1StringView key, float value)
{
    object.insert(key, double(value));
}
inline void writeJsonValue(JsonObjectBuilder& object, QLatin1StringView key, const QString& value)
{
    object.insert(key, value);
}
