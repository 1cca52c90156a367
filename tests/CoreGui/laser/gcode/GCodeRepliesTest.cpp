#include "laser/gcode/GCodeReplies.h"
#include "laser/gcode/Protocol_GRBL.h"

#include <gtest/gtest.h>

TEST(GCodeNumbers, AppendNumberWritesTheShortestFormAndReturnsTheWrittenValue)
{
    struct Case {
        float value;
        int decimals;
        const char* plain;
        const char* noLeadingZero;
    };
    const Case cases[] = {
        {0.9996f, 3, "1", "1"},      {-0.25f, 2, "-0.25", "-.25"}, {0.5f, 1, "0.5", ".5"},
        {12.0f, 3, "12", "12"},      {-0.0001f, 3, "-0", "-0"},    {2.5f, 0, "3", "3"},
        {-2.5f, 0, "-3", "-3"},      {1.5f, 3, "1.5", "1.5"},      {2.0f, 3, "2", "2"},
        {123.456f, 2, "123.46", "123.46"}, {0.05f, 1, "0.1", ".1"}, {7.25f, -2, "7.25", "7.25"},
    };
    Protocol_GRBL plain;
    Protocol_GRBL_LPC shortest; // omits the leading zero
    for (const Case& c : cases) {
        QByteArray out("X");
        plain.AppendNumber(c.value, c.decimals, out);
        EXPECT_EQ(out, QByteArray("X") + c.plain) << c.value << " at " << c.decimals;
        QByteArray compact;
        shortest.AppendNumber(c.value, c.decimals, compact);
        EXPECT_EQ(compact, QByteArray(c.noLeadingZero)) << c.value << " at " << c.decimals;
    }
    QByteArray out;
    EXPECT_FLOAT_EQ(plain.AppendNumber(0.9996f, 3, out), 1.0f);
    EXPECT_FLOAT_EQ(plain.AppendNumber(1.23449f, 2, out), 1.23f);
    EXPECT_FLOAT_EQ(plain.AppendNumber(-2.5f, 0, out), -3.0f);
}

