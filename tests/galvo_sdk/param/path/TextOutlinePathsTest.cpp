#include "param/path/ContentBasePaths.h"

#include <gtest/gtest.h>

#include <stdexcept>

using param::CharBasePath;
using param::ContentBasePaths;
using param::LineBasePaths;
using param::Matrix2d;
using param::PathF2d;
using param::PathsF2d;
using param::PointF2d;
using param::RectF2d;

namespace {

const RectF2d kEmpty{0, 0, -1, -1};

// A character whose one contour runs through the points (kind 1 unless given).
CharBasePath glyph(wchar_t c, std::vector<PointF2d> points, uint8_t kind = param::kNewPathKind)
{
    CharBasePath character(c);
    character.paths.paths.push_back(PathF2d{std::move(points), kind});
    return character;
}

CharBasePath withRange(RectF2d range)
{
    CharBasePath character;
    character.range = range;
    return character;
}

LineBasePaths lineOf(std::vector<CharBasePath> characters)
{
    LineBasePaths line;
    line.characters = std::move(characters);
    return line;
}

LineBasePaths lineWithRange(RectF2d range)
{
    LineBasePaths line;
    line.range = range;
    return line;
}

} // namespace

TEST(ParamTextOutline, CharacterRanges)
{
    CharBasePath blank(L'x');
    EXPECT_EQ(blank.character, L'x');
    EXPECT_EQ(blank.paths.kind, 0);
    EXPECT_EQ(blank.matrix, Matrix2d());
    EXPECT_EQ(blank.updateRangeFromCharPath(), kEmpty);
    EXPECT_EQ(blank.translate(3, 4), (RectF2d{3, 4, -1, -1})) << "an empty range moves too";
    EXPECT_EQ(blank.matrix, Matrix2d::makeTranslate(3, 4));

    CharBasePath a = glyph(L'A', {{0, 0}, {2, 5}, {4, 0}});
    a.paths.paths.push_back(PathF2d{{{50, 50}}, 17});
    EXPECT_EQ(a.updateRangeFromCharPath(), (RectF2d{0, 0, 4, 5})) << "the helper path takes no room";
    a.range = {1, 1, 1, 1};
    EXPECT_EQ(a.updateRangeFromCharRange(), (RectF2d{1, 1, 1, 1}));
    a.updateRangeFromCharPath();
    EXPECT_EQ(a.translate(10, -1), (RectF2d{10, -1, 4, 5}));
    EXPECT_EQ(a.paths.paths[0].points[1], (PointF2d{12, 4}));
    EXPECT_EQ(a.paths.paths[1].points[0], (PointF2d{60, 49}));

    // A transform comes after the character's own and recomputes the range from the contours.
    const RectF2d scaled = a.transform(Matrix2d::makeScale(2, 2, 0, 0));
    EXPECT_EQ(scaled, (RectF2d{20, -2, 8, 10}));
    EXPECT_EQ(a.range, scaled);
    EXPECT_EQ(a.matrix, Matrix2d::make(2, 0, 0, 2, 20, -2));
    EXPECT_EQ(a.paths.paths[1].points[0], (PointF2d{120, 98}));

    CharBasePath helperOnly = glyph(L'-', {{1, 1}, {2, 1}}, 16);
    EXPECT_EQ(helperOnly.transform(Matrix2d::makeTranslate(1, 1)), kEmpty);
    EXPECT_EQ(helperOnly.paths.paths[0].points[1], (PointF2d{3, 2})) << "the helper path is transformed";
}

TEST(ParamTextOutline, LineAndBlockRanges)
{
    LineBasePaths none;
    EXPECT_EQ(none.translate(3, 4), kEmpty);

    // From the stored ranges: the empty one adds nothing, and no character changes.
    LineBasePaths stored = lineOf({withRange(kEmpty), withRange({10, 0, 5, 8})});
    stored.range = {99, 99, 1, 1};
    EXPECT_EQ(stored.updateRangeFromCharRange(), (RectF2d{10, 0, 5, 8}));
    EXPECT_EQ(stored.characters[0].range, kEmpty);

    // From the contours: every character's range is recomputed on the way.
    LineBasePaths word = lineOf({glyph(L'a', {{0, 0}, {1, 2}}), glyph(L'b', {{2, 1}, {3, 3}})});
    word.characters[1].range = {50, 50, 1, 1};
    EXPECT_EQ(word.updateRangeFromCharPath(), (RectF2d{0, 0, 3, 3}));
    EXPECT_EQ(word.characters[1].range, (RectF2d{2, 1, 1, 2}));
    EXPECT_EQ(word.translate(1, 1), (RectF2d{1, 1, 3, 3}));
    EXPECT_EQ(word.characters[1].paths.paths[0].points[0], (PointF2d{3, 2}));

    ContentBasePaths block;
    block.lines = {word, lineOf({glyph(L'c', {{0, 10}, {5, 12}})}), LineBasePaths{}};
    block.lines[1].characters[0].range = {0, 0, 1, 1};
    EXPECT_EQ(block.updateRangeFromCharRange(), (RectF2d{0, 0, 4, 4}));
    EXPECT_EQ(block.lines[1].range, (RectF2d{0, 0, 1, 1}));
    EXPECT_EQ(block.updateRangeFromCharPath(), (RectF2d{0, 1, 5, 11}));
    EXPECT_EQ(block.lines[2].range, kEmpty);
    EXPECT_EQ(block.translate(-1, 0), (RectF2d{-1, 1, 5, 11}));
    const RectF2d doubled = block.transform(Matrix2d::makeScale(2, 2, 0, 0));
    EXPECT_EQ(doubled, (RectF2d{-2, 2, 10, 22}));
    EXPECT_EQ(block.lines[0].range, (RectF2d{0, 2, 6, 6}));
    EXPECT_EQ(block.lines[1].characters[0].matrix, Matrix2d::make(2, 0, 0, 2, -2, 0));
    EXPECT_EQ(block.range, doubled);
}

