#include "GlobalStateFixture.h"
#include "laser/gcode/Protocol_GRBL.h"
#include "laser/gcode/Protocol_Marlin.h"

#include <gtest/gtest.h>

namespace {

// A flavour with its writer settings open to the tests.
template <class Base>
struct Open : Base {
    using Base::compactMotionWords;
    using Base::coordinateDecimals;
    using Base::forceSValue;
    using Base::maxClusterSize;
    using Base::omitLeadingZero;
    using Base::rotaryLetter;
    using Base::sScale;
    using Base::skipWhite;
    using Base::skipWhiteSpeed;
    using Base::variablePower;
    // A fresh absolute job at the origin, as the writer's body starts it.
    GCodeWriterState& fresh()
    {
        GCodeWriterState& s = this->writerState();
        s = GCodeWriterState();
        s.lastZ = 0.0;
        s.lastF = s.lastS = -1.0f;
        s.motionMode = -1;
        return s;
    }
};

struct Marlin : Open<Protocol_Marlin> {
    using Protocol_Marlin::toolIndex;
};

using Cluster = GCodeCluster;

} // namespace

class GCodeClusterTest : public GlobalStateFixture
{
protected:
    Open<Protocol_GRBL> grbl;
    Cluster c;

    bool add(float x0, float x1, float power) { return grbl.TryAddToCluster(c, {x1, 0.0f}, {x0, 0.0f}, power); }
    QList<float> cells() const { return c.cells.mid(0, c.count); }
};

TEST_F(GCodeClusterTest, GathersEqualStepsAndSplitsForShorterOnes)
{
    ASSERT_TRUE(add(0.0f, 0.1f, 10) && add(0.1f, 0.2f, 20) && add(0.2f, 0.3f, 30));
    EXPECT_EQ(cells(), (QList<float>{10, 20, 30}));
    ASSERT_TRUE(add(0.3f, 0.5f, 40)); // twice the base step: two cells
    EXPECT_EQ(cells(), (QList<float>{10, 20, 30, 40, 40}));
    EXPECT_FALSE(add(0.5f, 0.55f, 50)); // would need ten cells
    EXPECT_TRUE(add(0.5f, 0.5f, 99)); // an empty step is ignored
    EXPECT_EQ(c.count, 5);

    c = Cluster();
    ASSERT_TRUE(add(0.0f, 0.1f, 10) && add(0.1f, 0.2f, 20));
    ASSERT_TRUE(add(0.2f, 0.25f, 30)); // half the base: the cells split in two
    EXPECT_EQ(cells(), (QList<float>{10, 10, 20, 20, 30}));
    EXPECT_NEAR(c.baseX, 0.05, 1e-6);
}

TEST_F(GCodeClusterTest, RefusesOtherDirectionsRatiosAndOverflow)
{
    ASSERT_TRUE(add(0.0f, 0.1f, 10));
    EXPECT_FALSE(grbl.TryAddToCluster(c, {0.1f, 0.1f}, {0.1f, 0.0f}, 10)); // across
    EXPECT_FALSE(add(0.1f, 0.25f, 10));                                     // 1.5 times
    for (int i = 0; i < 6; ++i)
        ASSERT_TRUE(add(0.1f * (i + 1), 0.1f * (i + 2), 10));
    ASSERT_EQ(c.count, 7);
    EXPECT_FALSE(add(0.7f, 0.9f, 10)); // two cells do not fit in eight
    EXPECT_TRUE(add(0.7f, 0.8f, 10));
    EXPECT_FALSE(add(0.8f, 0.9f, 10)); // full
}

TEST_F(GCodeClusterTest, WritesOneMoveWithEveryPower)
{
    GCodeWriterState& s = grbl.fresh();
    s.currentSpeed = 100.0f;
    s.lastF = 100.0f;
    c.count = 2;
    c.cells = {50.0f, 100.0f};
    QByteArray out;
    grbl.WriteClusteredMove(true, {0.2f, 0.0f}, c, out, false);
    EXPECT_EQ(out, "G1 X0.2S500:1000\n");
    EXPECT_NEAR(s.lastX, 0.2, 1e-6);
    out.clear();
    grbl.WriteClusteredMove(true, {0.2f + 0.002f, 0.001f}, c, out, false);
    EXPECT_EQ(out, ""); // too short: not even a line feed
    grbl.variablePower.store(0);
    grbl.WriteClusteredMove(true, {0.3f, 0.0f}, c, out, false);
    EXPECT_EQ(out, "X0.1S500:1000\n");
}

class GCodeEmittersTest : public GlobalStateFixture
{
};

