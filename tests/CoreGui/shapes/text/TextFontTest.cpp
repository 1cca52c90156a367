#include "shapes/text/TextFont.h"

#include <gtest/gtest.h>

#include <QFontDatabase>

#include <functional>

namespace {
const char* testFontFile = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
const char* otherFontFile = "/usr/share/fonts/truetype/dejavu/DejaVuSerif.ttf";

TextFont setUp(const QString& family)
{
    TextFont font = TextFont::systemFont(family);
    font.setPixelSize(4096);
    font.setLetterSpacing(0.0);
    font.setBold(false);
    font.setItalic(false);
    return font;
}
} // namespace

// Whole-string measures are remembered per string and font: after any change
// to the font, or for another string, they must equal a fresh font's.
TEST(TextFontInk, RememberedMeasuresFollowEveryChange)
{
    ASSERT_GE(QFontDatabase::addApplicationFont(testFontFile), 0) << testFontFile;
    ASSERT_GE(QFontDatabase::addApplicationFont(otherFontFile), 0) << otherFontFile;
    const QString sans = QStringLiteral("DejaVu Sans");
    const QString line = QStringLiteral("AVA jog fi");
    struct Case {
        const char* name;
        QString family;
        QString text;
        std::function<void(TextFont&)> change;
    };
    const Case cases[] = {
        {"same", sans, line, [](TextFont&) {}},
        {"other text", sans, QStringLiteral("AVA jog fi!"), [](TextFont&) {}},
        {"pixel size", sans, line, [](TextFont& f) { f.setPixelSize(1000); }},
        {"letter spacing", sans, line, [](TextFont& f) { f.setLetterSpacing(300.0); }},
        {"bold", sans, line, [](TextFont& f) { f.setBold(true); }},
        {"italic", sans, line, [](TextFont& f) { f.setItalic(true); }},
        {"family", QStringLiteral("DejaVu Serif"), line,
         [](TextFont& f) { f = setUp(QStringLiteral("DejaVu Serif")); }},
    };
    for (const Case& c : cases) {
        TextFont warm = setUp(sans);
        double warmLeft = 0.0;
        const double before = warm.tightWidth(line, warmLeft);
        const double advanceBefore = warm.textWidth(line, -1);
        ASSERT_GT(before, 0.0);
        c.change(warm);
        const double width = warm.tightWidth(c.text, warmLeft);

        TextFont fresh = setUp(c.family);
        c.change(fresh);
        double freshLeft = 0.0;
        EXPECT_EQ(width, fresh.tightWidth(c.text, freshLeft)) << c.name;
        EXPECT_EQ(warmLeft, freshLeft) << c.name;
        for (int n : {-1, int(c.text.size()), 3, 0})
            EXPECT_EQ(warm.textWidth(c.text, n), fresh.textWidth(c.text, n)) << c.name << " first " << n;
        if (std::string(c.name) != "same") {
            // the change does change the measures
            EXPECT_NE(width, before) << c.name;
            EXPECT_NE(warm.textWidth(c.text, -1), advanceBefore) << c.name;
        }
    }
}
