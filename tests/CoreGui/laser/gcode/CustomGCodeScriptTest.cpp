#include "laser/gcode/CustomGCodeScript.h"

#include "AppStartupRecord.h"
#include "GlobalStateFixture.h"
#include "MessageCapture.h"
#include "laser/gcode/CustomGCodeDialects.h"
#include "laser/gcode/CustomGCodeVariables.h"

#include <gtest/gtest.h>

#include <QJsonObject>

#include <functional>
#include <limits>

namespace {
using Vars = CustomGCodeVariables;
using Setup = std::function<void(CustomGCodeScript&, Vars&)>;

// One expansion: what changes before it, and what it prints.
struct Step {
    Setup setup;
    QByteArray expected;
    bool force = false;
    const char* block = nullptr; // another block than the case's own
};

struct ExpansionCase {
    const char* name;
    const char* block;
    QList<Step> steps;
};

Setup values(const QList<std::pair<int, float>>& entries)
{
    return [entries](CustomGCodeScript&, Vars& vars) {
        for (const auto& [index, value] : entries)
            vars.set(index, value);
    };
}

const Setup nothing = [](CustomGCodeScript&, Vars&) {};

class CustomGCodeScriptTest : public GlobalStateFixture
{
protected:
    void SetUp() override
    {
        GlobalStateFixture::SetUp();
        script.setSyntax(u';', QChar(), false);
    }

    QByteArray expand(const char* text, Vars& vars, bool force, bool* ok = nullptr)
    {
        const CustomGCodeBlock block = script.parseBlock(QByteArray(text));
        EXPECT_TRUE(block.ok) << text << ": " << block.error.toStdString();
        QByteArray out;
        const bool expanded = script.emitBlock(block, out, vars, force);
        if (ok)
            *ok = expanded;
        return out;
    }

    QString errorOf(const QString& text) { return script.parseBlock(text).error; }

