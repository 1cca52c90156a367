#include "shapes/text/ShxFont.h"
#include "shapes/text/TextFont.h"

#include <gtest/gtest.h>

#include <QFontMetricsF>

// A stroke font's lines are its height apart plus a tenth of it; the tenth is
// rounded to a float before it is added, so texts lay out as they always did.
TEST(TextFontLineSpacing, StrokeFontsAddATenthOfTheirHeight)
{
    struct Case {
        float above, below, scale;
        double expected;
    };
    const Case cases[] = {
        {10.0f, 3.0f, 0.5f, 7.15},
        {10.0f, 3.0f, 1.0f, 14.3},
        {21.0f, 0.0f, 2.0f, 46.2},
        {0.0f, 0.0f, 1.0f, 0.0}, // not measured yet
    };
    for (const Case& c : cases) {
        ShxFont glyphs;
        glyphs.capHeight = c.above;
        glyphs.descent = c.below;
        glyphs.scale = c.scale;
        const TextFont font = TextFont::shxFont(QStringLiteral("romans"), glyphs);
        ASSERT_TRUE(font.isShx());
        EXPECT_NEAR(font.lineSpacing(), c.expected, 1e-5) << c.above << " " << c.below << " x " << c.scale;
        // Summed in single precision after rounding the tenth.
        const auto tenth = float(0.1 * double(c.scale) * double(c.above + c.below));
        EXPECT_EQ(font.lineSpacing(), double(c.scale * c.below + c.scale * c.above + tenth));
    }
}

TEST(TextFontLineSpacing, OutlineFontsKeepTheirMetrics)
{
    TextFont font = TextFont::systemFont(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(40);
    EXPECT_DOUBLE_EQ(font.lineSpacing(), QFontMetricsF(font.font).lineSpacing());
    EXPECT_GT(font.lineSpacing(), 40.0);
}
