#include "shapes/path/PathTokens.h"

#include "shapes/path/PathGeometryXml.h"

#include "MessageCapture.h"

#include <QByteArray>

#include <gtest/gtest.h>

#include <cmath>


TEST(PathTokens, ParseDecimalFast)
{
    struct Case {
        const char* text;
        double value;
        qsizetype used;
    };
    const Case cases[] = {
        {"  -12.5e2", -1250.0, 9},
        {".5", 0.5, 2},
        {"abc", 0.0, 0},
        {"", 0.0, 0},
        {"+7", 7.0, 2},
        {"3e", 3.0, 1},          // an exponent needs digits
        {"2.5E-3x", 0.0025, 6},
        {"1.2.3", 1.2, 3},       // one point only
        {"0.000000000000000000000000000000000000001234", 1.234e-39, 44}, // longer than any buffer
        {"123456789012345678999", 123456789012345678000.0, 21}, // digits past 18 only scale
    };
    for (const Case& c : cases) {
        qsizetype used = -1;
        const double v = parseDecimalFast(QByteArrayView(c.text), &used);
        EXPECT_DOUBLE_EQ(v, c.value) << c.text;
        EXPECT_EQ(used, c.used) << c.text;
    }
    EXPECT_TRUE(std::signbit(parseDecimalFast("-0")));
    EXPECT_TRUE(std::isinf(parseDecimalFast("1e600")));
    EXPECT_EQ(parseDecimalFast("1e-600"), 0.0);
    EXPECT_EQ(parseDecimalFast("5e99999999999999999999"), parseDecimalFast("5e511"));
}

TEST(PathTokens, ReadIntStopsAtTerminators)
{
    const QByteArray text = "12L13 -4B7N";
    qsizetype pos = 0;
    qint32 v = -1;
    ASSERT_TRUE(readPathInt(text, pos, v));
    EXPECT_EQ(v, 12);
    EXPECT_EQ(text[pos], 'L');
    ++pos;
    ASSERT_TRUE(readPathInt(text, pos, v));
    EXPECT_EQ(v, 13);
    EXPECT_EQ(pos, 5); // on the blank, which the next read skips
    ASSERT_TRUE(readPathInt(text, pos, v));
    EXPECT_EQ(v, -4);
    EXPECT_EQ(text[pos], 'B');
}

TEST(PathTokens, ReadFloatStopsAtTerminators)
{
    const QByteArray text = "V1.5 -2c0x3e1S";
    qsizetype pos = 1;
    float v = 0;
    ASSERT_TRUE(readPathFloat(text, pos, v));
    EXPECT_EQ(v, 1.5f);
    ASSERT_TRUE(readPathFloat(text, pos, v));
    EXPECT_EQ(v, -2.0f);
    EXPECT_EQ(text[pos], 'c');
    pos += 3;
    ASSERT_TRUE(readPathFloat(text, pos, v));
    EXPECT_EQ(v, 30.0f);
    EXPECT_EQ(text[pos], 'S');
}

TEST(PathTokens, MalformedAndOverlongTokensAreRejectedWithAWarning)
{
    MessageCapture capture;
    const QByteArray longDigits(200, '7');
    struct Case {
        bool isInt;
        QByteArray text;
        qsizetype end;
    };
    const Case cases[] = {
        {true, "x12L", 3},
        {true, "", 0},
        {true, "-B", 1},
        {true, "2147483648", 10},      // one past 32 bits
        {true, longDigits + "L", 200}, // far past the old 31-character limit
        {false, "1.2.3V", 5},
        {false, "abc", 2},
        {false, " V", 1},
        {false, "1e5e5", 5},
    };
    for (const Case& c : cases) {
        qsizetype pos = 0;
        qint32 i = 99;
        float f = 99;
        EXPECT_FALSE(c.isInt ? readPathInt(c.text, pos, i) : readPathFloat(c.text, pos, f)) << c.text.constData();
        EXPECT_EQ(c.isInt ? float(i) : f, 0.0f);
        EXPECT_EQ(pos, c.end);
    }
    qsizetype pos = 0;
    qint32 v = 0;
    EXPECT_TRUE(readPathInt("-2147483648", pos, v));
    EXPECT_EQ(v, -2147483647 - 1);

    // A long but well-formed number is fine.
    pos = 0;
    float f = 0;
    EXPECT_TRUE(readPathFloat("0.00000000000000000000000000000000000000000125", pos, f));
    EXPECT_FLOAT_EQ(f, 1.25e-42f);

    EXPECT_EQ(capture.messages().size(), 9);
    EXPECT_TRUE(capture.messages().first().startsWith("Malformed index in path data"));
}

TEST(PathTokens, ListsLogABoundedNumberOfMalformedTokens)
{
    // A list of a million empty vertices: each number is malformed, but only
    // the budget of warnings reaches the log.
    MessageCapture capture;
    QList<PathVert> verts;
    EXPECT_TRUE(parseVertList(QByteArray(1'000'000, 'V'), verts));
    EXPECT_EQ(verts.size(), 1'000'000);
    EXPECT_EQ(capture.messages().size(), pathTokenWarningBudget);
    capture.clear();
    QList<PathPrim> prims;
    parsePrimList(QByteArray("L0 x").repeated(1000), 2, prims);
    EXPECT_TRUE(prims.isEmpty());
    EXPECT_EQ(capture.messages().size(), pathTokenWarningBudget);
    // Single tokens without a budget are always logged.
    capture.clear();
    qsizetype pos = 0;
    float value = 0.0f;
    for (int i = 0; i < 30; ++i) {
        pos = 0;
        readPathFloat("x", pos, value);
    }
    EXPECT_EQ(capture.messages().size(), 30);
}
