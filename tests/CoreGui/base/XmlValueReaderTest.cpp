#include "base/ProjectLoadWarnings.h"
#include "base/XmlValueReader.h"
#include "base/XmlValueWriter.h"

#include <gtest/gtest.h>

#include <QXmlStreamReader>
#include <QXmlStreamWriter>

#include <cmath>

namespace {

struct ReadResult {
    bool stored = false;
    QStringList warnings;
    bool onEndElement = false;
};

// Runs a reader on the one child of <root>, which starts on the second line.
template <typename T>
ReadResult readChild(const QString& child, T& value, bool (*read)(QXmlStreamReader&, T&))
{
    ProjectLoadWarnings::clear();
    QXmlStreamReader reader(QStringLiteral("<root>\n") + child + QStringLiteral("\n</root>"));
    reader.readNextStartElement();
    reader.readNextStartElement();
    ReadResult result;
    result.stored = read(reader, value);
    result.onEndElement = reader.isEndElement();
    result.warnings = ProjectLoadWarnings::lines();
    ProjectLoadWarnings::clear();
    return result;
}

struct Case {
    const char* xml;
    bool stored;
    double value; // expected afterwards (the start value 7 when nothing is stored)
    const char* warning;
};

} // namespace

// Runs each case on a destination that starts at `start`.
template <typename T, size_t N>
void runCases(const Case (&cases)[N], T start, bool (*read)(QXmlStreamReader&, T&))
{
    for (const Case& c : cases) {
        T value = start;
        const ReadResult r = readChild<T>(QString::fromLatin1(c.xml), value, read);
        EXPECT_EQ(r.stored, c.stored) << c.xml;
        EXPECT_EQ(value, T(c.value)) << c.xml;
        EXPECT_EQ(r.warnings.join('|'), QString::fromLatin1(c.warning)) << c.xml;
    }
}

TEST(XmlValueReader, Int)
{
    const Case cases[] = {
        {"<n Value=\"42\"/>", true, 42, ""},
        {"<n>42</n>", true, 42, "Line 2 : Unsupported XML tag format for 'n'"},
        {"<n Value=\"-3\"/>", true, -3, ""},
        {"<n Value=\"4294967296\"/>", false, 7, "Line 2 : Could not convert XML Attrib 'n' = '4294967296' to Int"},
        {"<n Value=\"12abc\"/>", false, 7, "Line 2 : Could not convert XML Attrib 'n' = '12abc' to Int"},
        {"<n Unit=\"mm\" Value=\"3\"/>", false, 7, ""},
        {"<n></n>", false, 7, "Line 2 : Unsupported XML format and value for 'n' = ''"},
        {"<n>x7</n>", false, 7, "Line 2 : Unsupported XML format and value for 'n' = 'x7'"},
    };
    runCases(cases, 7, readXmlValueInt);
}

TEST(XmlValueReader, Bool)
{
    const Case cases[] = {
        {"<b Value=\"2\"/>", true, 1, ""},
        {"<b Value=\"0\"/>", true, 0, ""},
        {"<b Value=\"true\"/>", false, 1, "Line 2 : Could not convert XML Attrib 'b' = 'true' to Bool"},
        {"<b>0</b>", true, 0, "Line 2 : Unsupported XML tag format for 'b'"},
    };
    runCases(cases, true, readXmlValueBool);
}

TEST(XmlValueReader, FloatTakesOnlyFiniteValues)
{
    const Case cases[] = {
        {"<speed Value=\"2.5\"/>", true, 2.5, ""},
        {"<speed Value=\"1e-3\"/>", true, 0.001f, ""},
        {"<speed Value=\"abc\"/>", false, 7, "Line 2 : Could not convert XML Attrib 'speed' = 'abc' to Float"},
        {"<speed Value=\"nan\"/>", false, 7, "Line 2 : Could not convert XML Attrib 'speed' = 'nan' to Float"},
        {"<speed Value=\"inf\"/>", false, 7, "Line 2 : Could not convert XML Attrib 'speed' = 'inf' to Float"},
        {"<speed Value=\"-inf\"/>", false, 7, "Line 2 : Could not convert XML Attrib 'speed' = '-inf' to Float"},
        {"<speed Value=\"1e39\"/>", false, 7, "Line 2 : Could not convert XML Attrib 'speed' = '1e39' to Float"},
        {"<speed Unit=\"mm\" Value=\"3\"/>", false, 7, ""},
        {"<speed>7.5</speed>", true, 7.5, "Line 2 : Unsupported XML tag format for 'speed'"},
        {"<speed>x7</speed>", false, 7, "Line 2 : Unsupported XML format and value for 'speed' = 'x7'"},
        {"<speed>\nnan\n</speed>", false, 7, "Line 4 : Unsupported XML format and value for 'speed' = '\nnan\n'"},
    };
    runCases(cases, 7.0f, readXmlValueFloat);
}

TEST(XmlValueReader, String)
{
    QString value = QStringLiteral("old");
    ReadResult r = readChild<QString>(QStringLiteral("<name Value=\"C01\"/>"), value, readXmlValueString);
    EXPECT_TRUE(r.stored);
    EXPECT_EQ(value, QStringLiteral("C01"));
    EXPECT_TRUE(r.warnings.isEmpty());
    EXPECT_FALSE(r.onEndElement); // the attribute form leaves the reader on the start

    r = readChild<QString>(QStringLiteral("<name></name>"), value, readXmlValueString);
    EXPECT_TRUE(r.stored);
    EXPECT_EQ(value, QString());
    EXPECT_EQ(r.warnings, QStringList{QStringLiteral("Line 2 : Unsupported XML tag format for 'name'")});
    EXPECT_TRUE(r.onEndElement); // the text form consumes the element

    value = QStringLiteral("kept");
    r = readChild<QString>(QStringLiteral("<name Other=\"x\"/>"), value, readXmlValueString);
    EXPECT_TRUE(r.stored);
    EXPECT_EQ(value, QStringLiteral("kept"));
}

TEST(XmlValueWriter, WritesValueElements)
{
    QString out;
    QXmlStreamWriter writer(&out);
    writer.writeStartElement(QStringLiteral("r"));
    writeXmlFloat(writer, QStringLiteral("a"), 0.1f);
    writeXmlFloat(writer, QStringLiteral("b"), 4000.5f);
    writeXmlFloat(writer, QStringLiteral("c"), 1234567.0f);
    writeXmlFloatIfChanged(writer, QStringLiteral("d"), 1.0f, 1.0f);
    writeXmlFloatIfChanged(writer, QStringLiteral("e"), NAN, NAN);
    writeXmlIntIfChanged(writer, QStringLiteral("f"), -3, 0);
    writeXmlIntIfChanged(writer, QStringLiteral("g"), 5, 5);
    writeXmlBoolIfChanged(writer, QStringLiteral("h"), true, false);
    writeXmlBoolIfChanged(writer, QStringLiteral("i"), false, false);
    writeXmlString(writer, QStringLiteral("j"), QStringLiteral("x<y"));
    writer.writeEndElement();
    EXPECT_EQ(out, QStringLiteral("<r><a Value=\"0.1\"/><b Value=\"4000.5\"/><c Value=\"1.23457e+06\"/>"
                                  "<e Value=\"nan\"/><f Value=\"-3\"/><h Value=\"1\"/><j Value=\"x&lt;y\"/></r>"));
}
