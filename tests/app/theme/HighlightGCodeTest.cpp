#include "theme/HighlightGCode.h"

#include "AppStartupRecord.h"
#include "device/UserDevice.h"
#include "theme/Core_Theme.h"

#include "app/theme/ThemeFixture.h"

#include <gtest/gtest.h>

namespace {
// Colours of the built-in light theme, the global theme on the offscreen platform.
QString colored(const char* argb, const QString& text)
{
    return QStringLiteral("<span style='color:#%1'>%2</span>").arg(QLatin1String(argb), text);
}
const char* const textColour = "ff2c3e50";
const char* const gColour = "ff4178f2";
const char* const g1Colour = "fff7630c";
const char* const mColour = "ffff8c00";
const char* const fsColour = "ff0b89bf";
const char* const xColour = "ffe66054";
const char* const yColour = "ff00cc6a";
const char* const dollarColour = "ff77879e";
const char* const escColour = "ff77879e";

QString block(const QString& markup)
{
    return "<div>" + markup + "</div>";
}

using HighlightGCode = ThemeFixture;
} // namespace

TEST_F(HighlightGCode, WordsCommentsAndEscapes)
{
    ASSERT_EQ(appTheme().name(), "Classic Light");
    const struct {
        QString gcode;
        QString markup;
    } cases[] = {
        {"", "<div></div>"},
        {"G1 X10.5 Y-3",
         block(colored(g1Colour, "G1") + " " + colored(xColour, "X10.5") + " " + colored(yColour, "Y-3"))},
        {"G01 G1.0", block(colored(g1Colour, "G01") + " " + colored(g1Colour, "G1.0"))},
        {"G10 G0", block(colored(gColour, "G10") + " " + colored(gColour, "G0"))},
        {"x10", block(colored(textColour, "x10"))},
        {"X Y", block("X Y")},
        {"M3 S1000 ; laser on", block(colored(mColour, "M3") + " " + colored(fsColour, "S1000") + " " +
                                      "<span style='font-style: italic;color:#ff77879e'>; laser on</span>")},
        {"G0 ^var name^ X1",
         block(colored(gColour, "G0") + " " + colored(escColour, "^var name^") + " " + colored(xColour, "X1"))},
        {"^12^", block(colored(escColour, "^12^"))},
        {"^open", block(colored(escColour, "^open"))},
        // Any character followed by a number is a word, "=" too.
        {"$32=1", block(colored(dollarColour, "$32") + colored(textColour, "=1"))},
        {"\t", block("\\x09")},
        {"a<b", block("a&lt;b")},
        {"X<1>", block("X" + colored(textColour, "&lt;1") + "&gt;")},
        {"; a<b & c", block("<span style='font-style: italic;color:#ff77879e'>; a&lt;b &amp; c</span>")},
        {"G1\n", block(colored(g1Colour, "G1")) + "<div></div>"},
        {"M5\n\nM2", block(colored(mColour, "M5")) + "<div></div>" + block(colored(mColour, "M2"))},
    };
    for (const auto& c : cases)
        EXPECT_EQ(highlightGCode(c.gcode, nullptr), c.markup) << c.gcode.toStdString();
}

TEST_F(HighlightGCode, EscapeCharacterOfTheSelectedDevice)
{
    UserDevice device;
    device.Settings.insert("EscapeChar", "#!");
    EXPECT_EQ(highlightGCode("G0 #v# ^1", &device),
              block(colored(gColour, "G0") + " " + colored(escColour, "#v#") + " " + colored(textColour, "^1")));
    device.Settings.insert("EscapeChar", "");
    EXPECT_EQ(highlightGCode("^v^", &device), block(colored(escColour, "^v^")));
}
