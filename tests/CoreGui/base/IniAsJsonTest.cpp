#include "base/IniAsJson.h"

#include "MessageCapture.h"
#include "TestFiles.h"

#include <gtest/gtest.h>

#include <QJsonDocument>
#include <QTemporaryDir>

namespace {

struct IniAsJson : ::testing::Test {
    QTemporaryDir dir;
    QString path = dir.filePath(QStringLiteral("pens.ini"));
};

TEST_F(IniAsJson, SectionsKeysAndValuesAsTheFileWritesThem)
{
    struct Case {
        const char* what;
        QByteArray text;
        QJsonObject expected;
    };
    const Case cases[] = {
        {"an empty file", "", {}},
        {"no key line at all", "; a comment\n\n[Lonely]\n", {}},
        {"lines before any header",
         "A=1\n[S]\nB=x\n",
         {{"untitled", QJsonObject{{"A", 1}}}, {"S", QJsonObject{{"B", "x"}}}}},
        {"a section without keys is left out", "[Empty]\n[S]\nK=2\n[Tail]\n", {{"S", QJsonObject{{"K", 2}}}}},
        {"the later of two sections wins whole", "[S]\nA=1\nB=2\n[S]\nC=3\n", {{"S", QJsonObject{{"C", 3}}}}},
        {"two brackets open the empty name", "[]\nK=1\n", {{"", QJsonObject{{"K", 1}}}}},
        {"blanks around = are kept", "[S]\na = 1\n", {{"S", QJsonObject{{"a ", 1}}}}},
        {"text that is not a number",
         "[S]\nA=abc\nB=1,5\nC=0x10\nD=\n",
         {{"S", QJsonObject{{"A", "abc"}, {"B", "1,5"}, {"C", "0x10"}, {"D", ""}}}}},
        {"numbers in the C locale",
         "[S]\nA=1e3\nB= -2.5 \nC=+7\n",
         {{"S", QJsonObject{{"A", 1000}, {"B", -2.5}, {"C", 7}}}}},
        {"infinity and NaN stay text", "[S]\nA=inf\nB=nan\n", {{"S", QJsonObject{{"A", "inf"}, {"B", "nan"}}}}},
        {"two = signs are skipped", "[S]\nA=1=2\nB=3\n", {{"S", QJsonObject{{"B", 3}}}}},
        {"a repeated key replaces", "[S]\nA=1\nA=2\n", {{"S", QJsonObject{{"A", 2}}}}},
        {"case matters, blanks around lines do not",
         "  [s]  \r\n  K=1  \r\n[S]\nk=2\n",
         {{"s", QJsonObject{{"K", 1}}}, {"S", QJsonObject{{"k", 2}}}}},
        {"a byte-order mark and UTF-8",
         "\xEF\xBB\xBF[Stift]\nGr\xC3\xB6\xC3\x9F"
         "e=1\n",
         {{"Stift", QJsonObject{{"Größe", 1}}}}},
    };
    for (const Case& c : cases) {
        writeTestFile(path, c.text);
        QJsonObject result{{"stale", true}};
        EXPECT_TRUE(readIniAsJson(path, result)) << c.what;
        EXPECT_EQ(result, c.expected) << c.what << ": " << QJsonDocument(result).toJson().toStdString();
    }
}

TEST_F(IniAsJson, AFileThatCannotBeReadLeavesTheObject)
{
    const QJsonObject before{{"kept", 1}};
    for (const QString& unreadable : {dir.filePath(QStringLiteral("missing.ini")), dir.path()}) {
        MessageCapture log;
        QJsonObject result = before;
        EXPECT_FALSE(readIniAsJson(unreadable, result)) << unreadable.toStdString();
        EXPECT_EQ(result, before);
        EXPECT_TRUE(log.messages().join('\n').contains("Couldn't open " + unreadable + " for reading"))
            << log.messages().join('\n').toStdString();
    }
}

} // namespace