    CustomGCodeScript script;
};

TEST_F(CustomGCodeScriptTest, ExpandsBlocksAsTheLanguageSays)
{
    const ExpansionCase cases[] = {
        {"optional coordinates print only what changed",
         "G1 [X]{x}[Y]{y}[F]{speed}",
         {{values({{Vars::X, 10}, {Vars::Y, 5}, {Vars::Speed, 20}}), "G1 X10Y5F1200\n"},
          {values({{Vars::X, 12}}), "G1 X12\n"}}},
        {"unset values are left out, and print 0 when forced",
         "G1 [X]{x}[Y]{y}S{power}",
         {{values({{Vars::X, 1}}), "G1 X1\n"}, {nothing, "G1 X1Y0S0\n", true}}},
        {"a starred line is dropped unless its variable changed",
         "G0 Z{*z}\nG1 X{x}",
         {{values({{Vars::X, 5}}), "G1 X5\n"},
          {values({{Vars::Z, 2}}), "G0 Z2\nG1 X5\n"},
          {nothing, "G1 X5\n"},
          {[](CustomGCodeScript&, Vars& vars) { vars.set(Vars::Z, 2, true); }, "G0 Z2\nG1 X5\n"}}},
        {"skipNext drops one power token",
         "G1 S{power}",
         {{[](CustomGCodeScript&, Vars& vars) {
               vars.setPower(50);
               vars.skipNext(Vars::Power);
           },
           "G1 \n"},
          {nothing, "G1 S50\n"}}},
        {"REL in absolute mode writes G91 and restores G90",
         "|REL|\nG0 X{x}",
         {{values({{Vars::DistanceMode, 1}, {Vars::X, 3}}), "G91\nG0 X3\nG90\n"}}},
        {"REL in relative mode is left out and the restore writes G91",
         "|REL|\nG0 X{x}",
         {{values({{Vars::X, 3}}), "\nG0 X3\nG91\n"}}},
        {"a typed G91 is undone before the next block",
         "G91",
         {{nothing, "G91\n"}, {nothing, "G90;Restore absolute mode\nG0\n", false, "G0"}}},
        {"a repeated G0 is left out unless verbose",
         "G0 X{x}",
         {{[](CustomGCodeScript&, Vars& vars) {
               vars.verbose = false;
               vars.set(Vars::X, 1);
           },
           "G0 X1\n"},
          {values({{Vars::X, 2}}), "X2\n"},
          {[](CustomGCodeScript&, Vars& vars) {
               vars.verbose = true;
               vars.set(Vars::X, 3);
           },
           "G0 X3\n"}}},
        {"GRBL realtime bytes go without a line feed",
         "!",
         {{[](CustomGCodeScript& s, Vars&) { s.setDialect(GCodeDialect::Grbl); }, "!"},
          {[](CustomGCodeScript& s, Vars&) { s.setDialect(GCodeDialect::GrblHal); }, "!\n"},
          {[](CustomGCodeScript& s, Vars&) { s.setDialect(GCodeDialect::Grbl); }, "\x18", false, "\\x18"}}},
        {"escaped text prints as it stands, comments unless suppressed",
         "^[X]^{x}",
         {{values({{Vars::X, 1}}), "[X]1\n"},
          {nothing, "G1 ; [X]{x}\n", false, "G1 ; [X]{x}"},
          {[](CustomGCodeScript& s, Vars&) { s.setSyntax(u';', QChar(), true); }, "G1 \n", false,
           "G1 ; [X]{x}"}}},
        {"speeds follow the units; percent is clamped",
         "F{speed} P{progress_pcnt} R{remaining_minutes}",
         {{[](CustomGCodeScript&, Vars& vars) {
               designUnits().setMode(3);
               vars.setSpeed(25.4f);
               vars.setProgressPercent(140);
               vars.setRemainingMinutes(1.256f);
           },
           "F60 P100 R1.26\n"}}},
    };
    for (const ExpansionCase& c : cases) {
        SCOPED_TRACE(c.name);
        CustomGCodeScript fresh;
        fresh.setSyntax(u';', QChar(), false);
        std::swap(script, fresh);
        designUnits().setMode(0);
        Vars vars;
        for (const Step& step : c.steps) {
            step.setup(script, vars);
            EXPECT_EQ(expand(step.block ? step.block : c.block, vars, step.force), step.expected);
        }
    }
}

TEST_F(CustomGCodeScriptTest, ParseErrorsNameTheirPlace)
{
    const struct {
        QString block;
        QString message;
    } cases[] = {
        {QStringLiteral("\\x1"), QStringLiteral("Malformed hex code entry @ Line 1, Column 1")},
        {QStringLiteral("\\xZZ"), QStringLiteral("Invalid hex value @ Line 1, Column 1")},
        {QStringLiteral("G1 [XY]{x}"), QStringLiteral("Commands may only be 1 character @ Line 1, Column 6")},
        {QStringLiteral("G0\nG1 [1]{x}"), QStringLiteral("Invalid command character @ Line 2, Column 5")},
        {QStringLiteral("G1 [X{x}"), QStringLiteral("Failed to close optional command @ Line 1, Column 6")},
        {QStringLiteral("G1 X{X}"), QStringLiteral("Invalid variable character @ Line 1, Column 6")},
        {QStringLiteral("|FOO|"), QStringLiteral("Invalid mode specified @ Line 1, Column 1")},
        {QStringLiteral("G1 [X"), QStringLiteral("Failed to escape command: X\nMust be end with a ]")},
        {QStringLiteral("S{power"), QStringLiteral("Failed to escape variable: power\nMust be end with a ]")},
        {QStringLiteral("G1 {bogus}"),
         QStringLiteral("Unknown variable provided: {bogus}\nPlease see the documentation for valid variables.")},
        {QStringLiteral("G1 {x}{y}"),
         QStringLiteral("Unknown variable provided: {xy}\nPlease see the documentation for valid variables.")},
        {QStringLiteral("M3\nG1 X1 \u2603"),
         QStringLiteral("it holds \"\u2603\" (U+2603) outside a comment; only printable ASCII characters can be sent "
                        "to the controller @ Line 2, Column 7")},
        {QStringLiteral("M3\n\\x85"),
         QStringLiteral("The byte \\x85 cannot be sent in this block: outside comments only printable ASCII that "
                        "the controller does not take as a realtime command")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.block.toStdString());
        const CustomGCodeBlock block = script.parseBlock(c.block);
        EXPECT_FALSE(block.ok);
        EXPECT_EQ(block.error, c.message);
        Vars vars;
        QByteArray out = "kept";
        MessageCapture log;
        EXPECT_FALSE(script.emitBlock(block, out, vars, true));
        EXPECT_EQ(out, "kept");
        EXPECT_TRUE(log.messages().join(u'\n').contains(c.message));
    }
}

TEST(CustomGCodeScriptFormat, RoundsHalvesAwayFromZeroIn64Bits)
{
    const struct {
        float value;
        int decimals;
        const char* text;
    } cases[] = {
        {1.0625f, 3, "1.063"}, {-1.0625f, 3, "-1.063"}, {2.0005f, 3, "2"},       {9.9999f, 3, "10"},
        {2.5f, 0, "3"},        {-0.0004f, 3, "-0"},     {0.0004f, 3, "0"},       {12.5f, 3, "12.5"},
        {0.05f, 3, "0.05"},    {-0.25f, 3, "-0.25"},    {100.0f, 3, "100"},      {3e9f, 3, "3000000000"},
        {-3e9f, 3, "-3000000000"}, {1e18f, 0, "999999984306749440"}, {0.5f, 12, "0.5"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CustomGCodeScript::formatNumber(c.value, c.decimals).value_or("failed"), c.text) << c.value;
    for (float bad : {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                      -std::numeric_limits<float>::infinity(), 1e19f, -1e19f})
        EXPECT_FALSE(CustomGCodeScript::formatNumber(bad, 3).has_value()) << bad;
}

TEST_F(CustomGCodeScriptTest, NonFiniteValueFailsTheExpansionAndChangesNothing)
{
    Vars vars;
    vars.set(Vars::X, 1);
    vars.set(Vars::Y, std::numeric_limits<float>::quiet_NaN());
    MessageCapture log;
    bool ok = true;
    EXPECT_EQ(expand("G1 [X]{x}[Y]{y}", vars, false, &ok), QByteArray());
    EXPECT_FALSE(ok);
    EXPECT_FALSE(vars.entry(Vars::X).lastEmittedSet) << "nothing of the block was taken as written";
    EXPECT_TRUE(log.messages().join(u'\n').contains(QStringLiteral("{y}")));

    vars.set(Vars::Speed, std::numeric_limits<float>::max()); // finite, but not once per minute
    vars.set(Vars::Y, 2);
    EXPECT_EQ(expand("G1 [X]{x}[Y]{y}F{speed}", vars, false, &ok), QByteArray());
    EXPECT_FALSE(ok);
}

TEST_F(CustomGCodeScriptTest, EachScriptKeepsItsOwnEscapeCharacters)
{
    CustomGCodeScript other;
    other.readEscapeCharacters(QJsonObject{{QStringLiteral("EscapeChar"), QStringLiteral("~")}});
    script.readEscapeCharacters(QJsonObject{{QStringLiteral("Other"), QStringLiteral("~")}});
    const auto expandIn = [](CustomGCodeScript& s, const char* text) {
        Vars vars;
        QByteArray out;
        EXPECT_TRUE(s.emitBlock(s.parseBlock(QByteArray(text)), out, vars, false));
        return out;
    };
    EXPECT_EQ(expandIn(other, "~[X]~"), "[X]\n");
    EXPECT_EQ(expandIn(other, "^[X]^"), "^X^\n");
    EXPECT_EQ(expandIn(script, "~[X]~"), "~X~\n");
    EXPECT_EQ(expandIn(script, "^[X]^"), "[X]\n");
    EXPECT_EQ(script.escapeCharacters(), "^") << "the other script's setting stays its own";

    other.readEscapeCharacters(QJsonObject{{QStringLiteral("EscapeChar"), QString()}});
    EXPECT_EQ(expandIn(other, "~[X]~"), "~X~\n") << "an empty setting leaves no escape character";
}

TEST_F(CustomGCodeScriptTest, BlockTableFallsBackAndRecordsErrors)
{
    script.setBlocks({{QStringLiteral("move_cut"), QStringLiteral("G1 [X]{x}")},
                      {QStringLiteral("raster"), QString()},
                      {QStringLiteral("home"), QStringLiteral("G28")},
                      {QStringLiteral("pause"), QStringLiteral("!")}},
                     {{QStringLiteral("home"), QStringLiteral("G1 {nope}")},
                      {QStringLiteral("pause"), QString()},
                      {QStringLiteral("on_connect"), QStringLiteral("M115")}});
    EXPECT_FALSE(script.blocksValid());
    EXPECT_EQ(script.errors().keys(), QStringList{QStringLiteral("home")});
    EXPECT_FALSE(script.blocks().contains(QStringLiteral("on_connect"))) << "only defaulted names are kept";

    Vars vars;
    vars.set(Vars::X, 4);
    QByteArray out;
    EXPECT_TRUE(script.expandBlock(QStringLiteral("raster"), out, vars, false));
    EXPECT_EQ(out, "G1 X4\n");
    EXPECT_TRUE(script.expandBlock(QStringLiteral("pause"), out, vars, false)) << "an empty user text is empty";
    EXPECT_FALSE(script.expandBlock(QStringLiteral("home"), out, vars, false));
    EXPECT_FALSE(script.expandBlock(QStringLiteral("select_wco"), out, vars, false));
    EXPECT_EQ(out, "G1 X4\n");

    CustomGCodeBlock raster;
    ASSERT_TRUE(script.copyBlock(QStringLiteral("raster"), raster));
    EXPECT_TRUE(raster.tokens.isEmpty());
    EXPECT_EQ(script.editorList().size(), 38);
    EXPECT_EQ(script.titles().size(), 29);
    EXPECT_EQ(script.titles().value(QStringLiteral("move_cut")).title, QStringLiteral("Cut Move"));
}

// The driver asks which blocks set the beam's power: the block that the name
// writes counts, fallback included; a block that did not parse prints nothing.
TEST_F(CustomGCodeScriptTest, TellsWhichBlocksPrintAVariable)
{
    script.setBlocks({{QStringLiteral("move_cut"), QStringLiteral("G1 [X]{x}[S]{power}")},
                      {QStringLiteral("raster"), QString()},
                      {QStringLiteral("tool_on"), QStringLiteral("M67 E0 Q{power}")},
                      {QStringLiteral("alt_tool_on"), QStringLiteral("M3 ; S{power} in a comment")},
                      {QStringLiteral("tool_off"), QStringLiteral("M5")},
                      {QStringLiteral("home"), QStringLiteral("G1 S{power} X{nope}")}},
                     {});
    const struct {
        const char* block;
        int variable;
        bool prints;
    } cases[] = {
        {"move_cut", Vars::Power, true}, {"move_cut", Vars::Speed, false}, {"raster", Vars::Power, true},
        {"tool_on", Vars::Power, true},  {"alt_tool_on", Vars::Power, false}, {"tool_off", Vars::Power, false},
        {"home", Vars::Power, false},    {"no_such_block", Vars::Power, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(script.printsVariable(QString::fromLatin1(c.block), c.variable), c.prints)
            << c.block << " " << c.variable;
    }
}

TEST_F(CustomGCodeScriptTest, RestoresModalStates)
{
    script.setBlocks({{QStringLiteral("metric_modal"), QStringLiteral("G21")},
                      {QStringLiteral("imperial_modal"), QStringLiteral("G20")}},
                     {});
    const struct {
        int kind;
        GCodeDialect dialect;
        bool suppress;
        const char* text;
    } cases[] = {
        {1, GCodeDialect::Base, false, "G90;Restore absolute mode\n"},
        {1, GCodeDialect::Base, true, "G90\n"},
        {2, GCodeDialect::Base, false, "G91;Restore relative mode\n"},
        {3, GCodeDialect::Base, false, "G21;Restore metric mode\n"},
        {4, GCodeDialect::Base, false, "G20;Restore imperial mode\n"},
        {3, GCodeDialect::Uccnc, false, ""},
        {5, GCodeDialect::Base, false, "G0 "},
        {6, GCodeDialect::Base, false, "G1 "},
    };
    for (const auto& c : cases) {
        script.setSyntax(u';', QChar(), c.suppress);
        script.setDialect(c.dialect);
        Vars vars;
        QByteArray out;
        EXPECT_TRUE(script.restoreModalState(c.kind, out, vars)) << c.kind;
        EXPECT_EQ(out, c.text) << c.kind;
        if (c.kind == 4) {
            EXPECT_EQ(script.coordinateDecimals(), 4);
        }
        if (c.kind >= 5) {
            EXPECT_EQ(vars.value(Vars::MotionMode), c.kind == 6 ? 1.0f : 0.0f);
        }
        if (c.kind <= 2) {
            EXPECT_EQ(vars.isRelativeMode(), c.kind == 2);
        }
    }
    Vars vars;
    QByteArray out;
    EXPECT_FALSE(script.restoreModalState(7, out, vars));
    EXPECT_TRUE(out.isEmpty());

    script.setSyntax(QChar(), QChar(), false);
    EXPECT_TRUE(script.restoreModalState(1, out, vars));
    EXPECT_EQ(out, "G90\n") << "without a comment character no comment is written";
    script.setSyntax(u'(', u')', false);
    EXPECT_EQ(script.commentLine(QStringLiteral("note")), "(note)\n");
    EXPECT_EQ(expand("G0 (a [X]{x} comment)", vars, false), "G0 (a [X]{x} comment)\n");
}

TEST(CustomGCodeVariables, ResetKeepsArmingAndMotionPairMarksTheMode)
{
    Vars vars;
    vars.set(Vars::X, 1);
    vars.set(Vars::X, 2, true);
    vars.setLastEmitted(Vars::X, 1);
    vars.skipNext(Vars::Power);
    vars.motionModeKnown = true;
    vars.verbose = false;
    EXPECT_TRUE(vars.isSame(Vars::X, 1.002f));
    EXPECT_FALSE(vars.isSame(Vars::X, 1.003f));
    EXPECT_EQ(vars.value(Vars::X, true), 2.0f);
    vars.reset();
    EXPECT_FALSE(vars.entry(Vars::X).valueSet || vars.entry(Vars::X).oneShotSet || vars.entry(Vars::X).lastEmittedSet);
    EXPECT_FALSE(vars.entry(Vars::Power).armed) << "arming survives a reset";
    EXPECT_FALSE(vars.motionModeKnown);
    EXPECT_TRUE(vars.verbose);

    vars.setCutMotion();
    EXPECT_TRUE(vars.entry(Vars::MotionMode).valueSet);
    EXPECT_EQ(vars.value(Vars::MotionMode), 1.0f);
    vars.setRapidMotion();
    EXPECT_EQ(vars.value(Vars::MotionMode), 0.0f);
    EXPECT_TRUE(vars.isRelativeMode());
    vars.set(Vars::DistanceMode, 1);
    EXPECT_FALSE(vars.isRelativeMode());
    vars.set(40, 1);
    EXPECT_EQ(vars.value(40), 0.0f);
}

TEST(CustomGCodeScriptPieces, CutAtLettersGroupsAndLineBreaks)
{
    CustomGCodeScript script;
    const auto pieces = [&script](const char* text) { return script.splitPieces(QByteArray(text)); };
    using Pieces = QList<QByteArray>;
    EXPECT_EQ(pieces("G1 X10 Y5"), (Pieces{"G1 ", "X10 ", "Y5"}));
    EXPECT_EQ(pieces("G1 [X]{x}S{power}"), (Pieces{"G1 ", "[X]{x}", "S{power}"}));
    EXPECT_EQ(pieces("|REL|\r\n  G0"), (Pieces{"|REL|", "\r\n  ", "G0"}));
    EXPECT_EQ(pieces("\\x18M3\\n"), (Pieces{"\\x18", "M3", "\\", "n"}));
    EXPECT_EQ(pieces("M3 ;on [X]\nM5"), (Pieces{"M3 ", ";on [X]", "\n", "M5"}));
    EXPECT_EQ(pieces("G0 ^a [b]^c"), (Pieces{"G0 ^a [b]^", "c"}));
    EXPECT_EQ(pieces("\n{x}"), (Pieces{"\n", "{x}"})) << "a variable never joins a line break";
}
} // namespace

// Blocks written into jobs and sent as lines follow the dialect's text rule:
// a comment loses what the controller acts on, anything else it acts on or
// cannot read fails the block. The blocks the program's buttons send as
// realtime commands are exempt: that is what they are for.
TEST_F(CustomGCodeScriptTest, JobBlocksFollowTheDialectsTextRuleAndTheButtonsBlocksStayFree)
{
    const auto expanded = [&](const QString& text, const QString& name) {
        const CustomGCodeBlock block = script.parseBlock(text, name);
        EXPECT_TRUE(block.ok) << text.toStdString() << ": " << block.error.toStdString();
        Vars vars;
        QByteArray out;
        script.emitBlock(block, out, vars, true);
        return out;
    };
    script.setDialect(GCodeDialect::Grbl);
    EXPECT_EQ(expanded(QString::fromUtf8("M8 ; air on \u011acho !"), "start_user"), "M8 ; air on Echo _\n");
    EXPECT_EQ(expanded("!", "pause"), "!");
    EXPECT_EQ(expanded("\\x18", "abort"), "\x18");
    EXPECT_EQ(expanded("?", "get_status"), "?");
    EXPECT_EQ(script.parseBlock("G1 X1 !", "start_user").error,
              "\"!\" is the feed hold command of the controller and acts wherever it stands; use the program's own "
              "button for it @ Line 1, Column 7");
    EXPECT_FALSE(script.parseBlock("M3\n\\x18", "tool_on").ok);
    EXPECT_FALSE(script.parseBlock(QString::fromUtf8("M3 S1 \u00a1"), "end_user").ok);

    script.setDialect(GCodeDialect::Smoothie);
    EXPECT_EQ(expanded("M3 ; ok?", "tool_on"), "M3 ; ok_\n");
    script.setDialect(GCodeDialect::Marlin);
    EXPECT_EQ(expanded("M106 S0 ;tool off!", "tool_off"), "M106 S0 ;tool off!\n");
}
