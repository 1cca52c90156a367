#include "shapes/text/GlyphOutlineCache.h"

#include "TestPaths.h"

#include <QFile>
#include <QFont>
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QPainterPath>

#include <gtest/gtest.h>

#include <functional>
#include <tuple>
#include <vector>

namespace {

using Elements = std::vector<std::tuple<int, qreal, qreal>>;

// Every element exactly: the toolkit's own comparison of paths allows for rounding.
Elements elementsOf(const QPainterPath& path)
{
    Elements elements;
    for (int i = 0; i < path.elementCount(); ++i) {
        const QPainterPath::Element e = path.elementAt(i);
        elements.emplace_back(int(e.type), e.x, e.y);
    }
    return elements;
}

Elements laidOut(const QFont& font, const QString& line)
{
    QPainterPath path;
    path.addText(0, 0, font, line);
    return elementsOf(path);
}

QFont sized(const QString& family)
{
    QFont font(family);
    font.setPixelSize(100);
    return font;
}

} // namespace

// Lines asked for in turn, each twice, in fonts that differ in one setting
// each: every answer is what the toolkit lays out for that font and line,
// never another's kept for a setting the key left out.
TEST(GlyphOutlineCache, EachFontAndLineGetsItsOwnLayout)
{
    const QString sans = QStringLiteral("DejaVu Sans");
    struct Case {
        const char* name;
        QString line;
        std::function<QFont()> font;
    };
    const Case cases[] = {
        {"plain", QStringLiteral("AVA jog"), [&] { return sized(sans); }},
        {"another line", QStringLiteral("AVA jog!"), [&] { return sized(sans); }},
        {"pixel size", QStringLiteral("AVA jog"), [&] { QFont f = sized(sans); f.setPixelSize(37); return f; }},
        {"letter spacing", QStringLiteral("AVA jog"),
         [&] { QFont f = sized(sans); f.setLetterSpacing(QFont::AbsoluteSpacing, 12.5); return f; }},
        {"bold", QStringLiteral("AVA jog"), [&] { QFont f = sized(sans); f.setBold(true); return f; }},
        {"italic", QStringLiteral("AVA jog"), [&] { QFont f = sized(sans); f.setItalic(true); return f; }},
        {"family", QStringLiteral("AVA jog"), [] { return sized(QStringLiteral("DejaVu Serif")); }},
        {"points", QStringLiteral("AVA jog"), [&] { QFont f(sans); f.setPointSizeF(31.0); return f; }},
        {"empty", QString(), [&] { return sized(sans); }},
    };
    for (int round = 0; round < 2; ++round) {
        for (const Case& c : cases) {
            const QFont font = c.font();
            EXPECT_EQ(elementsOf(glyphOutline(font, c.line)), laidOut(font, c.line)) << c.name << ", round " << round;
            EXPECT_EQ(lineAdvance(font, c.line), QFontMetricsF(font).horizontalAdvance(c.line))
                << c.name << ", round " << round;
            for (const QChar ch : c.line + QStringLiteral("\u0301\u00e9"))
                EXPECT_EQ(charAdvance(font, ch), QFontMetricsF(font).horizontalAdvance(ch))
                    << c.name << ", round " << round << ", U+" << std::hex << int(ch.unicode());
        }
    }
}

// A family installed after a line was laid out in its stand-in, and removed
// again: each time the line takes the glyphs the toolkit lays out then.
TEST(GlyphOutlineCache, AFontInstalledOrRemovedLaysTheLineOutAgain)
{
    QFile file(testpaths::testData(QStringLiteral("../../resources/fonts/GarbageFont.ttf")));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << file.fileName().toStdString();
    const QByteArray bytes = file.readAll();
    const QFont font = sized(QStringLiteral("Corvane Font Refresh"));
    const QString line = QStringLiteral("x");
    ASSERT_FALSE(QFontDatabase::hasFamily(font.family()));
    const Elements standIn = laidOut(font, line);
    const double standInAdvance = QFontMetricsF(font).horizontalAdvance(line);
    const QChar glyph = line.front();
    const double standInCharAdvance = QFontMetricsF(font).horizontalAdvance(glyph);
    EXPECT_EQ(elementsOf(glyphOutline(font, line)), standIn);
    EXPECT_EQ(lineAdvance(font, line), standInAdvance);
    EXPECT_EQ(charAdvance(font, glyph), standInCharAdvance);

    const int id = QFontDatabase::addApplicationFontFromData(bytes);
    ASSERT_GE(id, 0);
    const Elements installed = laidOut(font, line);
    ASSERT_NE(installed, standIn) << "the installed font draws its own glyph";
    ASSERT_NE(QFontMetricsF(font).horizontalAdvance(glyph), standInCharAdvance) << "and gives it its own advance";
    EXPECT_EQ(elementsOf(glyphOutline(font, line)), installed);
    EXPECT_EQ(lineAdvance(font, line), QFontMetricsF(font).horizontalAdvance(line));
    EXPECT_EQ(charAdvance(font, glyph), QFontMetricsF(font).horizontalAdvance(glyph));

    ASSERT_TRUE(QFontDatabase::removeApplicationFont(id));
    EXPECT_EQ(elementsOf(glyphOutline(font, line)), laidOut(font, line));
    EXPECT_EQ(lineAdvance(font, line), QFontMetricsF(font).horizontalAdvance(line));
    EXPECT_EQ(charAdvance(font, glyph), QFontMetricsF(font).horizontalAdvance(glyph));
}
