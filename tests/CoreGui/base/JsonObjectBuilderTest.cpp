#include "base/JsonObjectBuilder.h"

#include <gtest/gtest.h>

#include <QJsonDocument>
#include <QRandomGenerator>
#include <QRegularExpression>

#include <cmath>
#include <cstring>
#include <functional>
#include <limits>

using namespace Qt::Literals::StringLiterals;

// The builder's text against the toolkit's writer of the object it builds:
// each case fills two builders alike, one taken as text, one as an object.
namespace {

using Fill = std::function<void(JsonObjectBuilder&)>;

QByteArray toolkitText(const Fill& fill)
{
    JsonObjectBuilder builder;
    fill(builder);
    return QJsonDocument(builder.take()).toJson(QJsonDocument::Indented);
}

QByteArray builderText(const Fill& fill)
{
    JsonObjectBuilder builder;
    fill(builder);
    return builder.takeIndentedText();
}

QString fromUnits(std::initializer_list<char16_t> units)
{
    return QString(reinterpret_cast<const QChar*>(std::data(units)), qsizetype(units.size()));
}

// Strings the writer must escape or encode as the toolkit does.
QList<QString> hardStrings()
{
    QString controls;
    for (char16_t u = 0; u < 0x20; ++u)
        controls.append(QChar(u));
    return {
        QString(),
        u""_s,
        controls,
        u"quote \" backslash \\ slash / delete \x7f"_s,
        u"Latin-1 \u00e9\u00ff, CJK \u4e2d, replacement \ufffd, BOM \ufeff"_s,
        fromUnits({0xd83d, 0xde00}),              // a pair: one character past U+FFFF
        fromUnits({u'a', 0xd800}),                // a high surrogate at the end
        fromUnits({0xdc00, u'b'}),                // a lone low surrogate
        fromUnits({0xd800, 0xd800, 0xdc00}),      // a high one before a pair
        fromUnits({0xdc00, 0xd800}),              // a pair the wrong way round
        fromUnits({0xfffe, 0xffff, 0xfdd0}),      // non-characters
        fromUnits({0xdbff, 0xdfff}),              // U+10FFFF
        fromUnits({0x07ff, 0x0800, 0x0080}),      // the ends of two- and three-byte UTF-8
    };
}

QList<double> hardNumbers()
{
    constexpr double limit = 9007199254740992.0; // 2^53
    return {0.0, -0.0, 1.0, -1.0, 0.1, double(0.1f), 1.0 / 3.0, 1e-7, 123456.789, 1e15, 1e20, 1e21, limit,
            -limit, limit + 2, -limit - 2, limit - 1, 9.2233720368547758e18, -9.2233720368547758e18,
            std::numeric_limits<double>::max(), -std::numeric_limits<double>::max(),
            std::numeric_limits<double>::min(), std::numeric_limits<double>::denorm_min(),
            std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(),
            -std::numeric_limits<double>::infinity(), 5e-324, 2.5e-5, 1e16, 1.5e300};
}

// A toolkit object with keys the toolkit orders itself: non-ASCII, past
// U+FFFF (a surrogate pair sorts below U+E000 as UTF-16), lone surrogates.
QJsonObject keysOfEveryKind()
{
    QJsonObject object;
    const QList<QString> keys{u"z"_s, u"\u00e9"_s, u"\ue000"_s, fromUnits({0xd83d, 0xde00}), u"\uffff"_s,
                              fromUnits({0xd800}), fromUnits({0xdc00}), u"A"_s, u""_s, u"a\"b"_s};
    for (int i = 0; i < keys.size(); ++i)
        object.insert(keys[i], i);
    object.insert(u"nested"_s, QJsonObject{{u"\u4e2d"_s, QJsonArray{}}, {u"empty"_s, QJsonObject{}}});
    return object;
}

struct BuilderCase {
    const char* name;
    Fill fill;
    friend void PrintTo(const BuilderCase& c, std::ostream* os) { *os << c.name; }
};

const BuilderCase builderCases[] = {
    {"an empty object", [](JsonObjectBuilder&) {}},
    {"empty nested objects and arrays",
     [](JsonObjectBuilder& o) {
         o.insert("object"_L1, JsonObjectBuilder());
         o.insert("array"_L1, JsonArrayBuilder());
         o.insert("toolkit object"_L1, QJsonObject());
         o.insert("toolkit array"_L1, QJsonArray());
         JsonArrayBuilder nested;
         nested.append(JsonArrayBuilder());
         nested.append(JsonObjectBuilder());
         o.insert("arrays of empties"_L1, std::move(nested));
     }},
    {"strings as values and array elements",
     [](JsonObjectBuilder& o) {
         JsonArrayBuilder all;
         const QList<QString> strings = hardStrings();
         for (const QString& s : strings)
             all.append(s);
         o.insert("all"_L1, std::move(all));
         o.insert("first"_L1, strings.first());
         o.insert("controls"_L1, strings[2]);
         o.insert("toolkit string"_L1, QJsonValue(strings[5]));
     }},
    {"numbers as doubles, integers and toolkit values",
     [](JsonObjectBuilder& o) {
         JsonArrayBuilder doubles;
         JsonArrayBuilder toolkit;
         for (const double d : hardNumbers()) {
             doubles.append(d);
             toolkit.append(QJsonValue(d));
         }
         o.insert("doubles"_L1, std::move(doubles));
         o.insert("toolkit"_L1, std::move(toolkit));
         JsonArrayBuilder integers;
         for (const qint64 n : {qint64(0), qint64(-1), std::numeric_limits<qint64>::max(),
                                std::numeric_limits<qint64>::min(), qint64(1) << 60})
             integers.append(n);
         o.insert("integers"_L1, std::move(integers));
         o.insert("nan"_L1, std::numeric_limits<double>::quiet_NaN());
         o.insert("minus zero"_L1, -0.0);
         // Parsed: a double of an integer value, which the writer keeps a double.
         o.insert("parsed"_L1, QJsonDocument::fromJson("[1e15, 4.0, 12345678901234567890]").array());
     }},
    {"keys: order, escapes, Latin-1 and the later of two",
     [](JsonObjectBuilder& o) {
         for (const auto key : {"b"_L1, "a"_L1, "B"_L1, "_"_L1, "aa"_L1, "a b"_L1, ""_L1, "tab\there"_L1,
                                "q\"uote"_L1, "\xe9t\xe9"_L1, "z"_L1, "\xff"_L1})
             o.insert(key, true);
         o.insert("a"_L1, false);
         o.insert("a"_L1, u"the last"_s);
         o.insert("gone"_L1, 1.0);
         o.insert("gone"_L1, QJsonValue(QJsonValue::Undefined));
         o.insert("undefined"_L1, QJsonValue(QJsonValue::Undefined));
     }},
    {"toolkit values nested in builders",
     [](JsonObjectBuilder& o) {
         o.insert("keys"_L1, keysOfEveryKind());
         JsonArrayBuilder array;
         array.append(QJsonValue(keysOfEveryKind()));
         array.append(QJsonValue(QJsonArray{1, u"two"_s, QJsonArray{QJsonObject{}}, QJsonValue::Null}));
         array.append(QJsonValue(QJsonValue::Null));
         array.append(QJsonValue(QJsonValue::Undefined));
         array.append(false);
         JsonObjectBuilder deeper;
         deeper.insert("keys"_L1, keysOfEveryKind());
         JsonArrayBuilder inner;
         inner.append(std::move(deeper));
         array.append(std::move(inner));
         o.insert("array"_L1, std::move(array));
     }},
};

class JsonObjectBuilderText : public testing::TestWithParam<BuilderCase>
{
};

} // namespace

