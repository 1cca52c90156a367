#include "laser/gcode/CustomGCodeProfiles.h"

#include "MessageCapture.h"
#include "laser/gcode/CustomGCodeDialects.h"
#include "laser/gcode/CustomGCodeScript.h"
#include "laser/gcode/CustomGCodeVariables.h"

#include <gtest/gtest.h>

namespace {
// The dialect of a number of the table (the tables below list them by number).
GCodeDialect dialectNumbered(int number)
{
    return gcodeDialectFromNumber(number).value();
}
} // namespace

TEST(CustomGCodeProfiles, FallsBackToBaseDialectThenDefault)
{
    CustomGCodeProfiles profiles;
    profiles.commTable.clear();
    CustomGCodeCommProfile fallback;
    fallback.AllowComms = true;
    EXPECT_EQ(profiles.profileFor(dialectNumbered(3)), fallback);

    CustomGCodeCommProfile base;
    base.IsTextBased = true;
    base.BaudRate = 115200;
    CustomGCodeCommProfile grbl = base;
    grbl.AllowComms = true;
    grbl.S_Scale = 1000;
    profiles.commTable.insert(GCodeDialect::Base, base);
    profiles.commTable.insert(GCodeDialect::Grbl, grbl);
    EXPECT_EQ(profiles.profileFor(dialectNumbered(1)), grbl);
    EXPECT_EQ(profiles.profileFor(dialectNumbered(17)), base);

    profiles.commTable.remove(GCodeDialect::Base);
    EXPECT_EQ(profiles.profileFor(dialectNumbered(17)), fallback);
}

// The resolved communication table of the built-in profiles, dialect by dialect.
TEST(CustomGCodeProfiles, BuiltInTableResolvesInheritance)
{
    struct Row {
        int dialect;
        CustomGCodeCommProfile profile;
    } rows[] = {
        {0, {false, false, false, false, true, 1, 115200, 0, 128}},
        {1, {true, false, false, false, true, 1000, 115200, 0, 127}},
        {2, {true, false, false, false, true, 255, 115200, 0, 127}},
        {3, {true, false, false, false, true, 1000, 115200, 0, 127}},
        {4, {true, false, false, false, true, 1000, 115200, 0, 127}},
        {5, {true, true, false, false, true, 1000, 230400, 0, 250}},
        {6, {true, false, false, false, true, 1000, 500000, 0, 127}},
        {7, {true, true, true, true, true, 1, 115200, 0, 248}},
        {8, {true, true, false, false, true, 255, 250000, 0, 127}},
        {9, {false, false, false, false, true, 1, 115200, 0, 128}},
        {10, {false, false, false, false, true, 1, 115200, 0, 128}},
        {11, {true, true, false, true, true, 1, 9600, 0, 128}},
        {12, {false, false, false, false, true, 1, 115200, 0, 128}},
        {13, {false, false, false, false, true, 1, 115200, 0, 128}}, // "generic" writes plain G-code as base
    };
    const CustomGCodeProfiles profiles; // from the compiled-in resource
    for (const Row& row : rows)
        EXPECT_EQ(profiles.profileFor(dialectNumbered(row.dialect)), row.profile) << row.dialect;
    EXPECT_EQ(profiles.profileFor(dialectNumbered(17)), profiles.profileFor(dialectNumbered(0))) << "dialects past 13 take base's profile";
    EXPECT_EQ(profiles.commTable.size(), 14);
}

