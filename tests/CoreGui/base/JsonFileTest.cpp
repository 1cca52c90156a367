#include "base/JsonFile.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <limits>

namespace {

void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

QByteArray readFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

TEST(JsonFile, MissingFileReportsPathAndReason)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("missing.json");
    JsonFile file = loadJsonFileRecord(path);
    EXPECT_FALSE(file.opened);
    EXPECT_FALSE(file.value.isValid());
    EXPECT_EQ(file.path, path);
    EXPECT_TRUE(file.errorText.startsWith("Unable to open file: " + path + "\n"));
    EXPECT_GT(file.errorText.size(), ("Unable to open file: " + path + "\n").size());
}

TEST(JsonFile, InvalidJsonKeepsPreviousValue)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("bad.json");
    writeFile(path, "{ \"a\": ");
    JsonFile file(QVariantMap{{"kept", 1}});
    EXPECT_FALSE(file.load(path));
    EXPECT_TRUE(file.opened);
    EXPECT_FALSE(file.errorText.isEmpty());
    EXPECT_EQ(file.value.toMap().value("kept").toInt(), 1);

    // A top-level scalar is not a document the toolkit's parser accepts.
    writeFile(path, "5");
    EXPECT_FALSE(file.load(path));
    EXPECT_EQ(file.value.toMap().value("kept").toInt(), 1);
}

TEST(JsonFile, LoadsNestedObjectsAndArraysAsVariants)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("nested.json");
    writeFile(path, R"({"k": [1, {"b": true}], "n": null, "s": "t\u00e9xt"})");
    JsonFile file = loadJsonFileRecord(path);
    ASSERT_TRUE(file.opened);
    ASSERT_EQ(file.value.typeId(), QMetaType::QVariantMap);
    const QVariantMap map = file.value.toMap();
    const QVariantList list = map.value("k").toList();
    ASSERT_EQ(list.size(), 2);
    EXPECT_EQ(list[0].toDouble(), 1.0);
    ASSERT_EQ(list[1].typeId(), QMetaType::QVariantMap);
    EXPECT_EQ(list[1].toMap().value("b"), QVariant(true));
    EXPECT_EQ(map.value("n").typeId(), QMetaType::Nullptr);
    EXPECT_EQ(map.value("s").toString(), QString::fromUtf8("t\xc3\xa9xt"));

    writeFile(path, "[]");
    ASSERT_TRUE(file.load(path));
    EXPECT_EQ(file.value.typeId(), QMetaType::QVariantList);
    EXPECT_TRUE(file.value.toList().isEmpty());
}

TEST(JsonFile, ConvertsVariantsIncludingUnsignedAndDropsOthers)
{
    const QVariantList list{1, 7u, QStringLiteral("s"), QByteArray("bytes"), QVariant::fromValue(nullptr),
                            std::numeric_limits<qulonglong>::max(), 2.5f};
    const QJsonArray array = jsonArrayFromList(list);
    ASSERT_EQ(array.size(), 6);
    EXPECT_EQ(array[0].toInteger(), 1);
    EXPECT_EQ(array[1].toInteger(), 7);
    EXPECT_EQ(array[2].toString(), "s");
    EXPECT_TRUE(array[3].isNull());
    EXPECT_EQ(array[4].toDouble(), double(std::numeric_limits<qulonglong>::max()));
    EXPECT_EQ(array[5].toDouble(), 2.5);

    const QJsonObject object = jsonObjectFromMap({{"u", 3u}, {"bytes", QByteArray("x")}, {"i", -4}});
    EXPECT_EQ(object.keys(), (QStringList{"i", "u"}));
    EXPECT_EQ(object.value("u").toInteger(), 3);
}

TEST(JsonFile, SaveWritesIndentedJsonThatLoadsBack)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("out.json");
    JsonFile file(QVariantMap{{"name", "x"}, {"list", QVariantList{1, true}}, {"count", 5u}});
    ASSERT_TRUE(file.save(path)) << file.errorText.toStdString();
    const QByteArray text = readFile(path);
    EXPECT_TRUE(text.contains("\n    \"count\": 5,\n")) << text.toStdString();

    JsonFile back = loadJsonFileRecord(path);
    ASSERT_TRUE(back.opened);
    EXPECT_EQ(back.value.toMap().value("count").toInt(), 5);
    EXPECT_EQ(back.value.toMap().value("list").toList().size(), 2);

    // An empty path reuses the stored one.
    back.value = QVariantList{QStringLiteral("again")};
    ASSERT_TRUE(back.save());
    EXPECT_EQ(jsonTextFromVariant(loadJsonFileRecord(path).value, false), R"(["again"])");
}

TEST(JsonFile, ScalarValueSavesAsEmptyFile)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("scalar.json");
    JsonFile file;
    file.value = 5;
    ASSERT_TRUE(file.save(path));
    EXPECT_TRUE(readFile(path).isEmpty());
}

TEST(JsonFile, FailedSaveReportsErrorAndLeavesOldFile)
{
    QTemporaryDir dir;
    JsonFile file(QVariantMap{{"a", 1}});
    const QString unreachable = dir.filePath("no/such/dir/out.json");
    EXPECT_FALSE(file.save(unreachable));
    EXPECT_EQ(file.errorText, "Unable to open file: " + unreachable);

    // A directory in the way of the file: the write cannot replace it.
    const QString blocked = dir.filePath("blocked.json");
    ASSERT_TRUE(QDir(dir.path()).mkdir("blocked.json"));
    EXPECT_FALSE(file.save(blocked));
    EXPECT_FALSE(file.errorText.isEmpty());
    EXPECT_TRUE(QFileInfo(blocked).isDir());
}
