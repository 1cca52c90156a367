#include "laser/gcode/GCodeUserLines.h"

#include <gtest/gtest.h>

// What a console entry or a macro becomes on the wire: one entry per line the
// user sees, nothing in it that Grbl would take as a realtime command unless
// typed on purpose as a printable character.
TEST(GCodeUserLines, SplitsAtEveryLineEndAndDropsHiddenCommands)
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
        {"G0\x18 X1", {"G0 X1"}},
        {QString::fromUtf8("M3\u0085 S10\x7f\x1b\u009f"), {"M3 S10"}},
        {QStringLiteral("G1") + QChar(0) + QStringLiteral(" X2\x01\x1f"), {"G1 X2"}},
        {"\tG1\tX2", {"\tG1\tX2"}},
        {QString::fromUtf8("G0\u00a0X1"), {"G0 X1"}},
        {"?", {"?"}},
        {"!\n~", {"!", "~"}},
        {QString::fromUtf8("; caf\u00e9 \u20ac"), {"; caf\xe9 ?"}},
        // Not a line end for the controller's reader: sent as "?" like any
        // other character outside Latin-1.
        {QString::fromUtf8("a\u2028b"), {"a?b"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(gcodeUserLines(c.text), c.lines) << c.text.toStdString();
}

// Every character of Latin-1 between two letters: the control characters
// (tab aside) vanish, the no-break space is a blank, the rest is its own byte.
TEST(GCodeUserLines, KeepsOnlyPrintableLatin1AndTab)
{
    for (char16_t c = 0; c <= 0xff; ++c) {
        if (c == u'\r' || c == u'\n')
            continue;
        const bool control = (c < 0x20 && c != u'\t') || (c >= 0x7f && c <= 0x9f);
        QByteArray expected = "A";
        if (c == 0xa0)
            expected += ' ';
        else if (!control)
            expected += char(c);
        expected += 'B';
        EXPECT_EQ(gcodeUserLines(QStringLiteral("A") + QChar(c) + QLatin1Char('B')), QList<QByteArray>{expected}) << int(c);
    }
}