TEST(CustomGCodeProfiles, NullsInheritLoopsStopAndBrokenTextGivesEmptyProfiles)
{
    CustomGCodeProfiles profiles;
    ASSERT_TRUE(profiles.loadProfiles(R"({"base": {"config": {"BaudRate": 115200, "Unknown": 5}},
        "grbl": {"inherits": "marlin", "config": {"BaudRate": null}},
        "marlin": {"inherits": "grbl", "config": {"S_Scale": 255}},
        "smoothie": {"inherits": "nonsense", "config": {"EnableDTR": true}}})"));
    EXPECT_EQ(profiles.profileFor(dialectNumbered(1)).BaudRate, 115200) << "a null takes the inherited value";
    EXPECT_EQ(profiles.profileFor(dialectNumbered(1)).S_Scale, 255);
    EXPECT_EQ(profiles.profileFor(dialectNumbered(8)).S_Scale, 255);
    EXPECT_EQ(profiles.profileFor(dialectNumbered(7)).BaudRate, 115200) << "an unknown parent is base";
    EXPECT_TRUE(profiles.profileFor(dialectNumbered(7)).EnableDTR);

    EXPECT_FALSE(profiles.loadProfiles("{ not json"));
    EXPECT_EQ(profiles.commTable.size(), 14);
    EXPECT_EQ(profiles.profileFor(dialectNumbered(1)), CustomGCodeCommProfile{});
}

namespace {
QMap<QString, QString> blockSources(const CustomGCodeScript& script)
{
    QMap<QString, QString> sources;
    for (auto it = script.blocks().constBegin(); it != script.blocks().constEnd(); ++it)
        sources.insert(it.key(), QString::fromLatin1(it->source));
    return sources;
}

QMap<QString, QString> resolvedBlocks(GCodeDialect dialect)
{
    CustomGCodeScript script;
    CustomGCodeProfiles profiles(&script);
    loadCustomGCodeDefaults(profiles);
    setGCodeFlavor(profiles, dialect);
    profiles.blocksFor(true);
    EXPECT_TRUE(script.blocksValid()) << gcodeDialectNumber(dialect) << script.errors().keys().join(u',').toStdString();
    return blockSources(script);
}
} // namespace

TEST(CustomGCodeDefaults, BuiltInBlocksFollowTheDialectChain)
{
    const QMap<QString, QString> base = resolvedBlocks(GCodeDialect::Base);
    EXPECT_EQ(base.size(), 30);
    EXPECT_EQ(base.value(QStringLiteral("move_cut")), QStringLiteral("G1 [X]{x}[Y]{y}[Z]{z}[A]{rot}[S]{power}[F]{speed}"));

    QMap<QString, QString> grblM3 = resolvedBlocks(GCodeDialect::GrblM3);
    EXPECT_EQ(grblM3.take(QStringLiteral("tool_on")), QStringLiteral("M3"));
    QMap<QString, QString> grbl = resolvedBlocks(GCodeDialect::Grbl);
    EXPECT_EQ(grbl.take(QStringLiteral("tool_on")), QStringLiteral("M4"));
    EXPECT_EQ(grblM3, grbl) << "otherwise the grbl texts";
    EXPECT_EQ(grbl.value(QStringLiteral("abort")), QStringLiteral("\\x18"));

    EXPECT_EQ(resolvedBlocks(dialectNumbered(10)).value(QStringLiteral("tool_on")), QStringLiteral("M4")) << "an empty text inherits";
    EXPECT_EQ(resolvedBlocks(GCodeDialect::Generic), base) << "generic writes the base blocks";
    EXPECT_EQ(resolvedBlocks(dialectNumbered(19)).value(QStringLiteral("raster")), QStringLiteral("G1 [X]{x}[Y]{y}[Z]{z}S{power}[F]{speed}"));
    EXPECT_EQ(resolvedBlocks(dialectNumbered(19)).value(QStringLiteral("pierce")), base.value(QStringLiteral("pierce")))
        << "through linuxcnc to base";
    EXPECT_EQ(resolvedBlocks(dialectNumbered(14)).value(QStringLiteral("end_cmd")), QStringLiteral("M02"));
    for (const GCodeDialect dialect : allGCodeDialects())
        resolvedBlocks(dialect); // every built-in block parses

    CustomGCodeScript script;
    CustomGCodeProfiles profiles(&script);
    loadCustomGCodeDefaults(profiles);
    setGCodeFlavor(profiles, GCodeDialect::Grbl);
    EXPECT_EQ(script.dialect(), GCodeDialect::Grbl);
    profiles.blocksFor(false);
    QByteArray out;
    CustomGCodeVariables vars;
    ASSERT_TRUE(script.expandBlock(QStringLiteral("abort"), out, vars, false));
    EXPECT_EQ(out, "\x18") << "a realtime byte of GRBL goes alone";
}

