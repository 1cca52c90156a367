#include "laser/galvo/GalvoCorrectionSolver.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

// The nine marks as the correction wizard enters its twelve measurements
// (mm from the centre lines, y up, so row 0 is the top row).
void enterAsTheWizardDoes(GalvoCorrectionSolver& solver, const float (&h)[6], const float (&v)[6])
{
    solver.setMeasured(0, 0, {-h[0], v[0]});
    solver.setMeasured(1, 0, {0, v[1]});
    solver.setMeasured(2, 0, {h[1], v[2]});
    solver.setMeasured(0, 1, {-h[2], 0});
    solver.setMeasured(1, 1, {0, 0});
    solver.setMeasured(2, 1, {h[3], 0});
    solver.setMeasured(0, 2, {-h[4], -v[3]});
    solver.setMeasured(1, 2, {0, -v[4]});
    solver.setMeasured(2, 2, {h[5], -v[5]});
}

std::array<float, 6> resultsOf(const GalvoCorrectionSolver& s)
{
    return {s.bulgeX, s.bulgeY, s.trapezoidX, s.trapezoidY, s.scaleX, s.scaleY};
}

// The lens-correction test's built-in example.
GalvoCorrectionSolver builtInExample()
{
    GalvoCorrectionSolver solver;
    solver.setup(175.0f, 160.0f / 175.0f);
    const QPointF points[9] = {{-87.5, 96}, {-91.7, 0}, {-87.8, -96}, {0, 93.5}, {0, 0},
                               {0, -93.5},  {88, 95},   {91.9, 0},     {88, -95}};
    for (int i = 0; i < 9; ++i)
        solver.setMeasured(i / 3, i % 3, points[i]);
    return solver;
}

TEST(GalvoCorrectionSolver, NominalMarksGiveNoCorrection)
{
    struct Case {
        float field, pattern;
    };
    for (const Case c : {Case{100.0f, 50.0f}, Case{175.0f, 160.0f}, Case{300.0f, 212.5f}}) {
        GalvoCorrectionSolver solver;
        solver.setup(c.field, c.pattern / c.field);
        const float half = solver.fieldSize * solver.patternFraction / 2.0f;
        const float h[6] = {half, half, half, half, half, half};
        enterAsTheWizardDoes(solver, h, h);
        solver.bulgeX = 7.0f;
        ASSERT_TRUE(solver.solve()) << c.field;
        EXPECT_EQ(resultsOf(solver), (std::array<float, 6>{1, 1, 1, 1, 1, 1})) << c.field;
    }
}

TEST(GalvoCorrectionSolver, TheBuiltInExample)
{
    GalvoCorrectionSolver solver = builtInExample();
    EXPECT_FLOAT_EQ(solver.patternFraction, 0.9142857f);
    EXPECT_FLOAT_EQ(solver.measuredWidth(), 175.65f);
    EXPECT_FLOAT_EQ(solver.measuredHeight(), 191.0f);
    ASSERT_TRUE(solver.solve());
    const std::array<float, 6> expected{1.04950f, 0.97710f, 0.99928f, 0.99479f, 0.91018f, 0.83825f};
    const std::array<float, 6> results = resultsOf(solver);
    for (size_t i = 0; i < results.size(); ++i)
        EXPECT_NEAR(results[i], expected[i], 0.5e-5) << "result " << i;

    // "Maximize working area": 175 / 0.91018 = 192.27, so a 192 mm field.
    EXPECT_EQ(solver.maximizedFieldSize(), 192.0f);
    EXPECT_NEAR(solver.scaleX, 0.99859f, 0.5e-5);
    EXPECT_NEAR(solver.scaleY, 0.91968f, 0.5e-5);
    GalvoCorrectionSolver unscaled;
    unscaled.fieldSize = 110.0f;
    unscaled.scaleX = 1.02f;
    unscaled.scaleY = 0.9f;
    EXPECT_EQ(unscaled.maximizedFieldSize(), 110.0f) << "a scale above 1 keeps the field";
    EXPECT_EQ(unscaled.scaleY, 0.9f);
}

TEST(GalvoCorrectionSolver, BowsAndUnevenRowsGiveTheirFactors)
{
    GalvoCorrectionSolver solver;
    solver.setup(100.0f, 0.5f);
    const float h[6] = {25, 25, 26, 26, 25, 25}; // middle marks further out on both sides
    const float v[6] = {25, 25, 25, 25, 25, 25};
    enterAsTheWizardDoes(solver, h, v);
    ASSERT_TRUE(solver.solve());
    EXPECT_GT(solver.bulgeX, 1.0f);
    EXPECT_EQ(solver.bulgeY, 1.0f);

    const float wideTop[6] = {26, 26, 25, 25, 25, 25}; // row 0 wider than row 2
    enterAsTheWizardDoes(solver, wideTop, v);
    ASSERT_TRUE(solver.solve());
    EXPECT_GT(solver.trapezoidX, 1.0f);
}

TEST(GalvoCorrectionSolver, InputWithoutAnAnswerKeepsTheResults)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        const char* what;
        float field, fraction;
        float h[6], v[6];
    };
    const Case cases[] = {
        {"a zero width", 100.0f, 0.5f, {0, 0, 0, 0, 0, 0}, {25, 25, 25, 25, 25, 25}},
        {"a zero height", 100.0f, 0.5f, {25, 25, 25, 25, 25, 25}, {0, 0, 0, 0, 0, 0}},
        {"a zero pattern fraction", 100.0f, 0.0f, {25, 25, 25, 25, 25, 25}, {25, 25, 25, 25, 25, 25}},
        {"a measurement that is not a number", 100.0f, 0.5f, {nan, 25, 25, 25, 25, 25}, {25, 25, 25, 25, 25, 25}},
    };
    for (const Case& c : cases) {
        GalvoCorrectionSolver solver = builtInExample();
        ASSERT_TRUE(solver.solve());
        const std::array<float, 6> before = resultsOf(solver);
        solver.setup(c.field, c.fraction);
        enterAsTheWizardDoes(solver, c.h, c.v);
        EXPECT_FALSE(solver.solve()) << c.what;
        EXPECT_EQ(resultsOf(solver), before) << c.what;
    }
}

} // namespace
