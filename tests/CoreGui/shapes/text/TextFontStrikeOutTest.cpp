#include "shapes/text/ShxFont.h"
#include "shapes/text/TextFont.h"

#include <gtest/gtest.h>

#include <QFontMetrics>

// The strike-out line of stroke fonts: half the cap height, and just above
// the baseline for a font not measured yet.
TEST(TextFontStrikeOut, StrokeFontsUseHalfTheCapHeight)
{
    struct Case {
        float capHeight;
        float scale;
        int whole;
        double precise;
    };
    const Case cases[] = {
        {7.0f, 1.0f, 4, 3.5}, // a half rounds up
        {0.0f, 1.0f, 1, 1.0}, // never measured
        {0.6f, 1.0f, 0, 0.3}, // above zero: kept, and rounds to 0
        {10.0f, 2.0f, 10, 10.0},
    };
    for (const Case& c : cases) {
        ShxFont glyphs;
        glyphs.capHeight = c.capHeight;
        glyphs.scale = c.scale;
        const TextFont font = TextFont::shxFont(QStringLiteral("romans"), glyphs);
        ASSERT_TRUE(font.isShx());
        EXPECT_EQ(font.strikeOutPosInt(), c.whole) << c.capHeight;
        EXPECT_NEAR(font.strikeOutPos(), c.precise, 1e-6) << c.capHeight;
    }
}

TEST(TextFontStrikeOut, OutlineFontsUseTheToolkitMetrics)
{
    TextFont font;
    font.family = QStringLiteral("DejaVu Sans");
    font.font = QFont(font.family);
    font.font.setPixelSize(40);
    EXPECT_EQ(font.strikeOutPosInt(), QFontMetrics(font.font).strikeOutPos());
}