TEST_F(GCodeEmittersTest, CutOnTheSpotWithNewPower)
{
    Open<Protocol_GRBL> grbl;
    GCodeWriterState& s = grbl.fresh();
    s.currentPower = 20.0f;
    s.currentSpeed = 10.0f;
    QByteArray out;
    grbl.OutputMove(Protocol_GCode::Cut, {1, 0}, out, false, 0, false);
    s.currentPower = 30.0f;
    grbl.OutputMove(Protocol_GCode::Cut, {1, 0}, out, false, 0, false);
    grbl.OutputMove(Protocol_GCode::Cut, {1, 0}, out, false, 0, false); // unchanged: nothing
    EXPECT_EQ(out, "G1 X1S200F600\nG1 S300\n");

    Marlin marlin;
    GCodeWriterState& m = marlin.fresh();
    m.currentPower = 20.0f;
    out.clear();
    marlin.OutputMove(Protocol_GCode::Cut, {0, 0}, out, false, 0, false);
    EXPECT_EQ(out, "");
}

TEST_F(GCodeEmittersTest, CompactWordsAndNoLeadingZero)
{
    Open<Protocol_GRBL_LPC> lpc;
    GCodeWriterState& s = lpc.fresh();
    s.relative = true;
    s.currentPower = 20.0f;
    s.currentSpeed = 10.0f;
    QByteArray out;
    lpc.OutputMove(Protocol_GCode::Cut, {1, 0}, out, false, 0, false);
    out.clear();
    lpc.OutputMove(Protocol_GCode::Cut, {1.4f, 0}, out, false, 0, false);
    EXPECT_EQ(out, "X.4\n");
    lpc.forceSValue = true;
    out.clear();
    lpc.OutputMove(Protocol_GCode::Cut, {1.8f, 0}, out, false, 0, false);
    EXPECT_EQ(out, "X.4S200\n");
}

TEST_F(GCodeEmittersTest, RasterTravelsAndFastWhite)
{
    Open<Protocol_GRBL> grbl;
    GCodeWriterState& s = grbl.fresh();
    s.relative = true;
    s.currentSpeed = 10.0f;
    s.currentPower = 50.0f;
    QByteArray out;
    grbl.OutputRasterMove(Protocol_GCode::Cut, {1, 0}, out, false);
    s.currentPower = 0.0f;
    grbl.OutputRasterMove(Protocol_GCode::Travel, {1, 0.1f}, out, false);
    grbl.OutputRasterMove(Protocol_GCode::Travel, {2, 0.1f}, out, true);
    EXPECT_EQ(out, "G1 X1F600S500\nG1 Y0.1S0\nG0 X1\n");

    grbl.skipWhite = true;
    grbl.skipWhiteSpeed = 100.0f;
    out.clear();
    grbl.OutputRasterMove(Protocol_GCode::Travel, {4, 0.1f}, out, false);
    s.currentPower = 50.0f;
    grbl.OutputRasterMove(Protocol_GCode::Cut, {5, 0.1f}, out, false);
    EXPECT_EQ(out, "G1 X2F6000\nG1 X1F600S500\n");
}

TEST_F(GCodeEmittersTest, ZMovesPulsesAndBeamSwitches)
{
    Open<Protocol_GRBL> grbl;
    GCodeWriterState& s = grbl.fresh();
    s.relativeZOnly = true;
    QByteArray out;
    grbl.OutputZMove(1.5f, out);
    grbl.OutputZMove(1.504f, out); // rounds to no step
    EXPECT_EQ(out, "G91\nG0 Z1.5\nG90\n");
    grbl.rotaryLetter = 'Z';
    out.clear();
    grbl.OutputZMove(5.0f, out);
    EXPECT_EQ(out, "");

    out.clear();
    grbl.OutputDwellPulse(50.0f, 200.0f, out);
    EXPECT_EQ(out, "M3\nG1 F100 S500\nG4 P0.2\nG1 S0\nG0\nM4\n");
    Open<Protocol_Gerbil_STM> gerbil;
    gerbil.fresh();
    out.clear();
    gerbil.OutputDwellPulse(50.0f, 200.0f, out);
    EXPECT_TRUE(out.contains("G4 P200\n"));

    Marlin marlin;
    GCodeWriterState& m = marlin.fresh();
    marlin.toolIndex = 1;
    m.currentPower = 20.0f;
    out.clear();
    marlin.PowerCommand(Protocol_GCode::Cut, out, false);
    marlin.PowerCommand(Protocol_GCode::Travel, out, false);
    marlin.toolIndex = 0;
    marlin.PowerCommand(Protocol_GCode::Travel, out, true);
    EXPECT_EQ(out, "M106 P1 S51\nM106 S0 P1\nM106 S0 \n");

    Open<Protocol_LinuxCNC> cnc;
    GCodeWriterState& l = cnc.fresh();
    l.currentPower = 20.0f;
    out.clear();
    cnc.PowerCommand(Protocol_GCode::Cut, out, false);
    EXPECT_EQ(out, "M67 E0 Q0.2\n");
}
