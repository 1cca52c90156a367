#include "camera/alignment/AlignmentPatternRules.h"

#include <gtest/gtest.h>

namespace {

using Kind = AlignProcedureKind;

} // namespace

TEST(AlignmentPatternRules, GeometryIsClampedToTheBedAsEachKindRequires)
{
    struct Case {
        const char* what;
        Kind kind;
        PatternGeometry asked;
        float bedW, bedH;
        PatternGeometry expected;
    };
    const Case cases[] = {
        {"overhead: pattern to its minimum and the bed, tag to the pattern", Kind::AutoOverhead, {50, 300, 5}, 400, 200,
         {200.0 / 3.0, 200, 10}},
        {"manual overhead follows the same rule", Kind::ManualOverhead, {50, 300, 5}, 400, 200, {200.0 / 3.0, 200, 10}},
        {"automatic head: the square follows the clamped tag", Kind::AutoHead, {60, 60, 20}, 300, 200,
         {200, 200, 200.0 * 4.0 / 60.0}},
        {"manual head: each side and the tag on their own", Kind::ManualHead, {10, 500, 1}, 400, 300, {20, 400, 2}},
        {"automatic head on no bed: the upper bound wins", Kind::AutoHead, {60, 60, 4}, 0, 0, {0, 0, 0}},
        {"overhead tag within 15 % of the smaller side", Kind::AutoOverhead, {300, 100, 40}, 600, 400, {300, 100, 15}},
        {"overhead on a bed under 74 mm: 90 % of it at least, never beyond it", Kind::AutoOverhead, {50, 50, 5}, 60, 40,
         {54, 40, 10}},
    };
    for (const Case& c : cases) {
        const PatternGeometry got = AlignmentPatternRules(c.kind).clampPatternGeometry(c.asked, c.bedW, c.bedH);
        EXPECT_NEAR(got.width, c.expected.width, 1e-9) << c.what;
        EXPECT_NEAR(got.height, c.expected.height, 1e-9) << c.what;
        EXPECT_NEAR(got.tag, c.expected.tag, 1e-9) << c.what;
    }
}

TEST(AlignmentPatternRules, TheLimitsOnABedAndTheKindsOwnValues)
{
    struct Case {
        Kind kind;
        double maxTag600x400, maxPattern600x400, maxPattern50x40, maxTag50x40;
        int modeCode;
        const char* image;
        double defaultTag;
    };
    const Case cases[] = {
        {Kind::AutoHead, 400.0 * 4 / 60, 600, 50, 40.0 * 4 / 60, 2, ":/res/graphics/alignment-headtags.png", 4},
        {Kind::ManualHead, 50, 600, 50, 5, 0, ":/res/graphics/alignment-targets.png", 5},
        // A bed under 74 mm takes no pattern larger than itself.
        {Kind::AutoOverhead, 60, 600, 50, 6, 1, ":/res/graphics/alignment-tagtargets.png", 20},
        {Kind::ManualOverhead, 60, 600, 50, 6, 0, ":/res/graphics/alignment-targets.png", 20},
    };
    for (const Case& c : cases) {
        const AlignmentPatternRules rules(c.kind);
        const int k = int(c.kind);
        EXPECT_NEAR(rules.maxTagSize(600, 400), c.maxTag600x400, 1e-9) << k;
        EXPECT_NEAR(rules.maxPatternSize(600, 400), c.maxPattern600x400, 1e-9) << k;
        EXPECT_NEAR(rules.maxPatternSize(50, 40), c.maxPattern50x40, 1e-9) << k;
        EXPECT_NEAR(rules.maxTagSize(50, 40), c.maxTag50x40, 1e-9) << k;
        EXPECT_EQ(rules.modeCode(), c.modeCode) << k;
        EXPECT_EQ(rules.targetImagePath(), QString::fromLatin1(c.image)) << k;
        EXPECT_DOUBLE_EQ(rules.defaultTagSize(), c.defaultTag) << k;
        // The default geometry is the kind's own pair of pattern and tag.
        const PatternGeometry home = rules.defaultPatternGeometry();
        EXPECT_NEAR(rules.tagSizeForPattern(std::min(home.width, home.height)), home.tag, 1e-9) << k;
    }
    EXPECT_NEAR(AlignmentPatternRules(Kind::AutoOverhead).maxTagSize(50, 40), 6.0, 1e-9)
        << "below the minimum of 10: the maximum stands as computed";
    EXPECT_DOUBLE_EQ(AlignmentPatternRules(Kind::ManualHead).defaultPatternGeometry().width, 30.0);
    EXPECT_DOUBLE_EQ(AlignmentPatternRules(Kind::AutoOverhead).defaultPatternGeometry().tag, 20.0);
    // The wizard's boxes start at the least pattern the bed takes.
    EXPECT_NEAR(AlignmentPatternRules(Kind::AutoOverhead).minPatternSize(600, 400), 200.0 / 3.0, 1e-9);
    EXPECT_NEAR(AlignmentPatternRules(Kind::AutoOverhead).minPatternSize(60, 40), 36.0, 1e-9);
    EXPECT_DOUBLE_EQ(AlignmentPatternRules(Kind::AutoHead).minPatternSize(60, 40), 1.0);
}

TEST(AlignmentPatternRules, TheDefaultPatternFitsTheBed)
{
    const struct {
        Kind kind;
        float bedW, bedH;
        PatternGeometry expected;
    } cases[] = {
        {Kind::AutoOverhead, 300, 200, {220, 180, 180.0 * 20 / 220}},
        {Kind::ManualOverhead, 300, 200, {220, 180, 180.0 * 20 / 220}},
        // A larger bed: the target grows to 70 % of each side, its tag with it.
        {Kind::AutoOverhead, 600, 400, {420, 280, 280.0 * 20 / 220}},
        {Kind::ManualOverhead, 900, 600, {630, 420, 420.0 * 20 / 220}},
        {Kind::AutoOverhead, 150, 100, {135, 90, 10}}, // the smallest tag
        {Kind::AutoOverhead, 60, 60, {54, 54, 10}},    // under the least pattern of 66.7 mm
        {Kind::ManualOverhead, 70, 50, {63, 45, 10}},
        {Kind::AutoHead, 300, 200, {60, 60, 4}},
        {Kind::AutoHead, 50, 40, {36, 36, 36.0 * 4 / 60}},
        {Kind::ManualHead, 30, 30, {27, 27, 30.0 * 5 / 40}}, // the bed's largest tag
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << int(c.kind) << " on " << c.bedW << " x " << c.bedH);
        const PatternGeometry got = AlignmentPatternRules(c.kind).defaultPatternGeometry(c.bedW, c.bedH);
        EXPECT_NEAR(got.width, c.expected.width, 1e-6);
        EXPECT_NEAR(got.height, c.expected.height, 1e-6);
        EXPECT_NEAR(got.tag, c.expected.tag, 1e-6);
        EXPECT_LE(got.width, c.bedW);
        EXPECT_LE(got.height, c.bedH);
    }
}
