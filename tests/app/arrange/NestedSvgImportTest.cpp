#include "arrange/NestedSvgImport.h"

#include <QDomDocument>

#include <gtest/gtest.h>

#include <cmath>

namespace {

NestConfig readFile(const QByteArray& svg)
{
    QDomDocument document;
    EXPECT_TRUE(document.setContent(svg));
    NestConfig config;
    readNestedTransforms(config, document.documentElement(), XForm());
    return config;
}

void expectMaps(const XForm& t, Point2 from, Point2 to, const char* what)
{
    const Point2 got = t.map(from);
    EXPECT_NEAR(got.x, to.x, 1e-4f) << what;
    EXPECT_NEAR(got.y, to.y, 1e-4f) << what;
}

} // namespace

TEST(NestedSvgImport, TransformsComposeFromThePathOutwardWhateverThePrefix)
{
    const NestConfig config = readFile(R"svg(<?xml version="1.0"?>
<svg:svg xmlns:svg="http://www.w3.org/2000/svg" xmlns:x="http://www.w3.org/2000/svg" transform="scale(3)">
  <svg:g transform="translate(100 0)">
    <x:g transform="rotate(90)">
      <svg:path id="1" transform="translate(5 0)" d="M0 0"/>
      <svg:rect id="4" transform="translate(1 1)"/>
    </x:g>
  </svg:g>
  <path id="2" d="M0 0"/>
  <path id="2" transform="translate(0 7)" d="M0 0"/>
  <path id="seven" transform="translate(9 9)" d="M0 0"/>
  <path d="M0 0" transform="translate(8 8)"/>
</svg:svg>)svg");
    ASSERT_EQ(config.importedTransforms.size(), 3u);
    // (1, 0) + (5, 0) = (6, 0), turned a quarter to (0, 6), moved to (100, 6),
    // and scaled by the root's own transform, applied last, to (300, 18).
    expectMaps(config.importedTransforms.at(1), {1, 0}, {300, 18}, "nested groups");
    expectMaps(config.importedTransforms.at(2), {0, 0}, {0, 21}, "a later id replaces an earlier one");
    expectMaps(config.importedTransforms.at(0), {0, 0}, {27, 27}, "a non-numeric id counts as 0");
}

TEST(NestedSvgImport, OnlyTurnsMirrorsAndMovesAreRigid)
{
    const float c = std::cos(0.3f);
    const float s = std::sin(0.3f);
    struct Case {
        const char* name;
        XForm transform;
        bool rigid;
    } cases[] = {
        {"identity", XForm(), true},
        {"move", XForm(Point2(40, -3)), true},
        {"turn", XForm(c, s, -s, c, 5, 6), true},
        {"view mirror", XForm(1, 0, 0, -1, 0, 0), true},
        {"mirror and turn", XForm(c, s, s, -c, 0, 0), true},
        {"scale 2", XForm(2.0f), false},
        {"scale by 1.001", XForm(1.001f), false},
        {"within 1e-4", XForm(1.00004f), true},
        {"shear", XForm(1, 0, 0.1f, 1, 0, 0), false},
        {"flattened", XForm(1, 0, 0, 0, 0, 0), false},
        {"moved past the float range", XForm(Point2(INFINITY, 0)), false},
        {"moved by no number", XForm(Point2(0, NAN)), false},
    };
    for (const Case& t : cases)
        EXPECT_EQ(isRigidNestMove(t.transform), t.rigid) << t.name;
}

// Moves of a file's nested groups, each within the float range, can add up
// past it: such a move is refused, never applied to the user's parts.
TEST(NestedSvgImport, NestedMovesPastTheFloatRangeAreNotRigid)
{
    const NestConfig config = readFile(R"svg(<svg xmlns="http://www.w3.org/2000/svg">
  <g transform="translate(3e38 0)"><g transform="translate(3e38 0)"><path id="1" d="M0 0"/></g></g>
  <g transform="translate(1e38 0)"><path id="2" transform="rotate(90)" d="M0 0"/></g>
</svg>)svg");
    ASSERT_EQ(config.importedTransforms.size(), 2u);
    EXPECT_FALSE(isRigidNestMove(config.importedTransforms.at(1)));
    EXPECT_TRUE(isRigidNestMove(config.importedTransforms.at(2)));
}