TEST_P(JsonObjectBuilderText, IsTheToolkitsIndentedText)
{
    EXPECT_EQ(builderText(GetParam().fill), toolkitText(GetParam().fill));
}

INSTANTIATE_TEST_SUITE_P(HardCases, JsonObjectBuilderText, testing::ValuesIn(builderCases),
                         [](const testing::TestParamInfo<BuilderCase>& info) {
                             QString name = QString::fromLatin1(info.param.name);
                             name.replace(QRegularExpression(u"[^A-Za-z0-9]"_s), QString());
                             return name.toStdString();
                         });

namespace {

// Random trees of builders and toolkit values, their keys and strings drawn
// from a few code units that cover the writer's cases.
class RandomTree
{
public:
    explicit RandomTree(quint32 seed) : random(seed) {}

    void fill(JsonObjectBuilder& object, int depth)
    {
        const int members = int(random.bounded(6));
        for (int i = 0; i < members; ++i)
            insert(object, keys[random.bounded(qsizetype(std::size(keys)))], depth);
    }

private:
    void insert(JsonObjectBuilder& object, QLatin1StringView key, int depth)
    {
        switch (random.bounded(depth > 3 ? 5 : 7)) {
        case 0: object.insert(key, random.bounded(2) == 1); break;
        case 1: object.insert(key, number()); break;
        case 2: object.insert(key, qint64(random.generate64())); break;
        case 3: object.insert(key, string()); break;
        case 4: object.insert(key, QJsonValue(string())); break;
        case 5: {
            JsonObjectBuilder nested;
            fill(nested, depth + 1);
            object.insert(key, std::move(nested));
            break;
        }
        default: {
            JsonArrayBuilder array;
            const int elements = int(random.bounded(4));
            for (int i = 0; i < elements; ++i) {
                JsonObjectBuilder element;
                fill(element, depth + 1);
                if (random.bounded(2))
                    array.append(std::move(element));
                else
                    array.append(QJsonValue(element.take()));
                array.append(number());
            }
            object.insert(key, std::move(array));
        }
        }
    }

