#include "base/JsonValueHelpers.h"

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QPoint>
#include <QSize>

using namespace Qt::Literals::StringLiterals;

namespace {
QJsonObject parse(const char* json)
{
    return QJsonDocument::fromJson(json).object();
}
} // namespace

TEST(JsonValueHelpers, ReadersTakeOnlyTheExpectedType)
{
    const QJsonObject o = parse(R"({"f": 3.9, "n": -3.9, "s": "5", "t": true, "z": null, "big": 1e300, "huge": 3e9})");
    int i = 1;
    EXPECT_TRUE(readJsonInt(o, "f"_L1, i));
    EXPECT_EQ(i, 3);
    EXPECT_TRUE(readJsonInt(o, "n"_L1, i));
    EXPECT_EQ(i, -3);
    for (const auto key : {"s"_L1, "t"_L1, "z"_L1, "missing"_L1, "huge"_L1}) {
        EXPECT_FALSE(readJsonInt(o, key, i)) << key.data();
        EXPECT_EQ(i, -3);
    }
    float f = 1;
    EXPECT_TRUE(readJsonFloat(o, "f"_L1, f));
    EXPECT_EQ(f, 3.9f);
    EXPECT_FALSE(readJsonFloat(o, "big"_L1, f)); // no finite float
    EXPECT_EQ(f, 3.9f);
    bool b = false;
    EXPECT_FALSE(readJsonBool(parse(R"({"one": 1})"), "one"_L1, b));
    EXPECT_TRUE(readJsonBool(o, "t"_L1, b));
    EXPECT_TRUE(b);
    QString s;
    EXPECT_TRUE(readJsonString(o, "s"_L1, s));
    EXPECT_EQ(s, u"5"_s);
    EXPECT_FALSE(readJsonString(o, "z"_L1, s));
}

// The fallback's type picks the reader: a float key keeps float rounding and
// refuses what no float holds, an int key truncates, text stays text.
TEST(JsonValueHelpers, ReadOrFallsBackUnlessTheTypeMatches)
{
    const QJsonObject o = parse(R"({"f": 2.7, "t": true, "s": "x", "big": 1e300})");
    EXPECT_EQ(readJsonOr(o, "f"_L1, 0.0f), 2.7f);
    EXPECT_EQ(readJsonOr(o, "f"_L1, 0.0), 2.7);
    EXPECT_EQ(readJsonOr(o, "f"_L1, 9), 2);
    EXPECT_EQ(readJsonOr(o, "big"_L1, 5.0f), 5.0f);
    EXPECT_EQ(readJsonOr(o, "big"_L1, 5.0), 1e300);
    EXPECT_TRUE(readJsonOr(o, "t"_L1, false));
    EXPECT_TRUE(readJsonOr(o, "f"_L1, true)); // a number is not a bool: the fallback
    EXPECT_FALSE(readJsonOr(o, "f"_L1, false));
    EXPECT_EQ(readJsonOr(o, "s"_L1, QString()), u"x"_s);
    EXPECT_EQ(readJsonOr(o, "t"_L1, u"keep"_s), u"keep"_s);
}

TEST(JsonValueHelpers, WrittenValuesReadBack)
{
    QJsonObject o;
    writeJsonInt(o, "i"_L1, 7);
    writeJsonFloat(o, "f"_L1, 0.1f);
    writeJsonBool(o, "b"_L1, true);
    writeJsonString(o, "s"_L1, u"x"_s);
    writeJsonString(o, "i"_L1, u"replaced"_s);
    writeJsonInt(o, "i"_L1, 8);
    EXPECT_EQ(QJsonDocument(o).toJson(QJsonDocument::Compact),
              QByteArray(R"({"b":true,"f":0.10000000149011612,"i":8,"s":"x"})"));
    float f = 0;
    EXPECT_TRUE(readJsonFloat(o, "i"_L1, f)); // both are numbers
    EXPECT_EQ(f, 8.0f);
    int i = 0;
    EXPECT_FALSE(readJsonInt(o, "b"_L1, i));
}

TEST(JsonValueHelpers, Lists)
{
    const QJsonObject o = parse(R"({"mixed": [1, "a", 3], "empty": [], "pair": [10.7, 20], "three": [1, 2, 3],
                                    "short": [1], "text": [10, "x"], "map": {"a": 1, "b": "t"}})");
    QList<double> values{9, 9, 9};
    EXPECT_FALSE(readJsonDoubleList(o, "mixed"_L1, values));
    EXPECT_EQ(values, QList<double>{1});
    EXPECT_TRUE(readJsonDoubleList(o, "empty"_L1, values));
    EXPECT_TRUE(values.isEmpty());
    values = {4};
    EXPECT_FALSE(readJsonDoubleList(o, "map"_L1, values));
    EXPECT_EQ(values, QList<double>{4});

    QPoint point(1, 1);
    EXPECT_TRUE(readJsonIntPair(o, "pair"_L1, point));
    EXPECT_EQ(point, QPoint(10, 20));
    for (const auto key : {"three"_L1, "short"_L1, "text"_L1, "map"_L1})
        EXPECT_FALSE(readJsonIntPair(o, key, point)) << key.data();
    EXPECT_EQ(point, QPoint(10, 20));
    QSize size;
    EXPECT_TRUE(readJsonIntPair(o, "pair"_L1, size));
    EXPECT_EQ(size, QSize(10, 20));

    QVariantMap map{{u"old"_s, 1}};
    EXPECT_TRUE(readJsonVariantMap(o, "map"_L1, map));
    EXPECT_EQ(map, (QVariantMap{{u"a"_s, 1.0}, {u"b"_s, u"t"_s}}));

    QJsonObject out;
    writeJsonIntPair(out, "p"_L1, QPoint(3, -4));
    writeJsonDoubleList(out, "d"_L1, {0.5, 2});
    writeJsonVariantMap(out, "m"_L1, {{u"k"_s, true}});
    EXPECT_EQ(QJsonDocument(out).toJson(QJsonDocument::Compact), QByteArray(R"({"d":[0.5,2],"m":{"k":true},"p":[3,-4]})"));
}

TEST(JsonValueHelpers, ObjectOperations)
{
    QJsonObject target = parse(R"({"a": 1, "b": 2})");
    removeJsonKey(target, "missing"_L1);
    EXPECT_EQ(target.size(), 2);
    removeJsonKey(target, "a"_L1);
    EXPECT_EQ(target.keys(), QStringList{u"b"_s});
    replaceJsonObject(target, parse(R"({"c": 3})"));
    EXPECT_EQ(target, parse(R"({"c": 3})"));
    replaceJsonObject(target, QJsonObject());
    EXPECT_TRUE(target.isEmpty());
}
