#include "laser/gcode/GCodeCommentText.h"

#include <gtest/gtest.h>

namespace {

GCodeCommentSyntax syntax(QChar open, QChar close, bool grbl)
{
    GCodeCommentSyntax s;
    s.open = open;
    s.close = close;
    s.realtime = grbl ? RealtimeFamily::Grbl : RealtimeFamily::None;
    return s;
}

} // namespace

// What a comment of each syntax keeps of a name: nothing that ends the line
// or the comment, opens another or, read by Grbl, acts as a realtime command.
TEST(GCodeCommentText, KeepsNothingThatEndsTheCommentOrActsOnTheController)
{
    const GCodeCommentSyntax semicolon = syntax(u';', QChar(), false);
    const GCodeCommentSyntax parentheses = syntax(u'(', u')', false);
    const GCodeCommentSyntax openOnly = syntax(u'(', QChar(), false);
    const GCodeCommentSyntax braces = syntax(u'{', u'}', false);
    const GCodeCommentSyntax grbl = syntax(u';', QChar(), true);
    const GCodeCommentSyntax grblParentheses = syntax(u'(', u')', true);
    struct Case {
        QString text;
        GCodeCommentSyntax syntax;
        QString kept;
    } cases[] = {
        {"C00\n$32=0\nM3 S1000", semicolon, "C00 $32=0 M3 S1000"},
        {"C00\r\nM3\tS1000\x1b", semicolon, "C00  M3 S1000 "},
        {QString::fromUtf8("C00\u2028M3\u2029M4\u0085M5\x7f"), semicolon, "C00 M3 M4 M5 "},
        // Only a line end ends a ";" comment.
        {"Cut (a); M3) S1000 (", semicolon, "Cut (a); M3) S1000 ("},
        {QString::fromUtf8("Gravur äöü ¡! 切割"), semicolon, QString::fromUtf8("Gravur äöü ¡! 切割")},
        {"Cut) M3 S1000 (M4", parentheses, "Cut_ M3 S1000 _M4"},
        {"Cut) M3 S1000 ;", openOnly, "Cut_ M3 S1000 ;"},
        {"a}M3{b(c)", braces, "a_M3_b(c)"},
        // Grbl: accents go, other characters outside printable ASCII and the
        // realtime characters become "_" (UTF-8 "Ñ" is C3 91: feed +10 %).
        {QString::fromUtf8("Ñandú Ąż ß 切 ok?!~"), grbl, "Nandu Az _ _ ok___"},
        {QString::fromUtf8("Ligature ﬁ ①"), grbl, "Ligature fi 1"},
        {"Cut (a) M3\x18", grblParentheses, "Cut _a_ M3 "},
        // Fullwidth and small parentheses come out of the accent rule as "(" and ")":
        // they must not end the comment the rule believes it is writing into.
        {QString::fromUtf8("(air on\uFF09 M3 S1000 (x)"), grblParentheses, "_air on_ M3 S1000 _x_"},
        {QString::fromUtf8("a\uFE5A M3 \uFF08b"), grblParentheses, "a_ M3 _b"},
        {QString::fromUtf8("a\uFF5D M3"), syntax(u'{', u'}', true), "a_ M3"},
        {"", semicolon, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(gcodeCommentText(c.text, c.syntax), c.kept) << c.text.toStdString();
}
