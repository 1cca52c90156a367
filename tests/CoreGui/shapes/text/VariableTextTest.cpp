#include "shapes/text/VariableText.h"

#include "MessageCapture.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

#include <gtest/gtest.h>

namespace {
QStringList fieldsOf(const QString& record)
{
    QStringList f;
    splitCsvFields(record, f);
    return f;
}

void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}
} // namespace

TEST(VariableText, SequenceWrapsBothWays)
{
    VariableText v;
    v.start = 0;
    v.end = 2;
    v.current = 2;
    v.advance();
    EXPECT_EQ(v.current, 0);
    v.stepBack();
    EXPECT_EQ(v.current, 2);

    // Stepping back from start wraps to the last value stepping forward reaches.
    v.increment = 2;
    for (int end : {4, 5}) {
        v.end = end;
        v.current = 1;
        v.stepBack();
        EXPECT_EQ(v.current, 4) << end;
        v.advance();
        EXPECT_EQ(v.current, 0) << end;
    }

    v.increment = 0; // no division by zero
    v.current = -1;
    v.stepBack();
    EXPECT_EQ(v.current, 0);
}

TEST(VariableText, CsvFieldsAndRecords)
{
    EXPECT_EQ(fieldsOf(QStringLiteral("x,\"\"y\"\"")), (QStringList{"x", "\"y\""}));
    EXPECT_EQ(fieldsOf(QStringLiteral("a,\"b,c\"")), (QStringList{"a", "b,c"}));
    EXPECT_EQ(fieldsOf(QStringLiteral("a,")), (QStringList{"a", ""}));
    EXPECT_EQ(fieldsOf(QStringLiteral("a")), (QStringList{"a"}));
    EXPECT_EQ(fieldsOf(QStringLiteral("\"\"")), (QStringList{"\""}));
    EXPECT_TRUE(fieldsOf(QString()).isEmpty());
    EXPECT_EQ(fieldsOf(QStringLiteral("\"line\nbreak\", z ")), (QStringList{"line\nbreak", " z "}));

    EXPECT_EQ(splitCsvRecords(QStringLiteral("a,b\n\n\r\nc,\"d\ne\"\n\n")),
              (QStringList{"a,b", "c,\"d\ne\""}));
    EXPECT_EQ(splitCsvRecords(QStringLiteral("\nx")), (QStringList{"", "x"}));
}

TEST(VariableText, LoadClampsTheRangeAndKeepsRowsOnFailure)
{
    QTemporaryDir dir;
    const QString good = dir.filePath("good.csv");
    writeFile(good, "r0,a\r\nr1,b\r\nr2,c\r\nr3,d\r\nr4,e\r\n");
    VariableText v;
    v.start = 7;
    v.end = 3;
    v.current = 9;
    EXPECT_EQ(v.setFile(good), VariableText::Loaded);
    EXPECT_EQ(v.rows.size(), 5);
    EXPECT_EQ(v.recordCount, 5);
    EXPECT_EQ(v.start, 4);
    EXPECT_EQ(v.end, 4);
    EXPECT_EQ(v.current, 0);
    EXPECT_EQ(v.field(2, 1), QLatin1String("c"));
    EXPECT_TRUE(v.field(5, 0).isEmpty());
    EXPECT_TRUE(v.field(0, 2).isEmpty());
    EXPECT_TRUE(v.field(-1, 0).isEmpty());

    const QString bad = dir.filePath("bad.csv");
    writeFile(bad, "a,b\nc\n");
    EXPECT_EQ(v.setFile(bad), VariableText::FieldCountMismatch);
    EXPECT_EQ(v.recordCount, 1);
    EXPECT_EQ(v.rows.size(), 5);

    const QString empty = dir.filePath("empty.csv");
    writeFile(empty, "");
    EXPECT_EQ(v.setFile(empty), VariableText::Loaded);
    EXPECT_TRUE(v.rows.isEmpty());
    EXPECT_EQ(v.start, -1);
    EXPECT_EQ(v.end, -1);
    EXPECT_EQ(v.current, 0);
    EXPECT_TRUE(v.field(0, 0).isEmpty());
}

TEST(VariableText, MovedDataFileIsFoundBesideTheProject)
{
    QTemporaryDir dir;
    writeFile(dir.filePath("data.csv"), "1,2\n");
    const QString project = dir.filePath("job.project");
    setProjectFilePathLookup([project] { return project; });
    MessageCapture messages;
    VariableText v;
    EXPECT_EQ(v.setFile(QStringLiteral("/no/such/folder/data.csv")), VariableText::Loaded);
    EXPECT_EQ(v.fileName, dir.filePath("data.csv"));
    EXPECT_EQ(v.field(0, 1), QLatin1String("2"));

    EXPECT_EQ(v.setFile(QStringLiteral("/no/such/folder/other.csv")), VariableText::CannotOpen);
    EXPECT_EQ(v.rows.size(), 1);
    setProjectFilePathLookup({});
    EXPECT_TRUE(messages.messages().contains(QStringLiteral("Unable to find /no/such/folder/other.csv")));
}

TEST(VariableText, ProjectElementRoundTrip)
{
    VariableText v;
    v.start = 3;
    v.end = 40;
    v.current = 7;
    v.increment = 2;
    v.autoAdvance = true;
    QByteArray xml;
    QXmlStreamWriter w(&xml);
    w.writeStartElement("VariableText");
    EXPECT_TRUE(v.writeXml(w));
    w.writeEndElement();
    EXPECT_EQ(QString::fromUtf8(xml),
              QLatin1String("<VariableText><Start Value=\"3\"/><End Value=\"40\"/><Current Value=\"7\"/>"
                            "<Increment Value=\"2\"/><AutoAdvance Value=\"1\"/></VariableText>"));

    VariableText back;
    back.setDefaults();
    QXmlStreamReader r(xml);
    r.readNextStartElement();
    EXPECT_TRUE(back.readXml(r));
    EXPECT_EQ(back.start, 3);
    EXPECT_EQ(back.end, 40);
    EXPECT_EQ(back.current, 7);
    EXPECT_EQ(back.increment, 2);
    EXPECT_TRUE(back.autoAdvance);

    QXmlStreamReader missing("<VariableText><Filename Value=\"/no/such.csv\"/><Unknown/></VariableText>");
    missing.readNextStartElement();
    EXPECT_FALSE(back.readXml(missing));
    EXPECT_EQ(back.fileName, QLatin1String("/no/such.csv"));
}

TEST(VariableText, OnlyRegularDataFilesAreLoaded)
{
    // The name comes from inside a project: a device would never end, a
    // folder is no data. Both fail as a missing file does and keep the rows.
    QTemporaryDir dir;
    const QString good = dir.filePath("good.csv");
    writeFile(good, "a,b\n");
    VariableText v;
    ASSERT_EQ(v.setFile(good), VariableText::Loaded);
    for (const QString& name : {QStringLiteral("/dev/zero"), dir.path()}) {
        EXPECT_EQ(v.setFile(name), VariableText::CannotOpen) << name.toStdString();
        EXPECT_EQ(v.rows.size(), 1);
    }
}
