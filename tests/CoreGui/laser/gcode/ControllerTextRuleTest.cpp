#include "laser/gcode/ControllerTextRule.h"

#include "GrblHostileText.h"

#include <gtest/gtest.h>

// The one rule for user text that goes to a controller as G-code: the lines
// it makes, what it refuses outside comments and what it replaces inside
// them, for each family of realtime readers.

namespace {

const ControllerTextRule grbl(RealtimeFamily::Grbl);
const ControllerTextRule smoothie(RealtimeFamily::Smoothie);
const ControllerTextRule plain(RealtimeFamily::None);

bool holdsRealtimeByte(const QByteArray& bytes)
{
    return std::any_of(bytes.cbegin(), bytes.cend(),
                       [](char c) { return grbl.actsOn(static_cast<unsigned char>(c)); });
}

} // namespace

TEST(ControllerTextRule, SplitsAtEveryLineEndAndKeepsEmptyLines)
{
    struct Case {
        QString text;
        QList<QByteArray> lines;
    } cases[] = {
        {"G0 X1\r\nG0 Y1", {"G0 X1", "G0 Y1"}},
        {"G0 X10\n$32=0\n", {"G0 X10", "$32=0", ""}},
        {"a\rb\n\r\nc\r", {"a", "b", "", "c", ""}},
        {"", {""}},
        {"\n\r", {"", "", ""}},
        {"\tG1\tX2", {"\tG1\tX2"}},
    };
    for (const ControllerTextRule* rule : {&grbl, &smoothie, &plain}) {
        for (const Case& c : cases) {
            const ControllerTextRule::Lines result = rule->lines(c.text);
            EXPECT_TRUE(result.ok()) << result.error.toStdString();
            EXPECT_EQ(result.lines, c.lines) << c.text.toStdString();
        }
    }
}

// Outside a comment every character but printable ASCII and tab refuses the
// line, and so does a realtime character of the family; the message names the
// line, the column and the character.
TEST(ControllerTextRule, RefusesOutsideCommentsWhatTheControllerWouldActOnOrCannotRead)
{
    for (const QString& c : grblHostileCharacters()) {
        const QString text = QStringLiteral("G0 X0\nG1 X5") + c + QStringLiteral(" F100 ; fine");
        const ControllerTextRule::Lines result = grbl.lines(text);
        EXPECT_FALSE(result.ok()) << c.toStdString();
        EXPECT_TRUE(result.lines.isEmpty()) << "no line of a refused text goes";
        EXPECT_EQ(result.refused, 2);
        EXPECT_EQ(result.column, 6);
        EXPECT_TRUE(result.error.startsWith(QStringLiteral("Line 2: "))) << result.error.toStdString();
        const bool typed = c == u"?" || c == u"!" || c == u"~";
        EXPECT_EQ(smoothie.lines(text).ok(), false) << c.toStdString();
        EXPECT_EQ(plain.lines(text).ok(), typed) << "only the realtime families refuse ASCII text";
    }
    EXPECT_THAT(grbl.lines(QStringLiteral("G1 X5 !")).error.toStdString(),
                ::testing::HasSubstr("feed hold"));
    EXPECT_THAT(grbl.lines(QString::fromUtf8("G1 X\u011a")).error.toStdString(), ::testing::HasSubstr("U+011A"));
    EXPECT_THAT(grbl.lines(QStringLiteral("G1\x01")).error.toStdString(), ::testing::HasSubstr("U+0001"));
}