TEST(GCodeReplies, ClassifiesReplyLines)
{
    struct Case {
        const char* line;
        bool acknowledgement;
        bool response;        // for a GRBL-type controller
        bool m100Response;    // for an M100-dialect controller
    };
    const Case cases[] = {
        {"ok", true, true, true},
        {"ok:IDLE", true, true, true},
        {"error:20", true, true, true},
        {"ALARM:1", true, true, true},
        {"Grbl 1.1h ['$' for help]", false, true, true},
        // The greetings of grblHAL and FluidNC, of the Grbl family too.
        {"GrblHAL 1.1f ['$' or '$HELP' for help]", false, true, true},
        {"Grbl 3.7 [FluidNC v3.7.8 (wifi) '$' for help]", false, true, true},
        {"Grbl 1.1h", false, false, false},
        {"GrblHAL 1.1f", false, false, false},
        {"[MSG:Grbl 1.1h ['$' for help]]", false, false, false},
        {"M100 \"xTool S1\"", false, false, true},
        {"M1", false, false, true},
        {"<Idle|MPos:0.000,0.000,0.000>", false, false, false},
        {"[MSG:Caution: Unlocked]", false, false, false},
        {"o", false, false, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(isAcknowledgement(c.line), c.acknowledgement) << c.line;
        EXPECT_EQ(isResponseLine(c.line, false), c.response) << c.line;
        EXPECT_EQ(isResponseLine(c.line, true), c.m100Response) << c.line;
    }
    QByteArray prefixed("{\"id\":7}ok");
    stripReplyPrefix(prefixed);
    EXPECT_EQ(prefixed, "ok");
    QByteArray open("{no end");
    stripReplyPrefix(open);
    EXPECT_EQ(open, "{no end");

    EXPECT_TRUE(isUnlockRequest("[MSG:'$H'|'$X' to unlock]"));
    EXPECT_TRUE(isUnlockRequest("ALARM: Abort during cycle"));
    EXPECT_FALSE(isUnlockRequest("ALARM:1"));
}

TEST(GCodeReplies, TellsTheAlarmsThatMayLoseThePosition)
{
    const struct {
        const char* line;
        bool lost;
    } cases[] = {
        {"ALARM:1", true},  // hard limit
        {"ALARM:2", true},  // soft limit
        {"ALARM:3", true},  // reset while in motion
        {"ALARM:Abort during cycle", true},
        {"ALARM: Abort during cycle", true},
        {"ALARM:4", false}, // probe fail: the position is known
        {"ALARM:9", false}, // homing fail
        {"ALARM:10", false},
        {"ALARM:30", false},
        {"error:3", false},
        {"[MSG:'$H'|'$X' to unlock]", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(isPositionLossAlarm(c.line), c.lost) << c.line;
}

TEST(GCodeReplies, ReadsSettingLines)
{
    EXPECT_EQ(parseSettingLine("$32=1"), std::make_pair(32, 1.0f));
    EXPECT_EQ(parseSettingLine("$110=5000.000 (x max rate, mm/min)"), std::make_pair(110, 5000.0f));
    EXPECT_EQ(parseSettingLine("$x=abc"), std::make_pair(0, 0.0f)); // unreadable parts store 0
    EXPECT_EQ(parseSettingLine("$131=150.001e39"), std::make_pair(131, 0.0f)); // beyond float: would be infinite
    EXPECT_FALSE(parseSettingLine("$N0=G21=G90"));
    EXPECT_FALSE(parseSettingLine("[G54:0,0,0]"));
    EXPECT_FALSE(parseSettingLine("$$"));
    // The text keeps what the number hides: a malformed value is not 0.
    EXPECT_EQ(settingLineText("$32=abc"), std::make_pair(32, QByteArray("abc")));
    EXPECT_EQ(settingLineText("$110= 5000.000 (x max rate, mm/min)"), std::make_pair(110, QByteArray("5000.000")));
    EXPECT_EQ(settingLineText("$32="), std::make_pair(32, QByteArray()));
    EXPECT_FALSE(settingLineText("$N0=G21=G90"));
}

TEST(GCodeReplies, ReadsOptionClusterAndOffsetLines)
{
    EXPECT_EQ(parseOptBufferSize("[OPT:VNM,35,255]"), 255);
    EXPECT_EQ(parseOptBufferSize("[OPT:VNM,35,1024]"), 1024);
    // No third field, or one that is not a usable size: the size stays as it was.
    for (const char* line : {"[OPT:VNM,35]", "[OPT:VNM,35,", "[OPT:VNM,35,]", "[OPT:VNM,35,x]", "[OPT:V,1,1]"})
        EXPECT_FALSE(parseOptBufferSize(line)) << line;

    EXPECT_EQ(parseClusterSize("[CLUSTER:0]"), 1);
    EXPECT_EQ(parseClusterSize("[CLUSTER:]"), 1);
    EXPECT_EQ(parseClusterSize("[CLUSTER:8]"), 8);
    EXPECT_EQ(parseClusterSize("[CLUSTER:40]"), 16);

    EXPECT_FALSE(g54OffsetNonZero("[G54:0.000,0.000,0.000]"));
    EXPECT_TRUE(g54OffsetNonZero("[G54:-12.500,0.000,0.000]"));
    EXPECT_TRUE(g54OffsetNonZero("[G54:0.000,3.000,0.000]"));
    EXPECT_FALSE(g54OffsetNonZero("[G54:0.000,0.000,9.000]")); // Z does not count
}

TEST(GCodeReplies, GrblWelcomeNamesAndVariablePowerVersions)
{
    EXPECT_EQ(grblFirmwareName("Grbl 1.1h ['$' for help]"), "Grbl 1.1h");
    EXPECT_EQ(grblFirmwareName("Grbl 1.1f"), "Grbl 1.1f");
    const std::pair<const char*, bool> versions[] = {
        {"1.1h ['$' for help]", true}, {"1.1f", true}, {"1.1.", true}, {"1.2a", true}, {"2.0", true},
        {"1.1e", false}, {"1.1", false}, {"0.9j", false}, {"1.0c", false}, {"", false},
    };
    for (const auto& [version, supported] : versions)
        EXPECT_EQ(grblSupportsVariablePower(version), supported) << version;
}

// A greeting names the firmware with its version and ends in its help hint:
// a line that only names Grbl is no restart.
TEST(GCodeReplies, AGreetingHasAVersion)
{
    const std::pair<const char*, bool> lines[] = {
        {"Grbl 1.1h ['$' for help]", true},
        {"Grbl 0.9j ['$' for help]", true},
        {"Grbl 1.3a ['$' for help]", true},
        {"GrblHAL 1.1f ['$' or '$HELP' for help]", true},
        {"Grbl 3.7 [FluidNC v3.7.8 (wifi) '$' for help]", true},
        {"Grbl is ready [type '$' for help]", false},
        {"Grbl  [ for help]", false},
        {"Grbl 1.1h", false},
        {"GrblHAL ['$' or '$HELP' for help]", false},
        {"Grbl v1.1h ['$' for help]", false},
        {"[MSG:Grbl 1.1h ['$' for help]]", false},
    };
    for (const auto& [line, greeting] : lines)
        EXPECT_EQ(isGrblWelcome(line), greeting) << line;
}

TEST(GCodeReplies, DetectsJobUnits)
{
    const QByteArray metric("G21"), imperial("G20");
    EXPECT_EQ(detectJobUnits("M3 S100\nG20\n", metric, imperial), true);
    EXPECT_EQ(detectJobUnits("G21 G0 X10\n", metric, imperial), false);
    EXPECT_EQ(detectJobUnits("G210 X1\n", metric, imperial), std::nullopt);
    EXPECT_EQ(detectJobUnits("G210\nG20", metric, imperial), true); // the scan goes on past G210
    EXPECT_EQ(detectJobUnits("G21", metric, imperial), false);       // the end of the text is no digit
    EXPECT_EQ(detectJobUnits("G20", QByteArray(), imperial), std::nullopt);
}