    double number()
    {
        switch (random.bounded(4)) {
        case 0: return double(qint32(random.generate())) / 64.0;
        case 1: return std::ldexp(random.generateDouble() - 0.5, int(random.bounded(-1080, 1030)));
        case 2: {
            const quint64 bits = random.generate64();
            double d;
            std::memcpy(&d, &bits, sizeof d);
            return d; // any double: NaNs, infinities, denormals included
        }
        default: return double(qint64(random.generate64()) >> random.bounded(64));
        }
    }

    QString string()
    {
        static const char16_t units[] = {u'a', u'"', u'\\', u'/', 0x00, 0x1f, u'\n', 0x7f, 0xe9, 0x7ff,
                                         0x800, 0xd800, 0xdbff, 0xdc00, 0xdfff, 0xe000, 0xfffe, 0xffff};
        QString s;
        const int length = int(random.bounded(8));
        for (int i = 0; i < length; ++i)
            s.append(QChar(units[random.bounded(qsizetype(std::size(units)))]));
        return s;
    }

    static constexpr QLatin1StringView keys[] = {"a"_L1, "b"_L1, "A"_L1, "ab"_L1, "\xe9"_L1, "\t"_L1, ""_L1};
    QRandomGenerator random;
};

} // namespace

TEST(JsonObjectBuilderText, RandomTreesAreTheToolkitsIndentedText)
{
    for (quint32 seed = 1; seed <= 300; ++seed) {
        const Fill fill = [seed](JsonObjectBuilder& object) { RandomTree(seed).fill(object, 0); };
        ASSERT_EQ(builderText(fill), toolkitText(fill)) << "seed " << seed;
    }
}

TEST(JsonObjectBuilder, TakesTheLaterMemberOfAKeyIntoAnObject)
{
    JsonObjectBuilder builder;
    builder.insert("k"_L1, 1.0);
    builder.insert("a"_L1, u"x"_s);
    builder.insert("k"_L1, 2.0);
    JsonArrayBuilder list;
    list.append(qint64(3));
    builder.insert("list"_L1, std::move(list));
    const QJsonObject object = builder.take();
    EXPECT_EQ(object, (QJsonObject{{u"a"_s, u"x"_s}, {u"k"_s, 2}, {u"list"_s, QJsonArray{3}}}));
    EXPECT_TRUE(builder.isEmpty());
}