// Inside a comment what the family acts on is replaced; the code before it
// and the comment's own delimiters stay.
TEST(ControllerTextRule, ReplacesInsideCommentsWhatTheControllerWouldActOn)
{
    struct Case {
        QString text;
        QByteArray grbl;
        QByteArray smoothie;
        QByteArray plain;
    } cases[] = {
        {"G1 X5 F100 ; go!", "G1 X5 F100 ; go_", "G1 X5 F100 ; go_", "G1 X5 F100 ; go!"},
        {QString::fromUtf8("M8 ; air on \u011acho \u0112"), "M8 ; air on Echo E",
         "M8 ; air on \xc4\x9a" "cho \xc4\x92", "M8 ; air on \xc4\x9a" "cho \xc4\x92"},
        {QString::fromUtf8("; \u00a1Hola!"), "; _Hola_", "; \xc2\xa1Hola_", "; \xc2\xa1Hola!"},
        {QString::fromUtf8("(\u0104?) G0 X1 ; ~\x18\t"), "(A_) G0 X1 ; _  ", "(\xc4\x84_) G0 X1 ; _  ",
         "(\xc4\x84?) G0 X1 ; ~  "},
        {"G0 (a;b) X1", "G0 (a;b) X1", "G0 (a;b) X1", "G0 (a;b) X1"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(grbl.lines(c.text).lines, QList<QByteArray>{c.grbl}) << c.text.toStdString();
        EXPECT_EQ(smoothie.lines(c.text).lines, QList<QByteArray>{c.smoothie}) << c.text.toStdString();
        EXPECT_EQ(plain.lines(c.text).lines, QList<QByteArray>{c.plain}) << c.text.toStdString();
    }
    // A ")" ends a parenthesis comment: what follows is code again.
    EXPECT_FALSE(grbl.lines(QStringLiteral("(note) !")).ok());
}

// A character that Grbl would get as a comment's closer ends no comment of
// the rule's either: it refuses the line, so that nothing after it runs as
// code unchecked. The same for a script's own closer. The other families get
// such a character as it is (its UTF-8 bytes hold no delimiter).
TEST(ControllerTextRule, RefusesLookalikeClosersInsideCommentsWhereGrblFoldsThem)
{
    ControllerTextRule braces(RealtimeFamily::Grbl);
    braces.setCommentCharacters(u'{', u'}');
    ControllerTextRule brackets(RealtimeFamily::Grbl);
    brackets.setCommentCharacters(u'[', u']');
    struct Case {
        const ControllerTextRule* rule;
        QChar open;
        QString closer;
        const char* folded;
    };
    QList<Case> cases;
    for (const QString& c : grblLookalikeCloseParentheses())
        cases.append({&grbl, u'(', c, c == QString(QChar(0x2476)) ? "(3)" : ")"});
    for (const char16_t c : {char16_t(0xFF5D), char16_t(0xFE5C), char16_t(0xFE38)})
        cases.append({&braces, u'{', QString(QChar(c)), "}"});
    cases.append({&brackets, u'[', QString(QChar(0xFF3D)), "]"});
    for (const Case& c : cases) {
        const QString text = QStringLiteral("G0 X1\n") + c.open + QStringLiteral("air on") + c.closer +
                             QStringLiteral(" M3 S1000");
        SCOPED_TRACE(text.toStdString());
        const ControllerTextRule::Lines result = c.rule->lines(text);
        EXPECT_FALSE(result.ok());
        EXPECT_TRUE(result.lines.isEmpty());
        EXPECT_EQ(result.refused, 2);
        EXPECT_EQ(result.column, 8);
        const QString code = QStringLiteral("U+%1").arg(c.closer.at(0).unicode(), 4, 16, QLatin1Char('0')).toUpper();
        EXPECT_THAT(result.reason.toStdString(), ::testing::HasSubstr(code.toStdString()));
        EXPECT_THAT(result.reason.toStdString(), ::testing::HasSubstr(std::string("as \"") + c.folded + "\""));
        for (const ControllerTextRule* other : {&smoothie, &plain}) {
            const ControllerTextRule::Lines passed = other->lines(QStringLiteral("(air on") + c.closer +
                                                                 QStringLiteral(" M3 S1000)"));
            EXPECT_EQ(passed.lines, QList<QByteArray>{"(air on" + c.closer.toUtf8() + " M3 S1000)"});
        }
    }
    // Outside a comment, and inside one that runs to the line end, they refuse
    // and pass as before.
    EXPECT_FALSE(grbl.lines(QStringLiteral("G0 X1") + QChar(0xFF09)).ok());
    EXPECT_EQ(grbl.lines(QStringLiteral("G0 ; a") + QChar(0xFF09) + QStringLiteral(" b")).lines,
              QList<QByteArray>{"G0 ; a) b"});
}

// A script's own comment characters count as comments too.
TEST(ControllerTextRule, ReadsTheScriptsOwnCommentCharacters)
{
    ControllerTextRule rule(RealtimeFamily::Grbl);
    rule.setCommentCharacters(u'{', u'}');
    EXPECT_EQ(rule.lines(QStringLiteral("G0 {hold!} X1")).lines, QList<QByteArray>{"G0 {hold_} X1"});
    rule.setCommentCharacters(u'#', QChar());
    EXPECT_EQ(rule.lines(QStringLiteral("G0 # go!")).lines, QList<QByteArray>{"G0 # go_"});
}

// Every character of Latin-1 between two letters, outside and inside a
// comment. Outside: printable ASCII and tab pass (Grbl's "?", "!" and "~"
// aside), the rest refuses the line. Inside: no byte Grbl acts on is left.
// (This used to send every printable Latin-1 character as its own byte,
// comments included: Grbl took 0x84 to 0xA1 as commands.)
TEST(ControllerTextRule, SendsOnlyPrintableAsciiAndTabOutsideCommentsAndNoRealtimeByteAtAll)
{
    for (char16_t c = 0; c <= 0xff; ++c) {
        if (c == u'\r' || c == u'\n')
            continue;
        const QString between = QStringLiteral("A") + QChar(c) + QLatin1Char('B');
        const bool printable = c == u'\t' || (c >= 0x20 && c < 0x7f);
        const bool realtime = c == u'?' || c == u'!' || c == u'~';
        const ControllerTextRule::Lines outside = grbl.lines(between);
        EXPECT_EQ(outside.ok(), printable && !realtime) << int(c);
        if (outside.ok()) {
            EXPECT_EQ(outside.lines, QList<QByteArray>{between.toLatin1()}) << int(c);
        }
        const ControllerTextRule::Lines inside = grbl.lines(QStringLiteral("G0 ;") + between);
        ASSERT_TRUE(inside.ok()) << int(c);
        ASSERT_EQ(inside.lines.size(), 1);
        EXPECT_FALSE(holdsRealtimeByte(inside.lines.first())) << int(c) << inside.lines.first().toHex().toStdString();
        EXPECT_TRUE(inside.lines.first().startsWith("G0 ;A")) << int(c);
    }
}