TEST(CustomGCodeDefaults, UserTextsOverrideAndDefaultsAreNotStored)
{
    CustomGCodeScript script;
    CustomGCodeProfiles profiles(&script);
    loadCustomGCodeDefaults(profiles);
    setGCodeFlavor(profiles, GCodeDialect::Grbl);
    profiles.blocksFor(false);

    const QMap<QString, QString> stored = profiles.setUserBlocks({{QStringLiteral("home"), QStringLiteral("$H")},
                                                                  {QStringLiteral("tool_on"), QString()},
                                                                  {QStringLiteral("tool_off"), QStringLiteral("M5 S0")},
                                                                  {QStringLiteral("on_connect"), QStringLiteral("$I")}});
    EXPECT_EQ(stored.keys(), (QStringList{QStringLiteral("on_connect"), QStringLiteral("tool_off")}));
    EXPECT_EQ(profiles.userBlocks, stored);
    EXPECT_EQ(blockSources(script).value(QStringLiteral("tool_off")), QStringLiteral("M5 S0"));
    EXPECT_FALSE(script.blocks().contains(QStringLiteral("on_connect"))) << "no default set names it";

    profiles.blocksFor(true);
    EXPECT_EQ(blockSources(script).value(QStringLiteral("tool_off")), QStringLiteral("M5"));

    // Outside a comment only printable ASCII passes the Grbl rule (0xB0 is
    // a grblHAL realtime command); in a comment it is replaced.
    profiles.setUserBlocks({{QStringLiteral("tool_off"), QStringLiteral("M5 \u00b0")},
                            {QStringLiteral("tool_on"), QStringLiteral("M3 \u2603")},
                            {QStringLiteral("air_on"), QStringLiteral("M8 ; 20 \u00b0C")}});
    EXPECT_FALSE(script.blocksValid());
    EXPECT_EQ(script.errors().keys(), (QStringList{QStringLiteral("tool_off"), QStringLiteral("tool_on")}));
    EXPECT_EQ(blockSources(script).value(QStringLiteral("air_on")), QStringLiteral("M8 ; 20 _C"));
}

TEST(CustomGCodeDefaults, MissingBaseKeepsBlocksAndLoopsEndAtBase)
{
    CustomGCodeScript script;
    CustomGCodeProfiles profiles(&script);
    ASSERT_TRUE(profiles.loadDefaults(R"({"base": {"blocks": {"home": "G28", "tool_on": ["M", "4"], "air_on": 5}},
        "grbl": {"inherits": "marlin", "blocks": {"home": "$H"}},
        "marlin": {"inherits": "grbl", "blocks": {"tool_on": "M106"}}})"));
    EXPECT_EQ(profiles.defaultBlocks(GCodeDialect::Base).value(QStringLiteral("tool_on")), QStringLiteral("M4"));
    EXPECT_EQ(profiles.defaultBlocks(GCodeDialect::Base).value(QStringLiteral("air_on")), QString());
    const QMap<QString, QString> grbl = profiles.defaultBlocks(GCodeDialect::Grbl);
    EXPECT_EQ(grbl.value(QStringLiteral("home")), QStringLiteral("$H"));
    EXPECT_EQ(grbl.value(QStringLiteral("tool_on")), QStringLiteral("M106"));

    setGCodeFlavor(profiles, GCodeDialect::Grbl);
    profiles.blocksFor(false);
    EXPECT_EQ(script.blocks().size(), 3);
    ASSERT_TRUE(profiles.loadDefaults(R"({"grbl": {"blocks": {"home": "$H"}}})"));
    MessageCapture log;
    profiles.blocksFor(false);
    EXPECT_EQ(script.blocks().size(), 3) << "the script keeps its blocks";
    EXPECT_TRUE(log.messages().join(u'\n').contains(QStringLiteral("No base default gcode blocks found!")));
    EXPECT_FALSE(profiles.loadDefaults("{ broken"));
}
