#include "shapes/text/TextFont.h"

#include "CoreGui/shapes/text/ShxFixtures.h"

#include <gtest/gtest.h>

namespace {
// The registry is program-wide: each test starts and ends with it empty.
class FontRegistryTest : public ::testing::Test
{
protected:
    void SetUp() override { clear(); }
    void TearDown() override { clear(); }
    static void clear()
    {
        FontRegistry::instance().clearShxFonts();
        FontRegistry::instance().clearSystemFonts();
    }
    static TextFont shx(const QString& name)
    {
        ShxFont glyphs;
        EXPECT_TRUE(glyphs.load(shxfix::shapesFile()));
        return TextFont::shxFont(name, glyphs);
    }
    FontRegistry& registry = FontRegistry::instance();
};

QStringList listed(const FontRegistry& registry)
{
    QStringList out;
    for (const TextFont& f : registry.fonts())
        out << f.family + QStringLiteral(":%1").arg(f.flags);
    return out;
}
} // namespace

TEST_F(FontRegistryTest, LookupsIgnoreCaseAndPreferTheSystemFont)
{
    registry.addFont(TextFont::systemFont(QStringLiteral("DejaVu Sans")));
    registry.addFont(shx(QStringLiteral("DejaVu Sans")));
    registry.addFont(shx(QStringLiteral("romans")));

    const TextFont found = registry.findFont(QStringLiteral("DEJAVU SANS"));
    EXPECT_EQ(found.family, QStringLiteral("DejaVu Sans"));
    EXPECT_FALSE(found.isShx());
    EXPECT_EQ(registry.findShxFont(QStringLiteral("dejavu sans")).flags, quint32(TextFont::Shx));
    EXPECT_FALSE(registry.findShxFont(QStringLiteral("dejavu sans")).shx.glyphs.isEmpty());
    EXPECT_TRUE(registry.findFont(QStringLiteral("ROMANS")).isShx());
    EXPECT_TRUE(registry.hasShxFont(QStringLiteral("Romans")));
    EXPECT_TRUE(registry.hasShxFonts());

    struct Lookup {
        const char* name;
        TextFont (FontRegistry::*find)(const QString&) const;
    };
    for (const Lookup& l : {Lookup{"findFont", &FontRegistry::findFont}, Lookup{"findShxFont", &FontRegistry::findShxFont},
                            Lookup{"findSystemFont", &FontRegistry::findSystemFont}}) {
        const TextFont none = (registry.*l.find)(QStringLiteral("No Such Family 4711"));
        EXPECT_TRUE(none.family.isNull()) << l.name;
        EXPECT_EQ(none.flags, 0u) << l.name;
    }
    EXPECT_FALSE(registry.hasFont(QStringLiteral("No Such Family 4711")));
    EXPECT_FALSE(registry.hasShxFont(QStringLiteral("No Such Family 4711")));
    EXPECT_FALSE(registry.hasSystemFont(QStringLiteral("No Such Family 4711")));
}

TEST_F(FontRegistryTest, ListKeepsFontOrderAndEachClearKeepsTheOtherKind)
{
    registry.addFont(shx(QStringLiteral("beta")));
    registry.addFont(TextFont::systemFont(QStringLiteral("DejaVu Serif")));
    registry.addFont(shx(QStringLiteral("DejaVu Serif")));
    registry.addFont(TextFont::systemFont(QStringLiteral("DejaVu Sans")));
    registry.addFont(TextFont::systemFont(QStringLiteral("DejaVu Sans")));
    EXPECT_EQ(registry.fonts().size(), 5) << "adding twice without a clear lists the font twice";
    EXPECT_EQ(registry.findSystemFont(QStringLiteral("DejaVu Sans")).family, QStringLiteral("DejaVu Sans"));

    registry.clearShxFonts();
    EXPECT_EQ(listed(registry), (QStringList{"DejaVu Sans:0", "DejaVu Serif:0"})) << "one entry per key";
    registry.addFont(shx(QStringLiteral("DejaVu Serif")));
    registry.addFont(shx(QStringLiteral("beta")));
    registry.sortFonts();
    EXPECT_EQ(listed(registry), (QStringList{"beta:2", "DejaVu Sans:0", "DejaVu Serif:0", "DejaVu Serif:2"}));

    registry.clearSystemFonts();
    EXPECT_EQ(listed(registry), (QStringList{"beta:2", "DejaVu Serif:2"}));
    EXPECT_TRUE(registry.findSystemFont(QStringLiteral("DejaVu Sans")).isNull());
}

TEST(FontOrder, FamilyIgnoringCaseThenSignedFlags)
{
    auto font = [](const char* family, quint32 flags) {
        TextFont f;
        f.family = QString::fromLatin1(family);
        f.flags = flags;
        return f;
    };
    EXPECT_TRUE(fontOrderLess(font("alpha", 0x100), font("BETA", 0)));
    EXPECT_TRUE(fontOrderLess(font("Sans", 0x000), font("sans", 0x002)));
    EXPECT_FALSE(fontOrderLess(font("Sans", 0x084), font("sans", 0x002))) << "a hidden system font after the SHX one";
    EXPECT_TRUE(fontOrderLess(font("Sans", 0x80000000u), font("sans", 0))) << "flags compare as signed numbers";
}

// A stroke font's whole-pixel measures round half away from zero.
TEST(TextFontShx, WholePixelsRoundHalfAwayFromZeroAndAscentIsCapHeight)
{
    ShxFont glyphs;
    ASSERT_TRUE(glyphs.load(shxfix::shapesFile()));
    TextFont font = TextFont::shxFont(QStringLiteral("test"), glyphs);
    font.setPixelSize(5); // scale 0.5: "A" advances 2
    struct Case {
        double spacing;
        int whole;
    };
    for (const Case c : {Case{0.5, 3}, Case{-4.5, -3}, Case{0.4, 2}, Case{-4.4, -2}}) {
        font.setLetterSpacing(c.spacing);
        EXPECT_NEAR(font.textWidth(QStringLiteral("A"), -1), 2 + c.spacing, 1e-5);
        EXPECT_EQ(font.advance(QStringLiteral("A"), 0), c.whole) << c.spacing;
    }
    font.setLetterSpacing(0);
    font.setPixelSize(25); // scale 2.5: "j" advances 7.5
    EXPECT_EQ(font.charAdvance(u'j'), 8);
    EXPECT_DOUBLE_EQ(font.ascent(), font.capHeight());
    EXPECT_DOUBLE_EQ(font.capHeight(), 25.0);
    EXPECT_EQ(font.advance(QStringLiteral("AA"), 1), font.advance(QStringLiteral("A"), -1)) << "first count characters";
    EXPECT_EQ(font.advance(QStringLiteral("jj"), 1), 8);
    const int first = font.advance(QStringLiteral("AA"), 0);
    EXPECT_EQ(font.advance(QStringLiteral("AA"), 0), first) << "measuring leaves the font as it was";
}