TEST(ParamTextOutline, IdentityTransformRecomputesEveryRange)
{
    ContentBasePaths block;
    block.lines = {lineOf({glyph(L'a', {{0, 0}, {1, 2}}), glyph(L'b', {{2, 1}, {3, 3}})})};
    block.lines[0].characters[0].matrix = Matrix2d::makeTranslate(5, 5);
    block.lines[0].characters[1].range = {7, 7, 7, 7};
    block.lines[0].range = {8, 8, 8, 8};
    block.range = {9, 9, 9, 9};
    const ContentBasePaths before = block;
    EXPECT_EQ(block.transform(Matrix2d()), (RectF2d{0, 0, 3, 3}));
    for (size_t i = 0; i < 2; ++i) {
        const CharBasePath& now = block.lines[0].characters[i];
        EXPECT_EQ(now.paths.paths[0].points, before.lines[0].characters[i].paths.paths[0].points);
        EXPECT_EQ(now.matrix, before.lines[0].characters[i].matrix);
    }
    EXPECT_EQ(block.lines[0].characters[1].range, (RectF2d{2, 1, 1, 2}));
    EXPECT_EQ(block.lines[0].range, (RectF2d{0, 0, 3, 3}));
}

TEST(ParamTextOutline, WidestAndTallestLines)
{
    struct Case {
        const char* what;
        std::vector<RectF2d> ranges;
        size_t widest;
        size_t tallest;
    };
    const Case cases[] = {
        {"widths 5, 7, 7", {{0, 0, 5, 1}, {0, 0, 7, 1}, {0, 0, 7, 2}}, 1, 2},
        {"three empty lines", {kEmpty, kEmpty, kEmpty}, 0, 0},
        {"zero widths", {{0, 0, 0, 0}, {0, 0, 0, 3}}, 0, 1},
        {"the widest last", {{0, 0, 1, 9}, {0, 0, 2, 9}, {0, 0, 3, 4}}, 2, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ContentBasePaths block;
        for (const RectF2d& r : c.ranges)
            block.lines.push_back(lineWithRange(r));
        EXPECT_EQ(&block.widestLine(), &block.lines[c.widest]);
        EXPECT_EQ(&block.tallestLine(), &block.lines[c.tallest]);
    }
    const ContentBasePaths empty;
    EXPECT_THROW(empty.widestLine(), std::out_of_range);
    EXPECT_THROW(empty.tallestLine(), std::out_of_range);
}

TEST(ParamTextOutline, MergeKeepsTheOrderAndEachPathsKind)
{
    CharBasePath a = glyph(L'a', {{0, 0}}, 3);
    a.paths.paths.push_back(PathF2d{{{1, 0}}, 16});
    a.paths.kind = 9;
    const CharBasePath b = glyph(L'b', {{2, 0}});
    CharBasePath c = glyph(L'c', {{3, 0}}, 5);
    c.paths.paths.push_back(PathF2d{{{4, 0}}, 2});
    ContentBasePaths block;
    block.lines = {lineOf({a, CharBasePath(L' '), b}), LineBasePaths{}, lineOf({c})};
    EXPECT_EQ(block.totalCharCount(), 4u);
    block.lines[1] = lineOf({CharBasePath(L'd')});
    EXPECT_EQ(block.totalCharCount(), 5u);

    const PathsF2d merged = block.merge();
    EXPECT_EQ(merged.kind, 0);
    ASSERT_EQ(merged.paths.size(), 5u);
    EXPECT_EQ(merged.paths.capacity(), 5u) << "reserved once for the total";
    const float xs[] = {0, 1, 2, 3, 4};
    const uint8_t kinds[] = {3, 16, 1, 5, 2};
    for (size_t i = 0; i < 5; ++i) {
        EXPECT_EQ(merged.paths[i].points[0].x, xs[i]) << i;
        EXPECT_EQ(merged.paths[i].kind, kinds[i]) << i;
    }

    const PathsF2d first = block.lines[0].merge();
    EXPECT_EQ(first.kind, 0);
    ASSERT_EQ(first.paths.size(), 3u);
    EXPECT_EQ(first.paths.capacity(), 3u);
    EXPECT_EQ(first.paths[2].points[0].x, 2);
    EXPECT_EQ(block.lines[0].characters[0].paths.paths.size(), 2u) << "merging copies";
}
